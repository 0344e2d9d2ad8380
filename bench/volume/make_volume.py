#!/usr/bin/python3
"""Writes the volume benchmark's inputs: a SEG-Y volume and a 101-sample operator.

The volume: 320 inlines x 320 crosslines = 102,400 traces of 1,250 samples at
4 ms, IBM float (format 1), big-endian, inline numbers in bytes 189-192 and
crossline numbers in bytes 193-196, delay 0 ms. Its content is seeded noise
shaped like a seismic section (laterally continuous reflectivity with a gentle
dip, a 30 Hz Ricker wavelet, a little random noise) and every 211th trace dead
(all zero), so the spectrum and the apply both meet dead traces. 536,579,600
bytes (3,600 + 102,400 x (240 + 5,000)), about 512 MiB.

The volume is written only when the file is missing or has another size, since
writing it takes about a minute; a new one is written beside the target and
renamed into place, so an interrupted run never leaves a short file that a later
run would take for a finished one.

The operator is a -90 degree, 5-80 Hz band operator of 101 samples under a
Kaiser window, in the operator export's format (rule, "Sample Interval: 0.004",
rule, one sample per line, 15 significant digits, CR LF), time zero at its
middle sample. Its values do not matter to the timing; its length does.

Usage: make_volume.py OUT_DIR   (prints the two paths)
Needs /usr/bin/python3 with python3-segyio and python3-numpy.
"""

import os
import sys

import numpy as np
import segyio

INLINES = 320
CROSSLINES = 320
SAMPLES = 1250
INTERVAL_MS = 4.0
FIRST_INLINE = 1001
FIRST_CROSSLINE = 2001
DEAD_EVERY = 211
SEED = 20240512
TRACE_BYTES = 240 + 4 * SAMPLES
VOLUME_BYTES = 3600 + INLINES * CROSSLINES * TRACE_BYTES
VOLUME_NAME = "bench_volume.sgy"

OPERATOR_SAMPLES = 101
OPERATOR_NAME = "bench_operator.txt"
OPERATOR_BAND_HZ = (5.0, 80.0)
KAISER_BETA = 6.0


def ricker_spectrum(nfft, dt_s, peak_hz):
    """Amplitude spectrum of a zero-phase Ricker wavelet on the rfft grid."""
    f = np.fft.rfftfreq(nfft, dt_s)
    ratio = (f / peak_hz) ** 2
    return ratio * np.exp(1.0 - ratio)


def inline_section(rng, base, wavelet, inline_index):
    """One inline of traces: the base reflectivity shifted by a gentle dip,
    plus independent reflectivity noise, convolved with the wavelet."""
    pad = (base.size - SAMPLES) // 2
    xl = np.arange(CROSSLINES)
    shift = np.rint(pad * np.sin(0.011 * inline_index + 0.017 * xl)).astype(int)
    rows = np.stack([base[pad + s : pad + s + SAMPLES] for s in shift])
    rows = rows + 0.3 * rng.standard_normal(rows.shape)
    nfft = 2 * SAMPLES
    spectrum = np.fft.rfft(rows, n=nfft, axis=1) * wavelet
    traces = np.fft.irfft(spectrum, n=nfft, axis=1)[:, :SAMPLES]
    traces += 0.02 * rng.standard_normal(traces.shape)
    # Amplitudes of a few thousand, as processed data often carries.
    return (3000.0 * traces).astype(np.float32)


def write_volume(path):
    rng = np.random.default_rng(SEED)
    base = rng.standard_normal(SAMPLES + 80)
    wavelet = ricker_spectrum(2 * SAMPLES, INTERVAL_MS / 1000.0, 30.0)

    geometry = segyio.spec()
    geometry.format = 1
    geometry.sorting = segyio.TraceSortingFormat.INLINE_SORTING
    geometry.samples = np.arange(SAMPLES) * INTERVAL_MS
    geometry.ilines = np.arange(FIRST_INLINE, FIRST_INLINE + INLINES)
    geometry.xlines = np.arange(FIRST_CROSSLINE, FIRST_CROSSLINE + CROSSLINES)
    geometry.endian = "big"

    temporary = path + ".partial"
    with segyio.create(temporary, geometry) as f:
        f.text[0] = segyio.tools.create_text_header(
            {
                1: "NIVRA VOLUME BENCHMARK: SYNTHETIC DATA, SEEDED",
                2: "320 INLINES X 320 CROSSLINES, 1250 SAMPLES, 4 MS, IBM FLOAT",
                3: "INLINE BYTES 189-192, CROSSLINE BYTES 193-196",
            }
        )
        trace = 0
        for i in range(INLINES):
            section = inline_section(rng, base, wavelet, i)
            for j in range(CROSSLINES):
                if trace % DEAD_EVERY == 0:
                    section[j] = 0.0
                f.header[trace] = {
                    segyio.TraceField.TRACE_SEQUENCE_LINE: trace + 1,
                    segyio.TraceField.TRACE_SEQUENCE_FILE: trace + 1,
                    segyio.TraceField.INLINE_3D: FIRST_INLINE + i,
                    segyio.TraceField.CROSSLINE_3D: FIRST_CROSSLINE + j,
                    segyio.TraceField.CDP: trace + 1,
                    segyio.TraceField.CDP_X: 400000 + 25 * j,
                    segyio.TraceField.CDP_Y: 6000000 + 25 * i,
                    segyio.TraceField.DelayRecordingTime: 0,
                    segyio.TraceField.TRACE_SAMPLE_COUNT: SAMPLES,
                    segyio.TraceField.TRACE_SAMPLE_INTERVAL: int(INTERVAL_MS * 1000),
                }
                f.trace[trace] = section[j]
                trace += 1
    os.replace(temporary, path)


def operator_samples():
    """A -90 degree band operator: flat amplitude over the band with cosine
    edges, built on a long grid, cut to its middle samples, Kaiser-tapered."""
    nfft = 1024
    f = np.fft.rfftfreq(nfft, INTERVAL_MS / 1000.0)
    low, high = OPERATOR_BAND_HZ
    amplitude = np.clip((f - 0.5 * low) / (0.5 * low), 0.0, 1.0)
    amplitude *= np.clip((1.25 * high - f) / (0.25 * high), 0.0, 1.0)
    spectrum = amplitude * np.exp(-0.5j * np.pi)
    spectrum[0] = 0.0
    spectrum[-1] = 0.0
    impulse = np.fft.fftshift(np.fft.irfft(spectrum, n=nfft))
    half = OPERATOR_SAMPLES // 2
    middle = nfft // 2
    op = impulse[middle - half : middle + half + 1]
    return op * np.kaiser(OPERATOR_SAMPLES, KAISER_BETA)


def write_operator(path):
    rule = "*******************************"
    lines = [rule, "Sample Interval: %.2g" % (INTERVAL_MS / 1000.0), rule]
    lines += ["%.15g" % v for v in operator_samples()]
    temporary = path + ".partial"
    with open(temporary, "w", newline="") as out:
        out.write("".join(line + "\r\n" for line in lines))
    os.replace(temporary, path)


def main():
    if len(sys.argv) != 2:
        sys.exit("usage: make_volume.py OUT_DIR")
    out_dir = sys.argv[1]
    os.makedirs(out_dir, exist_ok=True)
    volume = os.path.join(out_dir, VOLUME_NAME)
    if not os.path.isfile(volume) or os.path.getsize(volume) != VOLUME_BYTES:
        print("writing %s (%d bytes) ..." % (volume, VOLUME_BYTES), file=sys.stderr, flush=True)
        write_volume(volume)
    operator = os.path.join(out_dir, OPERATOR_NAME)
    write_operator(operator)
    print(volume)
    print(operator)


if __name__ == "__main__":
    main()
