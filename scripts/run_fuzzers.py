#!/usr/bin/env python3
"""Runs the libFuzzer targets for a fixed time each, a few at a time, and ends
with one table: target, executions, executions per second, the new units this
run added to the working corpus, and whether it ran clean or found an input
that breaks a property (with that input's path).

Usage: run_fuzzers.py --build DIR --seconds N --jobs J TARGET:MAX_LEN ...

Each target starts from its working corpus DIR/corpus/TARGET (kept between
runs) and the seed corpus tests/fuzz/corpus/TARGET; its whole output goes to
DIR/logs/TARGET.log. The exit status is 1 when any target found something or
did not start.
"""

import argparse
import concurrent.futures
import pathlib
import re
import subprocess
import sys

ROOT = pathlib.Path(__file__).resolve().parent.parent

# libFuzzer's final statistics (-print_final_stats=1) and its crash report.
STAT = re.compile(rb"^stat::(\w+):\s*(\d+)\s*$", re.M)
PROGRESS = re.compile(rb"^#(\d+)\s", re.M)
ARTIFACT = re.compile(rb"Test unit written to (\S+)")


def run_one(build, seconds, target, max_len):
    corpus = build / "corpus" / target
    corpus.mkdir(parents=True, exist_ok=True)
    logs = build / "logs"
    logs.mkdir(parents=True, exist_ok=True)
    program = build / "tests" / "fuzz" / f"fuzz_{target}"
    command = [
        str(program), str(corpus), str(ROOT / "tests" / "fuzz" / "corpus" / target),
        f"-max_total_time={seconds}", f"-max_len={max_len}", "-timeout=10",
        "-rss_limit_mb=2048", "-print_final_stats=1",
        f"-artifact_prefix={build}/{target}-",
    ]
    try:
        done = subprocess.run(command, stdout=subprocess.PIPE, stderr=subprocess.STDOUT,
                              check=False)
    except OSError as error:
        return {"target": target, "status": f"did not start: {error}"}
    output = done.stdout
    (logs / f"{target}.log").write_bytes(output)
    stats = {k.decode(): int(v) for k, v in STAT.findall(output)}
    runs = stats.get("number_of_executed_units")
    if runs is None:
        progress = PROGRESS.findall(output)
        runs = int(progress[-1]) if progress else 0
    artifact = ARTIFACT.search(output)
    if done.returncode == 0 and artifact is None:
        status = "clean"
    elif artifact is not None:
        status = "found " + artifact.group(1).decode(errors="replace")
    else:
        status = f"ended with status {done.returncode}; see {logs / (target + '.log')}"
    return {
        "target": target,
        "runs": runs,
        "per_second": stats.get("average_exec_per_sec", 0),
        "new_units": stats.get("new_units_added", 0),
        "status": status,
    }


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", required=True, type=pathlib.Path)
    parser.add_argument("--seconds", required=True, type=int)
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("targets", nargs="+", metavar="TARGET:MAX_LEN")
    args = parser.parse_args()

    build = args.build.resolve()
    pairs = [t.split(":", 1) for t in args.targets]
    print(f"fuzzing {len(pairs)} targets for {args.seconds} s each, {args.jobs} at a time",
          flush=True)
    results = {}
    with concurrent.futures.ThreadPoolExecutor(max_workers=args.jobs) as pool:
        futures = {pool.submit(run_one, build, args.seconds, t, m): t for t, m in pairs}
        for future in concurrent.futures.as_completed(futures):
            r = future.result()
            results[r["target"]] = r
            print(f"== {r['target']}: {r['status']}", flush=True)

    width = max(len(t) for t, _ in pairs)
    print()
    print(f"{'target':<{width}}  {'executions':>11}  {'exec/s':>7}  {'new units':>9}  result")
    failed = False
    for target, _ in pairs:
        r = results[target]
        if "runs" not in r:
            print(f"{target:<{width}}  {'-':>11}  {'-':>7}  {'-':>9}  {r['status']}")
            failed = True
            continue
        print(f"{target:<{width}}  {r['runs']:>11}  {r['per_second']:>7}  "
              f"{r['new_units']:>9}  {r['status']}")
        failed = failed or r["status"] != "clean"
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
