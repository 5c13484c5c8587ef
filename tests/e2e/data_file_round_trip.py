#!/usr/bin/env python3
"""Starts the real program on a virtual X server with a data file in a temporary XDG_CONFIG_HOME, ends it
with SIGTERM and compares the file it leaves. A file that the program wrote itself must come back byte for
byte; a first run from a hand-made file or from no file at all must leave a file that the next run keeps; a run that changes nothing leaves the file in place.

Usage: data_file_round_trip.py <datrovix executable> <data file to start from>
"""

import os
import shutil
import signal
import subprocess
import sys
import tempfile

from x11session import XServer, missing_tools

SKIP = 77
FILE_NAME = "DatrovaPrefsDataFile"
TIMEOUT = 30


def run_once(program, display, config, runtime):
    """One run of the program: start, wait for its window, SIGTERM, wait for the end."""
    env = dict(os.environ)
    env.update(
        DISPLAY=display,
        QT_QPA_PLATFORM="xcb",
        XDG_CONFIG_HOME=config,
        XDG_RUNTIME_DIR=runtime,
        QT_ASSUME_STDERR_HAS_CONSOLE="1",
    )
    env.pop("WAYLAND_DISPLAY", None)
    proc = subprocess.Popen([program], env=env, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
    try:
        # Waits until a window of the process is mapped: the application has opened by then.
        subprocess.run(
            ["xdotool", "search", "--sync", "--onlyvisible", "--pid", str(proc.pid)],
            env=env,
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            timeout=TIMEOUT,
            check=True,
        )
    except (subprocess.TimeoutExpired, subprocess.CalledProcessError):
        proc.kill()
        out, err = proc.communicate()
        raise AssertionError("no window appeared; stderr:\n" + err.decode(errors="replace"))
    proc.send_signal(signal.SIGTERM)
    try:
        out, err = proc.communicate(timeout=TIMEOUT)
    except subprocess.TimeoutExpired:
        proc.kill()
        raise AssertionError("the program did not end after SIGTERM")
    err_text = err.decode(errors="replace")
    if proc.returncode != 0:
        raise AssertionError(f"exit code {proc.returncode}; stderr:\n{err_text}")
    if "unhandled exception" in err_text:
        raise AssertionError("stderr:\n" + err_text)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def check_round_trip(program, display, work, name, start_bytes):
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

    run_once(program, display, config, runtime)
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
    run_once(program, display, config, runtime)
    second = read(path)
    if os.stat(path).st_ino != inode:
        failures.append(f"{name}: the second run changed nothing but replaced the file")
    if second != first:
        failures.append(f"{name}: the file changed in a run:\n{first!r}\n{second!r}")
    leftovers = sorted(set(os.listdir(config)) - {FILE_NAME})
    if leftovers:
        failures.append(f"{name}: left in the folder: {leftovers}")
    return failures


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, start_file = sys.argv[1], sys.argv[2]
    missing = missing_tools()
    if missing:
        print("SKIPPED: " + " and ".join(missing) + " not installed (scripts/install-deps.sh installs them)")
        return SKIP
    server = XServer()
    display = server.display
    work = tempfile.mkdtemp(prefix="datrovix-e2e-")
    try:
        failures = []
        failures += check_round_trip(program, display, work, "from-file", read(start_file))
        failures += check_round_trip(program, display, work, "from-nothing", None)
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print("data file kept byte for byte across runs")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
