#!/usr/bin/env python3
"""Runs the real program as a desktop session starts it, but on the offscreen platform, from a data file
with entries due today (the alert sounds, and on a machine without an audio device there is nothing
to play it on) and the year calendar opening at start; then ends it with SIGTERM. A normal run writes
nothing to stderr. XDG_RUNTIME_DIR is a private folder, as a desktop session sets it.

Usage: quiet_run.py <datrovix executable> <data file to take the settings from>
"""

import datetime
import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time

FILE_NAME = "DatrovaPrefsDataFile"
TIMEOUT = 60
POLL = 0.05
# How long the run is watched after the alert reached the audio output: what the audio backend says
# about a missing device comes within this time.
AFTER_ALERT = 2.0


def data_file(settings_file, today, calendar_at_start=True):
    """The settings and holiday lines of the given file, the year calendar opening at start or not, a
    birthday (the 30th) and a dentist appointment due today."""
    with open(settings_file, "rb") as f:
        lines = f.read().split(b"\n")[:42]
    fields = lines[6].split(b"\t")  # language, calendar at start, comment
    lines[6] = b"\t".join([fields[0], b"1" if calendar_at_start else b"0"] + fields[2:])
    entries = [f"{today.day}\t{today.month}\t{today.year - 30}\tHeute\t*",
               f"{today.day}\t{today.month}\t{today.year}\tZahnarzt\tz"]
    return b"\n".join(lines + [e.encode() for e in entries]) + b"\n"


def loaded_audio_module(pid):
    """The path of the audio module the process has loaded (it does so for the first alert), or None."""
    try:
        with open(f"/proc/{pid}/maps") as f:
            for line in f:
                if "datrovix_audio" in line:
                    return line.split(None, 5)[5].strip()
    except OSError:
        pass
    return None


def main():
    if len(sys.argv) != 3:
        print(__doc__)
        return 2
    program, settings_file = sys.argv[1], sys.argv[2]
    work = tempfile.mkdtemp(prefix="datrovix-quiet-")
    try:
        config = os.path.join(work, "config")
        runtime = os.path.join(work, "runtime")
        os.makedirs(config)
        os.makedirs(runtime, mode=0o700)
        with open(os.path.join(config, FILE_NAME), "wb") as f:
            f.write(data_file(settings_file, datetime.date.today()))

        env = dict(os.environ)
        for name in ("DISPLAY", "WAYLAND_DISPLAY", "QT_LOGGING_RULES", "QT_DEBUG_PLUGINS"):
            env.pop(name, None)
        env.update(QT_QPA_PLATFORM="offscreen", XDG_CONFIG_HOME=config, XDG_RUNTIME_DIR=runtime)
        stderr = tempfile.TemporaryFile()
        process = subprocess.Popen([program], env=env, stdout=subprocess.DEVNULL, stderr=stderr)
        try:
            end = time.monotonic() + TIMEOUT
            while not loaded_audio_module(process.pid):
                if process.poll() is not None:
                    break
                if time.monotonic() > end:
                    print("FAIL: the alert did not reach the audio output within", TIMEOUT, "s")
                    return 1
                time.sleep(POLL)
            end = time.monotonic() + AFTER_ALERT
            while process.poll() is None and time.monotonic() < end:
                time.sleep(POLL)
            if process.poll() is not None:
                print(f"FAIL: the program ended by itself (exit code {process.returncode})")
                return 1
            process.send_signal(signal.SIGTERM)
            code = process.wait(timeout=TIMEOUT)
        finally:
            if process.poll() is None:
                process.kill()
                process.wait()
        stderr.seek(0)
        text = stderr.read().decode(errors="replace")
        failures = []
        if code != 0:
            failures.append(f"exit code {code}")
        if text:
            failures.append("it wrote to stderr:\n" + text)
        for failure in failures:
            print("FAIL: " + failure)
        if not failures:
            print("nothing on stderr in a run with an alert and the calendar")
        return 1 if failures else 0
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    sys.exit(main())
