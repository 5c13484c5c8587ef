#!/usr/bin/env python3
"""The program started beside a resources folder whose pictures are damaged: the program icon garbled, the
row stamps of today's birthday cut short and of today's dentist appointment emptied. It still starts,
shows its main window with today's entries, and ends with 0 at SIGTERM.

The program, its audio module and the built resources are copied into a folder of their own (the program
finds its resources beside its own folder), and only the copies are damaged.

Usage: damaged_pictures.py <datrovix executable> <case> <data file to take the settings from>
Cases: damaged-pictures
"""

import datetime
import os
import shutil
import sys

from quiet_run import data_file
from x11session import FILE_NAME, run_case, run_to_sigterm

# Read at start on a screen at ratio 1: the program icon (the window icon's tile) and the stamps of a
# 30th birthday and of a dentist appointment on today's rows. Each file damaged in its own way.
DAMAGES = {
    "DatrovaIcon.pic": lambda data: data[:64] + bytes(b ^ 0x5A for b in data[64:len(data) // 2])
    + data[len(data) // 2:],
    "Kleeblatt30.pic": lambda data: data[:len(data) // 2],
    "icon18RoterZahn.pic": lambda data: b"",
}
# What the sanitizers write, beside the unhandled exception that run_to_sigterm looks for.
CRASH_SIGNS = ("ERROR: AddressSanitizer", "runtime error:")


def copy_program(program, folder):
    """The program with its audio module and a copy of the built resources, laid out as in the build:
    bin/, lib/datrovix/ and Resources/ side by side. Returns the copied program."""
    build = os.path.dirname(os.path.dirname(os.path.realpath(program)))
    os.makedirs(os.path.join(folder, "bin"))
    copied = os.path.join(folder, "bin", os.path.basename(program))
    shutil.copy2(program, copied)
    shutil.copytree(os.path.join(build, "lib"), os.path.join(folder, "lib"))
    shutil.copytree(os.path.join(build, "Resources"), os.path.join(folder, "Resources"))
    return copied


def damage(resources):
    for name, change in DAMAGES.items():
        path = os.path.join(resources, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(change(data))


def case_damaged_pictures(server, program, work, start_file):
    config = os.path.join(work, "config")
    runtime = os.path.join(work, "runtime")
    os.makedirs(config)
    os.makedirs(runtime, mode=0o700)
    with open(os.path.join(config, FILE_NAME), "wb") as f:
        f.write(data_file(start_file, datetime.date.today(), calendar_at_start=False))
    copied = copy_program(program, os.path.join(work, "program"))
    damage(os.path.join(work, "program", "Resources"))

    err = run_to_sigterm(server, copied, config, runtime)
    return [f"stderr:\n{err}"] if any(sign in err for sign in CRASH_SIGNS) else []


CASES = {"damaged-pictures": case_damaged_pictures}


if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, ("damaged-pictures",)))
