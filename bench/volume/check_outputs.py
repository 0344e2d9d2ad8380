"""Checks that the volume benchmark's outputs agree, so the timings compare
the same work.

Spectra: the same frequencies, and levels within SPECTRUM_TOLERANCE_DB. Both
sides sum |X_k| in double precision over about 100,000 traces, in different
orders and with different FFTs, so they differ by some 1e-12 dB; a method
difference (window, taper, padding, dead traces, mean) moves levels by far more
than the tolerance.

Applied volumes: the same trace count, sample count and format, and every
sample equal within float32 tolerance: both sides round a double result to
IBM (or IEEE) single precision, so a sample may differ by one unit in the last
place, which for IBM's hexadecimal fraction is at most 2^-20 of the value;
samples that are near zero next to the trace's peak get an absolute floor of
2^-30 of that peak, far below single precision at the trace's scale.
"""

import numpy as np
import segyio

SPECTRUM_TOLERANCE_DB = 1e-6
SAMPLE_RELATIVE_TOLERANCE = 2.0**-19  # two IBM ulps of the larger value
SAMPLE_PEAK_FLOOR = 2.0**-30  # of the trace's peak amplitude
CHUNK_TRACES = 4096


def read_spectrum(path):
    rows = []
    with open(path) as f:
        for line in f:
            if line.strip():
                frequency, level = line.replace(",", ".").split("\t")
                rows.append((float(frequency), float(level)))
    return np.array(rows)


def compare_spectra(path, reference_path):
    """(ok, message) for a spectrum against the reference spectrum."""
    a = read_spectrum(path)
    b = read_spectrum(reference_path)
    if a.shape != b.shape:
        return False, "spectra have %d and %d lines" % (len(a), len(b))
    if not np.allclose(a[:, 0], b[:, 0], rtol=1e-15, atol=0.0):
        return False, "spectra have different frequencies"
    worst = float(np.abs(a[:, 1] - b[:, 1]).max())
    ok = worst <= SPECTRUM_TOLERANCE_DB
    return ok, "%d lines, largest level difference %.3g dB (tolerance %g dB)" % (
        len(a),
        worst,
        SPECTRUM_TOLERANCE_DB,
    )


def compare_volumes(path, reference_path):
    """(ok, message) for an applied volume's samples against the reference's."""
    with segyio.open(path, ignore_geometry=True) as f, segyio.open(
        reference_path, ignore_geometry=True
    ) as g:
        shape = (f.tracecount, len(f.samples), f.bin[segyio.BinField.Format])
        if shape != (g.tracecount, len(g.samples), g.bin[segyio.BinField.Format]):
            return False, "volumes differ in trace count, sample count or format"
        worst_relative = 0.0
        differing = 0
        failing = 0
        for start in range(0, f.tracecount, CHUNK_TRACES):
            stop = min(start + CHUNK_TRACES, f.tracecount)
            a = f.trace.raw[start:stop].astype(np.float64)
            b = g.trace.raw[start:stop].astype(np.float64)
            peak = np.abs(b).max(axis=1, keepdims=True)
            larger = np.maximum(np.abs(a), np.abs(b))
            difference = np.abs(a - b)
            allowed = SAMPLE_RELATIVE_TOLERANCE * larger + SAMPLE_PEAK_FLOOR * peak
            failing += int((difference > allowed).sum())
            differing += int((difference > 0).sum())
            with np.errstate(invalid="ignore", divide="ignore"):
                relative = np.where(difference > 0, difference / larger, 0.0)
            worst_relative = max(worst_relative, float(relative.max()))
        total = f.tracecount * len(f.samples)
    message = "%d of %d samples differ, largest relative difference %.3g, %d outside tolerance" % (
        differing,
        total,
        worst_relative,
        failing,
    )
    return failing == 0, message


def trace_headers_equal(path, reference_path, trace_count, sample_bytes):
    """Whether the first 3600 bytes and every 240-byte trace header are equal."""
    trace_bytes = 240 + sample_bytes
    shape = (trace_count, trace_bytes)
    a = np.memmap(path, dtype=np.uint8, mode="r", offset=3600, shape=shape)
    b = np.memmap(reference_path, dtype=np.uint8, mode="r", offset=3600, shape=shape)
    with open(path, "rb") as f, open(reference_path, "rb") as g:
        same_file_headers = f.read(3600) == g.read(3600)
    return same_file_headers and bool(np.array_equal(a[:, :240], b[:, :240]))


def files_equal(path, reference_path, block=1 << 24):
    with open(path, "rb") as f, open(reference_path, "rb") as g:
        while True:
            x = f.read(block)
            y = g.read(block)
            if x != y:
                return False
            if not x:
                return True
