#!/usr/bin/python3
"""Writes example_volume.sgy: a small post-stack SEG-Y volume for trying the
volume tools on this folder's well spectrum.

The volume: 20 inlines (1001-1020) x 25 crosslines (2001-2025), 500 traces
of 501 samples at 4 ms (0 to 2 s, delay 0), IBM floats, big-endian, inline
and crossline numbers at the standard trace header bytes 189 and 193 and the
coordinates at 181 and 185 (25 m bins).

Each trace is a reflectivity series convolved with a band-limited wavelet, plus
a little noise:
- the reflectivity is the derivative of the logarithm of an acoustic impedance
  whose amplitude spectrum falls as f^-0.8 (the power law of well_spectrum.txt),
  so it rises gently with frequency as well-log reflectivity does;
- the layers dip across the survey and bend over a gentle dome; their
  reflectivity changes slowly across the survey (a smooth blend of independent
  series placed on a coarse 5 x 6 grid of nodes), with a little trace-to-trace
  change;
- the wavelet is zero-phase with the band of seismic_spectrum.txt: a low cut
  near 8 Hz, a high cut near 55 Hz and the earth's absorption (Q 120);
- random noise 52 dB below the signal's peak amplitude.
Its average spectrum is thus close to seismic_spectrum.txt, and designing
against well_spectrum.txt gives a colour-inversion operator like the example
pair's.

The random seed is fixed, so running this again writes the same bytes. Needs
segyio and numpy (Debian: python3-segyio, python3-numpy):

    /usr/bin/python3 examples/make_example_volume.py
"""

import os

import numpy as np
import segyio

HERE = os.path.dirname(os.path.abspath(__file__))
PATH = os.path.join(HERE, "example_volume.sgy")
SEED = 20240612

INLINES = np.arange(1001, 1021)
CROSSLINES = np.arange(2001, 2026)
SAMPLES = 501
DT = 0.004  # s
NFFT = 2048  # room for the time shifts without wrapping round
BIN_SIZE = 25.0  # m
NODES = (5, 6)  # independent reflectivity series along the inlines, crosslines


def impedance_reflectivity(rng):
    """A reflectivity series from an impedance log with an f^-0.8 spectrum."""
    freqs = np.fft.rfftfreq(NFFT, DT)
    amplitude = np.zeros_like(freqs)
    amplitude[1:] = freqs[1:] ** -0.8
    phase = rng.uniform(0.0, 2.0 * np.pi, freqs.size)
    log_impedance = np.fft.irfft(amplitude * np.exp(1j * phase), NFFT)
    log_impedance *= 0.25 / log_impedance.std()
    return np.diff(log_impedance, append=log_impedance[0]) / 2.0


def wavelet_spectrum(freqs):
    """Zero-phase band of the example seismic spectrum."""
    low_cut, low_order = 8.0, 3
    high_cut, high_order = 55.0, 5
    q_factor, travel_time = 120.0, 1.2
    ratio = freqs / low_cut
    high_pass = ratio**low_order / np.sqrt(1.0 + ratio ** (2 * low_order))
    low_pass = 1.0 / np.sqrt(1.0 + (freqs / high_cut) ** (2 * high_order))
    return high_pass * low_pass * np.exp(-np.pi * freqs * travel_time / q_factor)


def blend(nodes, u, v):
    """Bilinear blend of the node series around (u, v) in 0..1 x 0..1, scaled
    so that the blend of independent series keeps their strength."""
    x = u * (nodes.shape[0] - 1)
    y = v * (nodes.shape[1] - 1)
    i = min(int(x), nodes.shape[0] - 2)
    j = min(int(y), nodes.shape[1] - 2)
    a, b = x - i, y - j
    weights = np.array([(1 - a) * (1 - b), (1 - a) * b, a * (1 - b), a * b])
    series = [nodes[i, j], nodes[i, j + 1], nodes[i + 1, j], nodes[i + 1, j + 1]]
    return sum(w * s for w, s in zip(weights, series)) / np.sqrt(np.sum(weights**2))


def traces(rng):
    freqs = np.fft.rfftfreq(NFFT, DT)
    nodes = np.array([[np.fft.rfft(impedance_reflectivity(rng)) for _ in range(NODES[1])]
                      for _ in range(NODES[0])])
    wavelet = wavelet_spectrum(freqs)
    il = (INLINES - INLINES[0]) / (INLINES.size - 1)
    xl = (CROSSLINES - CROSSLINES[0]) / (CROSSLINES.size - 1)
    data = np.empty((INLINES.size, CROSSLINES.size, SAMPLES))
    for i, u in enumerate(il):
        for j, v in enumerate(xl):
            # Dip of 40 ms across the inlines and 24 ms across the crosslines,
            # and a dome 30 ms high in the middle of the survey.
            shift = 0.040 * u - 0.024 * v - 0.030 * np.exp(-((u - 0.5) ** 2 + (v - 0.5) ** 2) / 0.08)
            reflectivity = blend(nodes, u, v)
            change = 1.0 + 0.05 * rng.standard_normal(freqs.size)
            spectrum = reflectivity * wavelet * change * np.exp(-2j * np.pi * freqs * shift)
            data[i, j] = np.fft.irfft(spectrum, NFFT)[100:100 + SAMPLES]
    data *= 1000.0 / np.abs(data).max()
    data += rng.standard_normal(data.shape) * 1000.0 * 10.0 ** (-52.0 / 20.0)
    return data.astype(np.float32)


def text_header():
    lines = {
        1: "NIVRA EXAMPLE VOLUME - SYNTHETIC, MADE BY EXAMPLES/MAKE_EXAMPLE_VOLUME.PY",
        2: "20 INLINES 1001-1020 X 25 CROSSLINES 2001-2025, 500 TRACES",
        3: "501 SAMPLES, 4 MS, 0 TO 2000 MS, IBM FLOAT",
        4: "INLINE BYTES 189-192, CROSSLINE BYTES 193-196, CDP X 181-184, CDP Y 185-188",
        5: "REFLECTIVITY OF AN F^-0.8 IMPEDANCE, ZERO-PHASE 8-55 HZ WAVELET, Q 120",
    }
    return segyio.tools.create_text_header(lines)


def main():
    rng = np.random.default_rng(SEED)
    data = traces(rng)
    geometry = segyio.spec()
    geometry.format = 1
    geometry.sorting = segyio.TraceSortingFormat.INLINE_SORTING
    geometry.samples = np.arange(SAMPLES) * DT * 1000.0
    geometry.ilines = INLINES
    geometry.xlines = CROSSLINES
    with segyio.create(PATH, geometry) as f:
        f.text[0] = text_header()
        f.bin.update(hdt=int(DT * 1e6), hns=SAMPLES, format=1, mfeet=1)
        index = 0
        for i, il in enumerate(INLINES):
            for j, xl in enumerate(CROSSLINES):
                f.header[index] = {
                    segyio.TraceField.TRACE_SEQUENCE_LINE: index + 1,
                    segyio.TraceField.INLINE_3D: int(il),
                    segyio.TraceField.CROSSLINE_3D: int(xl),
                    segyio.TraceField.CDP_X: int(500000 + BIN_SIZE * j),
                    segyio.TraceField.CDP_Y: int(6700000 + BIN_SIZE * i),
                    segyio.TraceField.DelayRecordingTime: 0,
                    segyio.TraceField.TRACE_SAMPLE_COUNT: SAMPLES,
                    segyio.TraceField.TRACE_SAMPLE_INTERVAL: int(DT * 1e6),
                }
                f.trace[index] = data[i, j]
                index += 1


if __name__ == "__main__":
    main()
