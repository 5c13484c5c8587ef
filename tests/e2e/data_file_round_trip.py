#!/usr/bin/env python3
"""Starts the real program on a virtual X server with a data file in a temporary XDG_CONFIG_HOME, ends it
with SIGTERM and compares the file it leaves. A file that the program wrote itself must come back byte for
byte; a first run from a hand-made file or from no file at all must leave a file that the next run keeps; a run that changes nothing leaves the file in place.

Usage: data_file_round_trip.py <datrovix executable> round-trip <data file to start from>
"""

import os
import sys

from x11session import FILE_NAME, read, run_case, run_to_sigterm


def check_round_trip(server, program, work, name, start_bytes):
    """Runs twice; returns a list of failures."""
    failures = []
    config = os.path.join(work, name, "config")  # absent when start_bytes is None: the program makes it
    runtime = os.path.join(work, name, "runtime")
    os.makedirs(runtime, mode=0o700)
    path = os.path.join(config, FILE_NAME)
    if start_bytes is not None:
        os.makedirs(config)
        with open(path, "wb") as f:
            f.write(start_bytes)

    run_to_sigterm(server, program, config, runtime)
    if not os.path.isfile(path):
        return [f"{name}: no data file after the first run"]
    first = read(path)
    lines = first.split(b"\n")
    if len(lines) < 43 or lines[-1] != b"":
        failures.append(f"{name}: the first run wrote {len(lines) - 1} lines, or no line end at the end")
    if start_bytes is not None:
        # Entries and holiday choice come back as they were read.
        want = start_bytes.split(b"\n")
        if want[42:] != lines[42:]:
            failures.append(f"{name}: entry lines changed:\n{want[42:]!r}\n{lines[42:]!r}")
        if [l.split(b"\t")[0] for l in want[7:42]] != [l.split(b"\t")[0] for l in lines[7:42]]:
            failures.append(f"{name}: holiday flags changed")
        if want[:2] != lines[:2] or want[6] != lines[6]:
            failures.append(f"{name}: settings changed: {want[:7]!r} -> {lines[:7]!r}")

    inode = os.stat(path).st_ino
    run_to_sigterm(server, program, config, runtime)
    second = read(path)
    if os.stat(path).st_ino != inode:
        failures.append(f"{name}: the second run changed nothing but replaced the file")
    if second != first:
        failures.append(f"{name}: the file changed in a run:\n{first!r}\n{second!r}")
    leftovers = sorted(set(os.listdir(config)) - {FILE_NAME})
    if leftovers:
        failures.append(f"{name}: left in the folder: {leftovers}")
    return failures


def case_round_trip(server, program, work, start_file):
    """From the given file, then from no file at all."""
    return (check_round_trip(server, program, work, "from-file", read(start_file))
            + check_round_trip(server, program, work, "from-nothing", None))


if __name__ == "__main__":
    sys.exit(run_case(__doc__, {"round-trip": case_round_trip}, ("round-trip",)))
