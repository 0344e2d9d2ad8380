#!/usr/bin/env python3
"""Writes the sample spectrum pair of this folder.

seismic_spectrum.txt: the average amplitude spectrum of a 4 ms survey, 0 to
125 Hz in 513 equal steps, band-limited (most energy between about 8 and
60 Hz), with a little random roughness, lines ended by CR LF as an export from
a Windows workstation would be.

well_spectrum.txt: the amplitude spectrum of an acoustic-impedance log
(0.5 ms sampling, shown up to 250 Hz), a power law near f^-0.8 with the
larger scatter of a single well, starting with the 0 Hz line; lines ended by LF.

Both are "frequency<TAB>level dB" per line. The random seed is fixed, so running
this again writes the same bytes. Standard library only:

    python3 examples/generate_examples.py
"""

import math
import os
import random

HERE = os.path.dirname(os.path.abspath(__file__))
SEED = 20240611


def smooth(values, passes):
    """Three-point running mean, repeated: makes the noise look like the
    gently rolling ripple of a spectrum averaged over many traces."""
    out = list(values)
    for _ in range(passes):
        out = [out[0]] + [
            (out[i - 1] + out[i] + out[i + 1]) / 3.0 for i in range(1, len(out) - 1)
        ] + [out[-1]]
    return out


def seismic_levels(freqs, rng):
    low_cut, low_order = 8.0, 3  # ground roll removed, geophone response
    high_cut, high_order = 55.0, 5  # absorption and the anti-alias filter
    q_factor, travel_time = 120.0, 1.2  # earth attenuation over the window
    noise_floor = 2.0e-3  # ambient noise, about -54 dB below the peak
    ripple = smooth([rng.gauss(0.0, 1.4) for _ in freqs], 4)
    levels = []
    for f, r in zip(freqs, ripple):
        high_pass = (f / low_cut) ** low_order / math.sqrt(1.0 + (f / low_cut) ** (2 * low_order))
        low_pass = 1.0 / math.sqrt(1.0 + (f / high_cut) ** (2 * high_order))
        absorption = math.exp(-math.pi * f * travel_time / q_factor)
        amplitude = high_pass * low_pass * absorption + noise_floor * (1.0 + 0.3 * rng.random())
        levels.append(20.0 * math.log10(amplitude) + r)
    peak = max(levels)
    # The export normalises the level to its maximum.
    return [level - peak for level in levels]


def well_levels(freqs, rng):
    exponent, intercept_db = -0.8, 62.0
    levels = []
    for f in freqs:
        if f == 0.0:
            # The DC line carries the log's mean impedance; the load skips it.
            levels.append(intercept_db + 24.0)
            continue
        trend = intercept_db + 20.0 * exponent * math.log10(f)
        levels.append(trend + rng.gauss(0.0, 2.5))
    return levels


def write(name, freqs, levels, newline):
    path = os.path.join(HERE, name)
    with open(path, "w", encoding="ascii", newline="") as out:
        for f, level in zip(freqs, levels):
            # The grid frequencies are exact binary fractions: write them in full.
            freq_text = f"{f:.9f}".rstrip("0").rstrip(".")
            out.write(f"{freq_text}\t{level:.4f}{newline}")


def main():
    rng = random.Random(SEED)
    seismic_freqs = [125.0 * i / 512 for i in range(513)]
    write("seismic_spectrum.txt", seismic_freqs, seismic_levels(seismic_freqs, rng), "\r\n")
    well_freqs = [250.0 * i / 512 for i in range(513)]
    write("well_spectrum.txt", well_freqs, well_levels(well_freqs, rng), "\n")


if __name__ == "__main__":
    main()
