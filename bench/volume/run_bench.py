#!/usr/bin/python3
"""`make bench-volume`: nivra-spectrum and nivra-apply on a 512 MiB volume beside
the same work in Python (python_baseline.py), and two MPI ranks beside one.

    run_bench.py --build BUILD_DIR [--runs 3] [--work DIR]

Builds nothing: the tools must already be in BUILD_DIR. Writes the volume and
the 101-sample operator into WORK (BUILD_DIR/bench-volume; the volume is kept
there for the next run), reads the volume once untimed so every run finds it in
the page cache, then times each case RUNS times and reports the median. Each
run's output is deleted before the next; the outputs the checks need are
deleted once checked. Times are wall-clock seconds of the whole command
(interpreter start and imports included for Python, mpirun's start for the
two-rank runs, which use Open MPI's shared-memory transport: OMPI_MCA_pml=ob1
unless the caller sets another).

Checks, printed with the table (any failure: exit status 1):
- the Python spectrum agrees with nivra-spectrum's (check_outputs.py states
  the tolerances), and the applied volumes' samples agree within float32
  tolerance, nivra-apply's output keeping every header of the input;
- the one-thread and two-rank outputs equal the all-cores outputs byte for
  byte.
Goals (reported, not enforced): nivra-spectrum >= 8x and nivra-apply >= 5x
faster than Python, two ranks of one thread >= 1.7x one rank of one thread.

The journal's cost: nivra-apply with its journals (--restart, so every run
starts afresh) and with --no-journal, all cores, RUNS runs each taken in turns
(without, with, without, ...) so that a change in the machine's load falls on
both alike; the ratio of the medians, with journals over without, reported
beside its goal (at most 1.05) and the two outputs checked byte for byte.

The time-variant apply: a design dump of two windows (nivra-design/3, written
here from the benchmark's operator: that operator in the first window, a
slightly different one in the second, centres at a quarter and three quarters
of the trace) applied with --no-journal beside the one-window apply of the
operator file, all cores, RUNS runs each in turns; the ratio of the medians,
two windows over one, reported beside its goal (at most 2.2), and the
two-window output checked to keep every header of the input.
"""

import argparse
import json
import math
import os
import statistics
import subprocess
import sys
import time

sys.dont_write_bytecode = True  # no __pycache__ in the source tree
import check_outputs  # noqa: E402
import make_volume  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
PYTHON = "/usr/bin/python3"
SPECTRUM_GOAL = 8.0
APPLY_GOAL = 5.0
RANKS_GOAL = 1.7
JOURNAL_COST_GOAL = 1.05  # with journals over without, at most
TWO_WINDOWS_GOAL = 2.2  # two-window apply over the one-window apply, at most


def tool_environment():
    env = dict(os.environ)
    env["LC_ALL"] = "C"  # decimal point in the spectra
    # Open MPI refuses to start as root without both.
    env["OMPI_ALLOW_RUN_AS_ROOT"] = "1"
    env["OMPI_ALLOW_RUN_AS_ROOT_CONFIRM"] = "1"
    # One machine has no fabric for the UCX transport, yet Open MPI probes it
    # at every start unless told to use its own shared-memory transport: 0.35 s
    # instead of 0.15 s per start, a tenth of a run here. A setting of the
    # caller's own is kept.
    env.setdefault("OMPI_MCA_pml", "ob1")
    return env


def remove(path):
    if os.path.exists(path):
        os.remove(path)


def read_through(path, block=1 << 24):
    with open(path, "rb") as f:
        while f.read(block):
            pass


def timed(command, output, runs, env):
    """Median wall-clock seconds of `runs` runs; the last run's output stays."""
    times = []
    for _ in range(runs):
        remove(output)
        start = time.perf_counter()
        result = subprocess.run(command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        times.append(time.perf_counter() - start)
        if result.returncode != 0:
            sys.stderr.write(result.stderr.decode(errors="replace"))
            sys.exit("failed (exit %d): %s" % (result.returncode, " ".join(command)))
    return statistics.median(times), times


def timed_in_turns(commands, outputs, runs, env):
    """Median wall-clock seconds of `runs` runs of each command, run in turns
    (each command once per round, in the given order); the last outputs stay."""
    times = [[] for _ in commands]
    for _ in range(runs):
        for i, (command, output) in enumerate(zip(commands, outputs)):
            remove(output)
            start = time.perf_counter()
            result = subprocess.run(
                command, env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE
            )
            times[i].append(time.perf_counter() - start)
            if result.returncode != 0:
                sys.stderr.write(result.stderr.decode(errors="replace"))
                sys.exit("failed (exit %d): %s" % (result.returncode, " ".join(command)))
    return [(statistics.median(t), t) for t in times]


def load_average():
    with open("/proc/loadavg") as f:
        return f.read().split()[0]


class Report:
    def __init__(self):
        self.rows = []
        self.checks = []

    def time(self, label, median, times):
        runs = " ".join("%.2f" % t for t in times)
        self.rows.append((label, "%.2f" % median, runs, ""))
        print("  %-46s %8.2f s   (%s)" % (label, median, runs), flush=True)

    def check(self, label, ok, message):
        self.checks.append(ok)
        print("  check %-40s %s: %s" % (label, "ok" if ok else "FAILED", message), flush=True)

    def print_table(self):
        header = ("case", "median s", "runs s", "comparison")
        widths = [max(len(r[i]) for r in self.rows + [header]) for i in range(4)]
        line = "  ".join("%%-%ds" % w for w in widths)
        print()
        print(line % header)
        print(line % tuple("-" * w for w in widths))
        for row in self.rows:
            print(line % row)


def goal_text(ratio, goal, what):
    met = "met" if ratio >= goal else "NOT met"
    # Shown rounded down, so a ratio just short of its goal never reads as it.
    return "%.2fx %s (goal >= %gx: %s)" % (math.floor(ratio * 100) / 100, what, goal, met)


def cost_text(ratio, goal, what):
    met = "met" if ratio <= goal else "NOT met"
    # Shown rounded up, so a ratio just above its goal never reads as it.
    return "%.3fx %s (goal <= %gx: %s)" % (math.ceil(ratio * 1000) / 1000, what, goal, met)


def write_two_window_dump(operator_path, work):
    """The benchmark's operator as a two-window design dump: the rule of
    nivra-design/3, each window's lists.operator the samples at t = (j - c) dt
    between the length lines (-c - 1/2) dt and (n - c - 1/2) dt, time zero c in
    the middle. The second window's operator is the first scaled by 0.9 with a
    small even part added, so the two convolutions differ everywhere."""
    with open(operator_path) as f:
        lines = f.read().split()
    dt = make_volume.INTERVAL_MS / 1000.0
    samples = [float(v) for v in lines[lines.index("Interval:") + 3 :]]
    n = len(samples)
    c = n // 2
    times = [(j - c) * dt for j in range(n)]
    second = [0.9 * v + (0.01 if j == c else 0.0) for j, v in enumerate(samples)]
    trace_s = (make_volume.SAMPLES - 1) * dt

    def window(t1, t2, values):
        return {
            "window_s": [t1, t2],
            "centre_s": (t1 + t2) / 2,
            "lists": {"operator": {"x": times, "y": values}},
        }

    dump = {
        "format": "nivra-design/3",
        "sample_interval_s": dt,
        "length_start_s": (-c - 0.5) * dt,
        "length_end_s": (n - c - 0.5) * dt,
        "operator_samples": n,
        "windows": [
            window(0.0, trace_s / 2, samples),
            window(trace_s / 2, trace_s, second),
        ],
    }
    path = os.path.join(work, "bench_two_windows.json")
    with open(path, "w") as f:
        json.dump(dump, f)
    return path


def main():
    parser = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    parser.add_argument("--build", required=True, help="folder holding the two tools")
    parser.add_argument("--runs", type=int, default=3)
    parser.add_argument("--work", help="folder for the volume and outputs (BUILD/bench-volume)")
    args = parser.parse_args()

    build = os.path.abspath(args.build)
    work = os.path.abspath(args.work or os.path.join(build, "bench-volume"))
    spectrum_tool = os.path.join(build, "nivra-spectrum")
    apply_tool = os.path.join(build, "nivra-apply")
    for tool in (spectrum_tool, apply_tool):
        if not os.access(tool, os.X_OK):
            sys.exit("%s is missing: build it first (make bench-volume does)" % tool)
    env = tool_environment()

    made = subprocess.run(
        [PYTHON, os.path.join(HERE, "make_volume.py"), work], check=True, stdout=subprocess.PIPE
    )
    volume, operator = made.stdout.decode().split()
    baseline = [PYTHON, os.path.join(HERE, "python_baseline.py")]
    mpirun = ["mpirun", "--oversubscribe", "-n", "2"]
    outputs = []

    def output(name):
        path = os.path.join(work, name)
        remove(path)
        outputs.append(path)
        return path

    def spectrum_command(path, *extra):
        return [spectrum_tool, volume, "-o", path, "--quiet", *extra]

    def apply_command(path, *extra):
        return [apply_tool, volume, operator, "-o", path, "--quiet", *extra]

    report = Report()

    def case(label, command, path):
        median, times = timed(command, path, args.runs, env)
        report.time(label, median, times)
        return median

    def compare(earlier, ratio, goal, what):
        label, median, runs, _ = report.rows[earlier]
        report.rows[earlier] = (label, median, runs, goal_text(ratio, goal, what))

    print("volume %s (%d bytes)" % (volume, os.path.getsize(volume)))
    print("operator %s" % operator)
    print(
        "%d cores, load average %s at the start, %d runs each, warm cache"
        % (os.cpu_count(), load_average(), args.runs)
    )
    print("mpirun with OMPI_MCA_pml=%s" % env["OMPI_MCA_pml"])
    read_through(volume)
    try:
        # Spectrum with every core, beside Python.
        nivra_spectrum = output("nivra_spectrum.txt")
        python_spectrum = output("python_spectrum.txt")
        t_nivra = case(
            "nivra-spectrum (all cores)", spectrum_command(nivra_spectrum), nivra_spectrum
        )
        t_python = case(
            "python spectrum (segyio, numpy rfft)",
            baseline + ["spectrum", volume, "-o", python_spectrum],
            python_spectrum,
        )
        compare(-2, t_python / t_nivra, SPECTRUM_GOAL, "faster than Python")
        agreement = check_outputs.compare_spectra(nivra_spectrum, python_spectrum)
        report.check("spectrum: python vs nivra", *agreement)
        remove(python_spectrum)

        # Apply with every core, beside Python.
        nivra_applied = output("nivra_applied.sgy")
        python_applied = output("python_applied.sgy")
        t_nivra = case("nivra-apply (all cores)", apply_command(nivra_applied), nivra_applied)
        t_python = case(
            "python apply (segyio, scipy oaconvolve)",
            baseline + ["apply", volume, operator, "-o", python_applied],
            python_applied,
        )
        compare(-2, t_python / t_nivra, APPLY_GOAL, "faster than Python")
        agreement = check_outputs.compare_volumes(nivra_applied, python_applied)
        report.check("apply: samples python vs nivra", *agreement)
        remove(python_applied)
        traces = make_volume.INLINES * make_volume.CROSSLINES
        sample_bytes = 4 * make_volume.SAMPLES
        kept = check_outputs.trace_headers_equal(nivra_applied, volume, traces, sample_bytes)
        report.check("apply: headers kept", kept, "text, binary and every trace header")

        # The journal's cost: the same apply with journals and without, in turns.
        read_through(volume)
        unjournaled = output("nivra_applied_no_journal.sgy")
        journaled = output("nivra_applied_journals.sgy")
        (t_without, runs_without), (t_with, runs_with) = timed_in_turns(
            [apply_command(unjournaled, "--no-journal"), apply_command(journaled, "--restart")],
            [unjournaled, journaled],
            args.runs,
            env,
        )
        report.time("nivra-apply --no-journal (all cores)", t_without, runs_without)
        report.time("nivra-apply with journals (all cores)", t_with, runs_with)
        label, median, runs, _ = report.rows[-1]
        report.rows[-1] = (
            label,
            median,
            runs,
            cost_text(t_with / t_without, JOURNAL_COST_GOAL, "the time without"),
        )
        print("  journal cost: %+.1f %% of the time without" % (100 * (t_with / t_without - 1)))
        for path, what in ((unjournaled, "--no-journal"), (journaled, "with journals")):
            same = check_outputs.files_equal(path, nivra_applied)
            report.check("apply " + what, same, "byte for byte the all-cores output")
            remove(path)

        # Two windows beside one: the time-variant apply, in turns.
        read_through(volume)
        dump = write_two_window_dump(operator, work)
        one_window = output("nivra_applied_one_window.sgy")
        two_windows = output("nivra_applied_two_windows.sgy")
        (t_one_window, runs_one), (t_two_windows, runs_two) = timed_in_turns(
            [
                apply_command(one_window, "--no-journal"),
                [apply_tool, volume, dump, "-o", two_windows, "--quiet", "--no-journal"],
            ],
            [one_window, two_windows],
            args.runs,
            env,
        )
        report.time("nivra-apply one window (all cores)", t_one_window, runs_one)
        report.time("nivra-apply two windows (all cores)", t_two_windows, runs_two)
        label, median, runs, _ = report.rows[-1]
        report.rows[-1] = (
            label,
            median,
            runs,
            cost_text(t_two_windows / t_one_window, TWO_WINDOWS_GOAL, "the one-window time"),
        )
        print("  two windows: %.3fx the one-window time" % (t_two_windows / t_one_window))
        same = check_outputs.files_equal(one_window, nivra_applied)
        report.check("apply one window", same, "byte for byte the all-cores output")
        kept = check_outputs.trace_headers_equal(two_windows, volume, traces, sample_bytes)
        report.check("apply two windows: headers kept", kept, "text, binary and every trace header")
        remove(one_window)
        remove(two_windows)

        # Two ranks of one thread beside one process of one thread; the
        # outputs must equal the all-cores outputs byte for byte.
        read_through(volume)
        for tool, command, reference, suffix in (
            ("nivra-spectrum", spectrum_command, nivra_spectrum, ".txt"),
            ("nivra-apply", apply_command, nivra_applied, ".sgy"),
        ):
            one = output(tool + "_1rank" + suffix)
            two = output(tool + "_2ranks" + suffix)
            t_one = case(tool + " --threads 1", command(one, "--threads", "1"), one)
            same = check_outputs.files_equal(one, reference)
            report.check(tool + ": 1 thread", same, "byte for byte the all-cores output")
            remove(one)
            t_two = case(
                "mpirun -n 2 %s --threads 1" % tool, mpirun + command(two, "--threads", "1"), two
            )
            compare(-1, t_one / t_two, RANKS_GOAL, "speed-up")
            same = check_outputs.files_equal(two, reference)
            report.check(tool + ": 2 ranks", same, "byte for byte the all-cores output")
            remove(two)
    finally:
        for path in outputs:
            remove(path)

    report.print_table()
    print("\nload average %s at the end" % load_average(), flush=True)
    if not all(report.checks):
        sys.exit("a check failed: the timings above do not compare the same work")


if __name__ == "__main__":
    main()
