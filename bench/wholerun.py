#!/usr/bin/env python3
"""Whole runs of the program against its yardstick: each run starts the program, waits until its window
is on the screen (xdotool, by process id), leaves it idle for one second, ends it with SIGTERM and takes
its CPU time (user + system) and peak resident memory from the kernel when it is reaped (wait4: the
figures GNU time prints as %U, %S and %M, at microsecond rather than 10 ms resolution).

The runs are paired and interleaved: each round runs, for every case, the program and the yardstick back
to back, the one first in even rounds and the other first in odd ones, so that a change in the machine's
load falls on both. Prints the medians, the ratios and their spread, and writes every run to a CSV file.
Standard library only; needs DISPLAY and xdotool.

    wholerun.py --runs 25 --csv runs.csv --ours build-bench/bin/datrovix \
        --yardstick build-bench/bin/bench_yardstick CASE=CONFIG_FOLDER:SHOWN_FILE ...

CONFIG_FOLDER holds the data file; every run of the program gets a fresh copy of it (the program writes
the file when it quits). SHOWN_FILE is what the yardstick shows (bench_startup --write-shown). A case
may name its own yardstick program after a third colon: CASE=CONFIG_FOLDER:SHOWN_FILE:PROGRAM.
"""

import argparse
import csv
import os
import shutil
import signal
import statistics
import subprocess
import sys
import tempfile
import time

IDLE = 1.0
POLL = 0.01
TIMEOUT = 180


def window_shown(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return found.returncode == 0


def whole_run(argv, env, log):
    """One run: start, shown, one second idle, SIGTERM. Returns (cpu ms, peak KiB, ms until shown, user
    ms, system ms)."""
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, log, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)]
    start = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    try:
        while not window_shown(pid):
            if time.monotonic() - start > TIMEOUT:
                raise RuntimeError(f"{argv[0]} showed no window within {TIMEOUT} s")
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                pid = None
                raise RuntimeError(f"{argv[0]} ended before it showed its window")
            time.sleep(POLL)
        shown = time.monotonic() - start
        time.sleep(IDLE)
        os.kill(pid, signal.SIGTERM)
        _, status, usage = os.wait4(pid, 0)
        pid = None
    finally:
        if pid is not None:
            os.kill(pid, signal.SIGKILL)
            os.waitpid(pid, 0)
    if not os.WIFEXITED(status) or os.WEXITSTATUS(status) != 0:
        raise RuntimeError(f"{argv[0]} ended with status {status:#x}")
    return ((usage.ru_utime + usage.ru_stime) * 1000.0, usage.ru_maxrss, shown * 1000.0,
            usage.ru_utime * 1000.0, usage.ru_stime * 1000.0)


def spread(values):
    q = statistics.quantiles(values, n=4, method="inclusive")
    return q[0], q[2]


def summary(name, ours, yard):
    """ours, yard: lists of whole_run's figures of the paired runs."""
    lines = []
    for what, i, fmt in (("CPU ms", 0, "{:.1f}"), ("peak KiB", 1, "{:.0f}")):
        a = [r[i] for r in ours]
        b = [r[i] for r in yard]
        pair = [x / y for x, y in zip(a, b)]
        q1, q3 = spread(pair)
        lines.append(
            f"{name:<26} {what:<8}  ours {fmt.format(statistics.median(a)):>7}  "
            f"yardstick {fmt.format(statistics.median(b)):>7}  "
            f"ratio of medians {statistics.median(a) / statistics.median(b):.3f}  "
            f"paired ratios: median {statistics.median(pair):.3f} IQR {q1:.3f}-{q3:.3f} "
            f"min {min(pair):.3f} max {max(pair):.3f}")
    split = "  ".join(f"{what} ours {statistics.median(r[i] for r in ours):.1f} "
                      f"yardstick {statistics.median(r[i] for r in yard):.1f}"
                      for what, i in (("user ms", 3), ("system ms", 4)))
    lines.append(f"{name:<26} {split}")
    return lines


def instructions(argv, env, work):
    """Instructions executed in one whole run under callgrind (deterministic, unlike CPU time)."""
    log = os.path.join(work, "callgrind.log")
    if os.path.exists(log):
        os.remove(log)
    valgrind = [shutil.which("valgrind"), "--tool=callgrind",
                "--callgrind-out-file=" + os.path.join(work, "callgrind.out.%p")]
    whole_run(valgrind + argv, env, log)
    with open(log, errors="replace") as text:
        counts = [int(line.split(":")[1].replace(",", "")) for line in text if "Collected :" in line]
    return sum(counts)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--runs", type=int, default=25)
    parser.add_argument("--csv", required=True, help="every run")
    parser.add_argument("--callgrind", action="store_true",
                        help="also count the instructions of one whole run of each under callgrind")
    parser.add_argument("--summary", help="case, figure (cpu, memory) and ratio of the medians, tab-separated")
    parser.add_argument("--ours", required=True)
    parser.add_argument("--yardstick", required=True)
    parser.add_argument("cases", nargs="+", metavar="CASE=CONFIG_FOLDER:SHOWN_FILE[:PROGRAM]")
    args = parser.parse_args()

    cases = []
    for case_arg in args.cases:
        name, _, rest = case_arg.partition("=")
        folder, shown_file, program = (rest.split(":") + [args.yardstick])[:3]
        cases.append((name, folder, shown_file, program))

    work = tempfile.mkdtemp(prefix="datrovix-wholerun-")
    log = os.path.join(work, "stderr.log")
    results = {name: ([], []) for name, _, _, _ in cases}
    load_before = os.getloadavg()
    try:
        with open(args.csv, "w", newline="") as out:
            table = csv.writer(out)
            table.writerow(["round", "case", "program", "cpu_ms", "peak_kib", "shown_ms", "user_ms", "sys_ms"])
            for round_ in range(args.runs):
                for name, folder, shown_file, yardstick in cases:
                    config = os.path.join(work, "config")
                    shutil.rmtree(config, ignore_errors=True)
                    shutil.copytree(folder, config)
                    runs = [("ours", [args.ours], dict(os.environ, XDG_CONFIG_HOME=config)),
                            ("yardstick", [yardstick, shown_file], dict(os.environ))]
                    if round_ % 2 == 1:
                        runs.reverse()
                    for program, argv, env in runs:
                        figures = whole_run(argv, env, log)
                        results[name][0 if program == "ours" else 1].append(figures)
                        table.writerow([round_, name, program] + [f"{x:.3f}" for x in figures])
        load_after = os.getloadavg()
        print(f"{args.runs} paired runs per case; load average {load_before[0]:.1f} before, "
              f"{load_after[0]:.1f} after, on {os.cpu_count()} CPUs")
        ratios = []
        for name, _, _, _ in cases:
            ours, yard = results[name]
            for line in summary(name, ours, yard):
                print(line)
            for figure, i in (("cpu", 0), ("memory", 1)):
                ratio = statistics.median(r[i] for r in ours) / statistics.median(r[i] for r in yard)
                ratios.append(f"{name}\t{figure}\t{ratio:.3f}\n")
        if args.callgrind:
            for name, folder, shown_file, yardstick in cases:
                config = os.path.join(work, "config")
                shutil.rmtree(config, ignore_errors=True)
                shutil.copytree(folder, config)
                ours = instructions([args.ours], dict(os.environ, XDG_CONFIG_HOME=config), work)
                yard = instructions([yardstick, shown_file], dict(os.environ), work)
                print(f"{name:<26} instructions (callgrind)  ours {ours:,}  yardstick {yard:,}  "
                      f"ratio {ours / yard:.3f}")
                ratios.append(f"{name}\tinstructions\t{ours / yard:.3f}\n")
        if args.summary:
            with open(args.summary, "w") as out:
                out.writelines(ratios)
    except RuntimeError as failure:
        print(f"wholerun: {failure}", file=sys.stderr)
        if os.path.exists(log):
            with open(log, errors="replace") as text:
                sys.stderr.write(text.read()[-2000:])
        return 1
    finally:
        shutil.rmtree(work, ignore_errors=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
