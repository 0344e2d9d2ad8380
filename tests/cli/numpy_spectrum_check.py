#!/usr/bin/python3
"""nivra-spectrum against numpy on every readable SEG-Y sample format.

For each sample format (1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 12, 15, 16) in both
byte orders this writes a small SEG-Y volume byte by byte, runs
`nivra-spectrum FILE -o OUT.txt` on it (all traces and the first trace
alone, each over the whole trace and over a window with an explicit NFFT),
and computes the same spectrum with numpy from the file's bytes, decoded here
independently of the tool, by the steps of the README's "The spectrum,
exactly". Each file has three traces:

  1. a varying signal over a good part of the format's range;
  2. the same signal with the format's extreme values written over some
     samples (the smallest and largest integers; for the float formats
     negative zero, the smallest normal and subnormal numbers and large
     magnitudes; for IBM floats also an unnormalised fraction);
  3. a dead trace (one constant value; for the float formats negative and
     positive zero in turn, which compare equal), which must be read and
     skipped without disturbing the levels.

Where the extremes dwarf the signal (the float formats), only the runs on
trace 1 alone see the signal above the comparison's tolerance; so each file
is also checked on trace 1 alone. A last-place difference in reading a
64-bit integer moves no level by more than the tolerance; a wrong sign or
byte order moves them by decibels.

Exit status: 0 all cases agree, 1 a mismatch (the case and the bin are
named), 77 /usr/bin/python3 has no numpy (ctest reports the test skipped).
"""

import argparse
import math
import os
import struct
import subprocess
import sys
import tempfile
from fractions import Fraction

try:
    import numpy as np
except ImportError:
    print("numpy is not installed for this Python: skipped")
    sys.exit(77)

SAMPLES = 64
INTERVAL_US = 4000
# The tool's sample interval in seconds, as it computes it from microseconds.
DT = INTERVAL_US * 1e-6
ZERO_DB = -300.0

# Levels are compared as amplitudes relative to the largest, since both sides
# round: numpy's FFT and the tool's differ by a few units in the last place of
# the largest amplitude (~1e-16 relative), and mean removal of values up to
# 2^64 adds a little more, so a weak bin's level in dB may differ by far more
# than rounding would suggest (its error is relative to the largest bin, not
# to itself). A bin's amplitude / largest amplitude may differ by
# RELATIVE_TOLERANCE; in the bins above STRONG_RATIO of the largest, the
# levels must also agree within LEVEL_TOLERANCE_DB. Seen: at most 2.1e-15 and
# 6.9e-13 dB, so both tolerances keep a margin of about 500 over rounding
# while a misread sample moves levels by decibels.
RELATIVE_TOLERANCE = 1e-12
STRONG_RATIO = 1e-2
LEVEL_TOLERANCE_DB = 1e-9

# The window case: T1 = 2.5 dt and T2 = 46.5 dt, both ties, so half away
# from zero gives samples 3 to 47 (n = 45, flank m = round(4.5) = 5) where
# round-half-to-even would give 2 to 46 and m = 4.
WINDOW = (0.010, 0.186)
WINDOW_NFFT = 100

# (bytes per sample, struct code or None for the hand-made words, needs
# revision 2) per format code.
FORMATS = {
    1: (4, None, False),
    2: (4, "i", False),
    3: (2, "h", False),
    5: (4, "f", False),
    6: (8, "d", True),
    7: (3, None, True),
    8: (1, "b", False),
    9: (8, "q", True),
    10: (4, "I", True),
    11: (2, "H", True),
    12: (8, "Q", True),
    15: (3, None, True),
    16: (1, "B", True),
}

INTEGER_RANGES = {
    2: (-(1 << 31), (1 << 31) - 1),
    3: (-(1 << 15), (1 << 15) - 1),
    7: (-(1 << 23), (1 << 23) - 1),
    8: (-128, 127),
    9: (-(1 << 63), (1 << 63) - 1),
    10: (0, (1 << 32) - 1),
    11: (0, (1 << 16) - 1),
    12: (0, (1 << 64) - 1),
    15: (0, (1 << 24) - 1),
    16: (0, 255),
}

# The samples the extremes overwrite in trace 2 (all inside the window case).
EXTREME_POSITIONS = (4, 9, 17, 30, 31, 44)


def round_half_away(x):
    """Round half away from zero (Python's round() rounds half to even)."""
    r = math.floor(abs(x) + 0.5)
    return int(-r if x < 0 else r)


def waveform(i):
    """A signal in [-1, 1] with several frequencies, so the spectrum has shape."""
    return 0.55 * math.sin(2 * math.pi * 5 * i / SAMPLES) + \
        0.3 * math.cos(2 * math.pi * 13 * i / SAMPLES + 0.4) + \
        0.15 * math.sin(2 * math.pi * 23 * i / SAMPLES + 1.1)


# ---- Writing: the words of each format -------------------------------------

def ibm_word(value):
    """The 32-bit IBM float nearest below |value| (fraction truncated):
    sign, base-16 exponent biased by 64, 24-bit fraction."""
    if value == 0:
        return 0
    sign = 0x80000000 if value < 0 else 0
    v = Fraction(abs(value))
    exponent = 64
    while v >= 1:
        v /= 16
        exponent += 1
    while v < Fraction(1, 16):
        v *= 16
        exponent -= 1
    return sign | (exponent << 24) | int(v * (1 << 24))


def signal_words(fmt, trace):
    """The raw words of the signal trace (trace 0 or 1) of a format."""
    words = []
    for i in range(SAMPLES):
        s = waveform(i) * (1.0 if trace == 0 else 0.8)
        if fmt in INTEGER_RANGES:
            lo, hi = INTEGER_RANGES[fmt]
            mid = (lo + hi) // 2
            words.append(mid + int(s * ((hi - lo) // 5)))
        elif fmt == 1:
            words.append(ibm_word(s * 1000.0))
        else:
            words.append(s * 1000.0)
    return words


def extreme_words(fmt):
    """The extreme words of a format, written over trace 2's signal."""
    if fmt in INTEGER_RANGES:
        lo, hi = INTEGER_RANGES[fmt]
        return [lo, hi, lo + 1, hi - 1, lo, hi]
    if fmt == 1:
        # Negative zero, the largest and most negative values, the smallest
        # normalised value, an unnormalised fraction, positive zero.
        return [0x80000000, 0x7FFFFFFF, 0xFFFFFFFF, 0x00100000, 0x40000001, 0x00000000]
    if fmt == 5:
        smallest_normal = struct.unpack("<f", struct.pack("<I", 0x00800000))[0]
        smallest_subnormal = struct.unpack("<f", struct.pack("<I", 0x00000001))[0]
        largest = struct.unpack("<f", struct.pack("<I", 0x7F7FFFFF))[0]
        return [-0.0, largest, -largest, smallest_normal, -smallest_subnormal, 0.0]
    # Format 6: the largest doubles would overflow the transform, so large
    # magnitudes well inside the range.
    return [-0.0, 1e100, -1e100, 2.0 ** -1022, -(2.0 ** -1074), 0.0]


def dead_words(fmt):
    if fmt in INTEGER_RANGES:
        lo, hi = INTEGER_RANGES[fmt]
        return [hi if lo == 0 else lo] * SAMPLES
    zeros = (0x80000000, 0x00000000) if fmt == 1 else (-0.0, 0.0)
    return [zeros[i % 2] for i in range(SAMPLES)]


def encode(fmt, word, little):
    size, code, _ = FORMATS[fmt]
    order = "<" if little else ">"
    if code is not None:
        return struct.pack(order + code, word)
    if fmt == 1:
        return word.to_bytes(4, "little" if little else "big")
    # Formats 7 and 15: three bytes, two's complement for 7.
    return (word % (1 << 24)).to_bytes(3, "little" if little else "big")


def trace_words(fmt):
    signal = signal_words(fmt, 1)
    for position, word in zip(EXTREME_POSITIONS, extreme_words(fmt)):
        signal[position] = word
    return [signal_words(fmt, 0), signal, dead_words(fmt)]


def segy_bytes(fmt, little, traces):
    """A SEG-Y volume: EBCDIC blank text header, the binary header's interval,
    sample count and format (revision 2 marked where the format needs it),
    traces with inline 1 and crossline 1, 2, 3."""
    order = "<" if little else ">"
    binary = bytearray(400)
    struct.pack_into(order + "h", binary, 3216 - 3200, INTERVAL_US)
    struct.pack_into(order + "H", binary, 3220 - 3200, SAMPLES)
    struct.pack_into(order + "h", binary, 3224 - 3200, fmt)
    if FORMATS[fmt][2]:
        binary[3500 - 3200] = 2
    out = bytearray(b"\x40" * 3200) + binary
    for t, words in enumerate(traces):
        header = bytearray(240)
        struct.pack_into(order + "i", header, 188, 1)
        struct.pack_into(order + "i", header, 192, t + 1)
        struct.pack_into(order + "h", header, 116, INTERVAL_US)
        out += header
        for word in words:
            out += encode(fmt, word, little)
    return bytes(out)


# ---- Reading: the file's bytes decoded independently -----------------------

def decode_sample(fmt, raw, little):
    """One sample's bytes as a float64, by the format's definition."""
    ordered = raw[::-1] if little else raw  # big-endian from here on
    if fmt == 1:
        word = int.from_bytes(ordered, "big")
        sign = -1 if word >> 31 else 1
        exponent = (word >> 24) & 0x7F
        fraction = Fraction(word & 0xFFFFFF, 1 << 24)
        # Exact value (-1)^s * 0.F * 16^(e - 64), then the nearest double.
        return float(sign * fraction * Fraction(16) ** (exponent - 64)) if fraction else \
            (-0.0 if sign < 0 else 0.0)
    if fmt == 5:
        return float(struct.unpack(">f", ordered)[0])
    if fmt == 6:
        return struct.unpack(">d", ordered)[0]
    value = int.from_bytes(ordered, "big", signed=INTEGER_RANGES[fmt][0] < 0)
    # float() of a Python int rounds to the nearest double (ties to even).
    return float(value)


def decode_volume(data, fmt, little):
    size = FORMATS[fmt][0]
    trace_bytes = 240 + SAMPLES * size
    traces = []
    for start in range(3600, len(data), trace_bytes):
        body = data[start + 240:start + trace_bytes]
        traces.append(np.array([decode_sample(fmt, body[i * size:(i + 1) * size], little)
                                for i in range(SAMPLES)], dtype=np.float64))
    return traces


# ---- The spectrum by numpy -------------------------------------------------

def numpy_spectrum(traces, window=None, nfft=None):
    """Frequencies (Hz) and levels (dB) as the README's "The spectrum, exactly" makes them."""
    t0 = 0.0
    if window is None:
        i1, i2 = 0, SAMPLES - 1
    else:
        i1 = round_half_away((window[0] - t0) / DT)
        i2 = round_half_away((window[1] - t0) / DT)
    n = i2 - i1 + 1
    if nfft is None:
        nfft = 1
        while nfft < 2 * n:
            nfft *= 2
    m = max(1, round_half_away(0.1 * n))
    taper = np.ones(n)
    for k in range(min(m, n)):
        w = 0.5 * (1.0 - math.cos(math.pi * (k + 0.5) / m))
        taper[k] = w
        taper[n - 1 - k] = w
    total = np.zeros(nfft // 2 + 1)
    live = 0
    for trace in traces:
        x = trace[i1:i2 + 1]
        if np.all(x == x[0]):
            continue  # dead: skipped
        live += 1
        total += np.abs(np.fft.rfft((x - x.mean()) * taper, nfft))
    amplitude = total / live
    largest = amplitude.max()
    with np.errstate(divide="ignore"):
        levels = np.where(amplitude == 0.0, ZERO_DB, 20.0 * np.log10(amplitude / largest))
    frequencies = [k / (nfft * DT) for k in range(nfft // 2 + 1)]
    return frequencies, levels


# ---- Comparing ------------------------------------------------------------

def read_spectrum(path):
    frequencies, levels = [], []
    with open(path, encoding="utf-8") as f:
        for line in f:
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            frequency, level = line.split("\t")
            frequencies.append(float(frequency))
            levels.append(float(level))
    return frequencies, levels


def compare(case, tool, expected):
    """The first disagreement as a message, or None."""
    tool_f, tool_l = tool
    want_f, want_l = expected
    if len(tool_f) != len(want_f):
        return "%s: %d lines, numpy %d" % (case, len(tool_f), len(want_f))
    for k, (tf, wf, tl, wl) in enumerate(zip(tool_f, want_f, tool_l, want_l)):
        if tf != wf:
            return "%s: bin %d frequency %.17g Hz, numpy %.17g Hz" % (case, k, tf, wf)
        if (tl == ZERO_DB) != (wl == ZERO_DB):
            return "%s: bin %d level %.17g dB, numpy %.17g dB" % (case, k, tl, wl)
        tool_ratio, want_ratio = 10.0 ** (tl / 20.0), 10.0 ** (wl / 20.0)
        if abs(tool_ratio - want_ratio) > RELATIVE_TOLERANCE or \
                (want_ratio > STRONG_RATIO and abs(tl - wl) > LEVEL_TOLERANCE_DB):
            return "%s: bin %d (%.17g Hz) level %.17g dB, numpy %.17g dB (difference %.3g dB)" % (
                case, k, tf, tl, wl, tl - wl)
    return None


def run_case(tool, out, name, path, traces, extra, window=None, nfft=None):
    """Runs the tool on one case; the first disagreement as a message, or None."""
    env = dict(os.environ, LC_ALL="C")
    done = subprocess.run([tool, path, "-o", out, "--quiet"] + extra, env=env,
                          capture_output=True, text=True)
    if done.returncode != 0:
        return "%s: nivra-spectrum failed (%d): %s" % (name, done.returncode,
                                                       done.stderr.strip())
    return compare(name, read_spectrum(out), numpy_spectrum(traces, window, nfft))


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--tool", required=True, help="the nivra-spectrum program")
    args = parser.parse_args()
    failures = 0
    with tempfile.TemporaryDirectory(prefix="nivra-numpy-spectrum-") as folder:
        for fmt in FORMATS:
            for little in (False, True):
                order = "little" if little else "big"
                path = os.path.join(folder, "format_%d_%s.sgy" % (fmt, order))
                with open(path, "wb") as f:
                    f.write(segy_bytes(fmt, little, trace_words(fmt)))
                with open(path, "rb") as f:
                    traces = decode_volume(f.read(), fmt, little)
                base = "format %d %s-endian" % (fmt, order)
                window = "%.17g:%.17g" % WINDOW
                cases = [
                    (base + ", all traces", traces, [], None, None),
                    (base + ", trace 1", traces[:1], ["--traces", "1:1"], None, None),
                    (base + ", window %s nfft %d" % (window, WINDOW_NFFT), traces,
                     ["--window", window, "--nfft", str(WINDOW_NFFT)], WINDOW, WINDOW_NFFT),
                    (base + ", trace 1, window %s nfft %d" % (window, WINDOW_NFFT), traces[:1],
                     ["--traces", "1:1", "--window", window, "--nfft", str(WINDOW_NFFT)],
                     WINDOW, WINDOW_NFFT),
                ]
                for number, (name, used, extra, win, nfft) in enumerate(cases):
                    out = os.path.join(folder, "f%d_%s_%d.txt" % (fmt, order, number))
                    problem = run_case(args.tool, out, name, path, used, extra, win, nfft)
                    if problem:
                        failures += 1
                        print("MISMATCH " + problem)
                    else:
                        print("ok %s" % name)
    if failures:
        print("%d case(s) disagree with numpy" % failures)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
