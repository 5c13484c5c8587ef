#!/usr/bin/env python3
"""Data files the program must survive and files it must keep private, each with the real program on a
virtual X server, ended by SIGTERM:

  sparse-2gb  a 2 GB data file of zero bytes (a sparse file) under a 4 GB address-space limit
  huge-name   a well-formed file whose one entry has an 8 GB name, under a 1 GB limit (any limit
              below the name's size serves; a small one spares the test from filling gigabytes)
  huge-beyond 400 entries and 8 GB of what lies beyond them, which the program keeps to write back,
              under a 1 GB limit
  new-folder  no preferences folder at all

Under the limit a window must appear and SIGTERM must end the program with 0; afterwards the file is
either untouched or a complete file (35 holiday lines with names): never one written from a start-up
that ran out of memory part way. The folders the program creates are 0700, the new file 0600.

The address-space limit cannot work under AddressSanitizer, which reserves terabytes at start: with an
ASan build the two limit cases end with 77 (skipped).

Usage: data_file_limits.py <datrovix executable> <case> <worked example file>
"""

import os
import resource
import shutil
import stat
import sys
import tempfile

from x11session import (SKIP, FILE_NAME, Failure, XServer, check_well_formed, missing_tools, outlived, report,
                        run_to_sigterm)

HOLIDAYS = 35
# Reading gigabytes takes a while on a busy machine; within the suite's five minutes.
WINDOW_TIMEOUT = 180


def address_space_limit(size):
    def limit():
        resource.setrlimit(resource.RLIMIT_AS, (size, size))

    return limit


def built_with_asan(program):
    with open(program, "rb") as f:
        return b"__asan_init" in f.read()


def sparse_file(path, head, hole, tail=b""):
    with open(path, "wb") as f:
        f.write(head)
        f.seek(hole, os.SEEK_CUR)
        f.write(tail)
        f.truncate()


def holiday_problems(data):
    lines = data.split(b"\n")
    if len(lines) < 7 + HOLIDAYS + 1:
        return [f"only {len(lines) - 1} lines"]
    problems = []
    for number, line in enumerate(lines[7:7 + HOLIDAYS], 8):
        flag, _, name = line.partition(b"\t")
        if flag not in (b"0", b"1") or not name:
            problems.append(f"holiday line {number} is {line!r}")
    return problems


def run(server, program, work, name, prepare, limit=None):
    """Prepares the folder, runs the program to its window and SIGTERM; returns the config folder, the
    file's state before the run and the program's stderr."""
    config = os.path.join(work, name, "config")
    runtime = os.path.join(work, name, "runtime")
    os.makedirs(runtime, mode=0o700)
    path = os.path.join(config, FILE_NAME)
    before = prepare(config, path)
    err = run_to_sigterm(server, program, config, runtime,
                         preexec_fn=address_space_limit(limit) if limit else None, timeout=WINDOW_TIMEOUT)
    return path, before, err


def file_state(path):
    info = os.stat(path)
    return info.st_ino, info.st_size, info.st_mtime_ns


def untouched_or_complete(path, before):
    """'untouched', 'complete', or raises."""
    if file_state(path) == before:
        return "untouched"
    if os.path.getsize(path) > 1 << 20:
        raise Failure(f"the file was changed and is {os.path.getsize(path)} bytes long")
    with open(path, "rb") as f:
        data = f.read()
    problems = check_well_formed(data) + holiday_problems(data)
    if problems:
        more = f" and {len(problems) - 3} more" if len(problems) > 3 else ""
        raise Failure("the file written at quit is damaged: " + "; ".join(problems[:3]) + more)
    return "complete"


def existing_folder(config, path, fill):
    os.makedirs(config)
    fill(path)
    return file_state(path)


def case_sparse_2gb(server, program, work):
    path, before, _ = run(server, program, work, "sparse-2gb",
                          lambda config, path: existing_folder(config, path,
                                                               lambda p: sparse_file(p, b"", 2 << 30)),
                          limit=4 << 30)
    return "the 2 GB file: " + untouched_or_complete(path, before)


def too_large_to_hold(server, program, work, worked_example, name, after_head, tail, what):
    """The worked example's settings and holidays, then `after_head` and 8 GB of a sparse hole ending in
    `tail`, under a 1 GB limit: the program cannot hold what the file holds, leaves the file untouched
    and says why."""
    with open(worked_example, "rb") as f:
        head = b"\n".join(f.read().split(b"\n")[:42]) + b"\n"
    path, before, err = run(server, program, work, name,
                            lambda config, path: existing_folder(
                                config, path, lambda p: sparse_file(p, head + after_head, 8 << 30, tail)),
                            limit=1 << 30)
    if untouched_or_complete(path, before) != "untouched":
        raise Failure(f"the file with {what} was replaced")
    if "Nicht gen\u00fcgend Arbeitsspeicher" not in err:  # the reason in German, the interface's language
        raise Failure("stderr does not say why the file was not read:\n" + err)
    return f"the file with {what}: untouched, and stderr says so"


def case_huge_name(server, program, work, worked_example):
    return too_large_to_hold(server, program, work, worked_example, "huge-name", b"24\t12\t1950\t", b"\t*\n",
                             "an 8 GB name")


def case_huge_beyond(server, program, work, worked_example):
    return too_large_to_hold(server, program, work, worked_example, "huge-beyond",
                             b"1\t1\t2000\tN\t*\n" * 400, b"\n", "8 GB beyond its 400th entry")


def case_new_folder(server, program, work):
    def nothing(config, path):
        return None

    path, _, _ = run(server, program, work, "new-folder", nothing)
    config = os.path.dirname(path)
    modes = {p: stat.S_IMODE(os.stat(p).st_mode) for p in (config, path)}
    if modes != {config: 0o700, path: 0o600}:
        raise Failure("modes " + ", ".join(f"{p}: {m:o}" for p, m in modes.items()))
    return "a new folder 0700 and a new file 0600"


LIMITED = ("sparse-2gb", "huge-name", "huge-beyond")


def main():
    if len(sys.argv) != 4:
        print(__doc__)
        return 2
    program, case, worked_example = sys.argv[1:]
    cases = {
        "sparse-2gb": lambda server, work: case_sparse_2gb(server, program, work),
        "huge-name": lambda server, work: case_huge_name(server, program, work, worked_example),
        "huge-beyond": lambda server, work: case_huge_beyond(server, program, work, worked_example),
        "new-folder": lambda server, work: case_new_folder(server, program, work),
    }
    if case not in cases:
        print(__doc__)
        return 2
    missing = missing_tools()
    if missing:
        print("SKIPPED: " + " and ".join(missing) + " not installed (scripts/install-deps.sh installs them)")
        return SKIP
    if case in LIMITED and built_with_asan(program):
        print("SKIPPED: an AddressSanitizer build reserves more address space than any limit allows")
        return SKIP
    server = XServer()
    work = tempfile.mkdtemp(prefix="datrovix-e2e-")
    failures, passed = [], None
    try:
        passed = "ok: " + cases[case](server, work)
    except Failure as failure:
        failures.append(f"{case}: {failure}")
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    return report(failures + outlived(server), passed)


if __name__ == "__main__":
    sys.exit(main())
