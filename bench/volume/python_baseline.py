#!/usr/bin/python3
"""The volume benchmark's baseline: the work of nivra-spectrum and nivra-apply
done the way it is done without them, in Python with segyio, numpy and scipy.

    python_baseline.py spectrum VOLUME.sgy -o SPECTRUM.txt [--window T1:T2] [--every K] [--nfft N]
    python_baseline.py apply VOLUME.sgy OPERATOR.txt -o OUT.sgy

spectrum follows the README's method: window i1..i2 from the first trace's
delay, mean removed, raised-cosine flanks of m = max(1, round(0.1 n)) samples,
zero padding to NFFT (default the smallest power of two >= 2n), |X_k| from
numpy's rfft averaged over the live traces (a constant window is dead), levels
20 log10(A_k / max A) dB (-300 for a zero amplitude), "frequency TAB level"
lines with 17 significant digits.

apply reads an exported operator file (odd sample count, time zero at the middle
sample), convolves every trace with scipy.signal.oaconvolve (mode 'full') and
keeps the samples aligned at time zero, y[k] = full[k + c], the input's length;
the output is a new SEG-Y written by segyio with the input's text, binary and
trace headers and sample format.

Traces are read in chunks of CHUNK_TRACES with segyio and each chunk is handled
by whole-array numpy / scipy calls, which is as quick as this route gets.
"""

import argparse
import math
import sys

import numpy as np
import scipy.signal
import segyio

CHUNK_TRACES = 2048
TAPER_FRACTION = 0.1
ZERO_AMPLITUDE_DB = -300.0


def round_half_away(x):
    return int(math.copysign(math.floor(abs(x) + 0.5), x))


def raised_cosine_taper(n):
    m = max(1, round_half_away(TAPER_FRACTION * n))
    w = np.ones(n)
    k = np.arange(m)
    flank = 0.5 * (1.0 - np.cos(np.pi * (k + 0.5) / m))
    w[:m] = flank
    w[n - m :] = flank[::-1]
    return w


def parse_window(text):
    first, _, last = text.partition(":")
    return float(first), float(last)


def spectrum(args):
    with segyio.open(args.volume, ignore_geometry=True) as f:
        dt = f.bin[segyio.BinField.Interval] * 1e-6
        t0 = f.header[0][segyio.TraceField.DelayRecordingTime] * 1e-3
        ns = len(f.samples)
        if args.window:
            t1, t2 = parse_window(args.window)
            i1 = round_half_away((t1 - t0) / dt)
            i2 = round_half_away((t2 - t0) / dt)
        else:
            i1, i2 = 0, ns - 1
        n = i2 - i1 + 1
        if i1 < 0 or i2 >= ns or n < 8:
            sys.exit("%s: window outside the trace" % args.volume)
        nfft = args.nfft or 1 << (2 * n - 1).bit_length()
        taper = raised_cosine_taper(n)

        total = np.zeros(nfft // 2 + 1)
        live = 0
        for start in range(0, f.tracecount, CHUNK_TRACES):
            stop = min(start + CHUNK_TRACES, f.tracecount)
            block = f.trace.raw[start:stop]
            if args.every > 1:
                block = block[(np.arange(start, stop) % args.every) == 0]
            x = block[:, i1 : i2 + 1].astype(np.float64)
            if not np.isfinite(x).all():
                sys.exit("%s: a sample is not a number near trace %d" % (args.volume, start + 1))
            x = x[x.max(axis=1) != x.min(axis=1)]
            x -= x.mean(axis=1, keepdims=True)
            x *= taper
            total += np.abs(np.fft.rfft(x, n=nfft, axis=1)).sum(axis=0)
            live += x.shape[0]
    if live == 0:
        sys.exit("%s: no live trace" % args.volume)

    mean = total / live
    with np.errstate(divide="ignore"):
        level = np.where(mean > 0.0, 20.0 * np.log10(mean / mean.max()), ZERO_AMPLITUDE_DB)
    frequency = np.arange(nfft // 2 + 1) / (nfft * dt)
    with open(args.output, "w") as out:
        out.writelines("%.17g\t%.17g\n" % pair for pair in zip(frequency, level))


def read_operator(path):
    """Samples and the header's sample interval text of an exported operator."""
    interval = None
    samples = []
    with open(path) as f:
        for line in f:
            line = line.strip()
            if line.startswith("Sample Interval:"):
                interval = line.split(":", 1)[1].strip()
            elif line and not line.startswith("*"):
                samples.append(float(line))
    if interval is None or len(samples) % 2 == 0:
        sys.exit("%s: expected a header and an odd number of samples" % path)
    return np.array(samples), interval


def apply(args):
    op, interval = read_operator(args.operator)
    c = (op.size - 1) // 2
    with segyio.open(args.volume, ignore_geometry=True) as src:
        volume_interval = "%.2g" % (src.bin[segyio.BinField.Interval] * 1e-6)
        if volume_interval != interval:
            sys.exit(
                "operator interval %s differs from the volume's %s" % (interval, volume_interval)
            )
        geometry = segyio.tools.metadata(src)
        ns = len(src.samples)
        with segyio.create(args.output, geometry) as dst:
            for i in range(1 + geometry.ext_headers):
                dst.text[i] = src.text[i]
            dst.bin = src.bin
            dst.header = src.header
            kernel = op[np.newaxis, :]
            for start in range(0, src.tracecount, CHUNK_TRACES):
                stop = min(start + CHUNK_TRACES, src.tracecount)
                x = src.trace.raw[start:stop].astype(np.float64)
                full = scipy.signal.oaconvolve(x, kernel, mode="full", axes=1)
                y = full[:, c : c + ns].astype(np.float32)
                for i, trace in enumerate(y, start):
                    dst.trace[i] = trace


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    sub = parser.add_subparsers(dest="command", required=True)
    s = sub.add_parser("spectrum")
    s.add_argument("volume")
    s.add_argument("-o", "--output", required=True)
    s.add_argument("--window")
    s.add_argument("--every", type=int, default=1)
    s.add_argument("--nfft", type=int)
    a = sub.add_parser("apply")
    a.add_argument("volume")
    a.add_argument("operator")
    a.add_argument("-o", "--output", required=True)
    args = parser.parse_args()
    spectrum(args) if args.command == "spectrum" else apply(args)


if __name__ == "__main__":
    main()
