#!/usr/bin/env python3
"""Whole runs of the program against its yardstick: each run starts the program, waits until its window
is on the screen (xdotool, by process id), leaves it idle for one second, ends it with SIGTERM and takes
its CPU time (user + system) and peak resident memory from the kernel when it is reaped (wait4: the
figures GNU time prints as %U, %S and %M, at microsecond rather than 10 ms resolution).

The runs are paired and interleaved: each round runs, for every case, the program and the yardstick back
to back, the one first in even rounds and the other first in odd ones, so that a change in the machine's
load falls on both. Prints the medians, the ratios and their spread, and writes every run to a CSV file.
With --callgrind, then one whole run of each under callgrind: the instructions of the whole process, all
its threads, which do not depend on the machine's load. Standard library only; needs DISPLAY and xdotool
(and valgrind for --callgrind).

    wholerun.py --runs 25 --csv runs.csv --callgrind --ours build-bench/bin/datrovix \
        --yardstick build-bench/bin/bench_yardstick CASE=CONFIG_FOLDER:SHOWN_FILE ...

CONFIG_FOLDER holds the data file; every run gets a fresh copy of it as XDG_CONFIG_HOME (the program
writes the file when it quits), the yardstick too, so that both run in the same environment. SHOWN_FILE
is what the yardstick shows (bench_startup --write-shown). A case may name its own yardstick program
after a third colon: CASE=CONFIG_FOLDER:SHOWN_FILE:PROGRAM.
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
# Under callgrind a program runs some fifty times slower, and its work no longer fits the second of idle
# time: the audio backend, say, loads a moment after the window is shown. A run under callgrind is ended
# only once the whole process has used no CPU time for QUIET seconds with none of its threads running, so
# that the count holds the whole run whatever the machine's load.
CALLGRIND_POLL = 0.1
CALLGRIND_TIMEOUT = 1200
QUIET = 1.0


def window_shown(pid):
    found = subprocess.run(["xdotool", "search", "--onlyvisible", "--pid", str(pid)],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, check=False)
    return found.returncode == 0


def cpu_use(pid):
    """The process's CPU time so far in clock ticks (all its threads, ended ones too) and whether one of
    its threads is running or waiting to run."""
    def fields(path):
        with open(path) as stat:
            return stat.read().rpartition(")")[2].split()  # after the command's name: state is field 0
    whole = fields(f"/proc/{pid}/stat")
    running = False
    for task in os.listdir(f"/proc/{pid}/task"):
        try:
            running = running or fields(f"/proc/{pid}/task/{task}/stat")[0] == "R"
        except FileNotFoundError:
            pass  # a thread that ended meanwhile
    return int(whole[11]) + int(whole[12]), running


def wait_quiet(pid, deadline, argv):
    last, since = None, time.monotonic()
    while True:
        ticks, running = cpu_use(pid)
        now = time.monotonic()
        if ticks != last or running:
            last, since = ticks, now
        elif now - since >= QUIET:
            return
        if now > deadline:
            raise RuntimeError(f"{argv[0]} did not come to rest")
        time.sleep(CALLGRIND_POLL)


def whole_run(argv, env, log, slow=False):
    """One run: start, shown, one second idle (slow: and then until it rests), SIGTERM. Returns (cpu ms,
    peak KiB, ms until shown, user ms, system ms)."""
    timeout, poll = (CALLGRIND_TIMEOUT, CALLGRIND_POLL) if slow else (TIMEOUT, POLL)
    actions = [(os.POSIX_SPAWN_OPEN, 1, os.devnull, os.O_WRONLY, 0),
               (os.POSIX_SPAWN_OPEN, 2, log, os.O_WRONLY | os.O_CREAT | os.O_APPEND, 0o600)]
    start = time.monotonic()
    pid = os.posix_spawn(argv[0], argv, env, file_actions=actions)
    try:
        while not window_shown(pid):
            if time.monotonic() - start > timeout:
                raise RuntimeError(f"{argv[0]} showed no window within {timeout} s")
            if os.waitpid(pid, os.WNOHANG)[0] == pid:
                pid = None
                raise RuntimeError(f"{argv[0]} ended before it showed its window")
            time.sleep(poll)
        shown = time.monotonic() - start
        time.sleep(IDLE)
        if slow:
            wait_quiet(pid, start + timeout, argv)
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


def instructions(argv, env, work, log):
    """Instructions executed in one whole run under callgrind: the process started, not its children
    (it starts none), and all its threads together."""
    out = os.path.join(work, "callgrind.out")
    if os.path.exists(out):
        os.remove(out)
    valgrind = [shutil.which("valgrind"), "--tool=callgrind", "--trace-children=no",
                "--callgrind-out-file=" + out]
    whole_run(valgrind + argv, env, log, slow=True)
    with open(out, errors="replace") as text:
        for line in text:
            if line.startswith("totals:"):
                return int(line.split()[1])
    raise RuntimeError(f"no totals in the callgrind output of {argv[0]}")


def fresh_config(folder, work):
    config = os.path.join(work, "config")
    shutil.rmtree(config, ignore_errors=True)
    shutil.copytree(folder, config)
    return dict(os.environ, XDG_CONFIG_HOME=config)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawTextHelpFormatter)
    parser.add_argument("--runs", type=int, default=25, help="paired runs per case (0: none)")
    parser.add_argument("--csv", required=True, help="every run")
    parser.add_argument("--callgrind", action="store_true",
                        help="also count the instructions of one whole run of each under callgrind")
    parser.add_argument("--summary", help="case, figure (cpu, memory, instructions), ours, yardstick and "
                                          "their ratio (of the medians), tab-separated")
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
    figures_out = []

    def figure(name, what, ours, yard, fmt):
        figures_out.append(f"{name}\t{what}\t{fmt.format(ours)}\t{fmt.format(yard)}\t{ours / yard:.3f}\n")

    load_before = os.getloadavg()
    try:
        with open(args.csv, "w", newline="") as out:
            table = csv.writer(out)
            table.writerow(["round", "case", "program", "cpu_ms", "peak_kib", "shown_ms", "user_ms", "sys_ms"])
            for round_ in range(args.runs):
                for name, folder, shown_file, yardstick in cases:
                    env = fresh_config(folder, work)
                    runs = [("ours", [args.ours]), ("yardstick", [yardstick, shown_file])]
                    if round_ % 2 == 1:
                        runs.reverse()
                    for program, argv in runs:
                        figures = whole_run(argv, env, log)
                        results[name][0 if program == "ours" else 1].append(figures)
                        table.writerow([round_, name, program] + [f"{x:.3f}" for x in figures])
                        if program == "ours":
                            env = fresh_config(folder, work)  # as it was before the program wrote it
        if args.runs > 0:
            load_after = os.getloadavg()
            print(f"{args.runs} paired runs per case; load average {load_before[0]:.1f} before, "
                  f"{load_after[0]:.1f} after, on {os.cpu_count()} CPUs")
            for name, _, _, _ in cases:
                ours, yard = results[name]
                for line in summary(name, ours, yard):
                    print(line)
                figure(name, "cpu", statistics.median(r[0] for r in ours),
                       statistics.median(r[0] for r in yard), "{:.1f}")
                figure(name, "memory", statistics.median(r[1] for r in ours),
                       statistics.median(r[1] for r in yard), "{:.0f}")
        if args.callgrind:
            counted = {}  # the program's count per data folder: the silent yardstick's case shares it
            for name, folder, shown_file, yardstick in cases:
                if folder not in counted:
                    counted[folder] = instructions([args.ours], fresh_config(folder, work), work, log)
                ours = counted[folder]
                yard = instructions([yardstick, shown_file], fresh_config(folder, work), work, log)
                print(f"{name:<26} instructions (callgrind)  ours {ours:,}  yardstick {yard:,}  "
                      f"ratio {ours / yard:.3f}", flush=True)
                figure(name, "instructions", ours, yard, "{}")
        if args.summary:
            with open(args.summary, "w") as out:
                out.writelines(figures_out)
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
