#!/usr/bin/env python3
"""Installs the build into a temporary prefix (with a space in its name) the way a user does, with
`cmake --install`, and checks what a desktop sees of it.

  desktop-entry  The desktop entry passes desktop-file-validate (skipped where the tool is missing),
                 starts the installed program and names an icon that the icon theme has.
  program        The files lie where the desktop and the program look for them, and the installed
                 program starts under a virtual X server, shows the tile made from its icon as its
                 window icon, draws the stamps of today's two rows from its own pictures, loads its own
                 audio module, ends with 0 at SIGTERM and writes nothing to stderr.
  damaged-pictures
                 The installed program, its program icon garbled and the row stamps of today's birthday
                 and dentist appointment cut short and emptied, opens those three files and does without
                 them: its window icon is the tile without the program icon under it, today's two rows
                 show without the clover and the red tooth. It ends with 0 at SIGTERM, with no sign of a
                 crash on stderr.

Usage: installed_program.py <cmake> <build folder> <data file to take the settings from> <check>
"""

import datetime
import os
import shlex
import shutil
import struct
import subprocess
import sys
import tempfile
import time

from quiet_run import AFTER_ALERT, data_file, loaded_audio_module
from x11session import (SKIP, Failure, FolderWatch, Program, Skip, colourful, outlived, report, wait_for,
                        window_property, x_session)

ICON_SIZES = (16, 22, 24, 32, 48, 64, 128, 256)
# Read at start on a screen at ratio 1: the program icon (the window icon's tile) and the stamps of a
# 30th birthday and of a dentist appointment on today's rows. Each file damaged in its own way.
DAMAGES = {
    "DatrovaIcon.pic": lambda data: data[:64] + bytes(b ^ 0x5A for b in data[64:len(data) // 2])
    + data[len(data) // 2:],
    "Kleeblatt30.pic": lambda data: data[:len(data) // 2],
    "icon18RoterZahn.pic": lambda data: b"",
}
# What the program writes of an exception it did not handle, and what the sanitizers write. Anything else
# on stderr is allowed where the image library complains about a damaged picture.
CRASH_SIGNS = ("unhandled exception", "ERROR: AddressSanitizer", "runtime error:")
# The place of a row's stamp, at the left end of the entries list: 24 pixels across (the 18-pixel picture
# and its margin) and, about the middle of the row's line of text, the middle 16 of the row's 18 pixel
# rows: the outer two come close to the stamps of the neighbouring rows.
STAMP_WIDTH = 24
STAMP_HEIGHT = 16
# What the stamps of today's two rows show, the birthday's first, with the pictures whole and damaged:
# the row's name for the stamp and a test of its (green, red) pixel counts. Without its clover the 30th
# birthday gets the red star that stands for a birthday today, so only its green goes.
ROW_STAMPS = {
    True: (("the green clover on the birthday", lambda green, red: green > 20 and red > 20),
           ("the red tooth on the dentist appointment", lambda green, red: red > 20)),
    False: (("no clover green on the birthday", lambda green, red: green == 0),
            ("no stamp colour on the dentist appointment", lambda green, red: green == 0 and red == 0)),
}


def install(cmake, build, prefix):
    done = subprocess.run([cmake, "--install", build, "--prefix", prefix], capture_output=True, text=True)
    if done.returncode != 0:
        raise AssertionError("cmake --install failed:\n" + done.stdout + done.stderr)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def desktop_entry(path):
    entry = {}
    with open(path, encoding="utf-8") as f:
        for line in f:
            key, sep, value = line.rstrip("\n").partition("=")
            if sep and not key.startswith("#"):
                entry[key] = value
    return entry


def check_desktop_entry(prefix):
    failures = []
    path = os.path.join(prefix, "share", "applications", "datrovix.desktop")
    validate = shutil.which("desktop-file-validate")
    if validate is None:
        print("SKIPPED: desktop-file-validate not installed (scripts/install-deps.sh installs desktop-file-utils)")
        return None
    done = subprocess.run([validate, path], capture_output=True, text=True)
    if done.returncode != 0 or done.stdout.strip() or done.stderr.strip():
        failures.append(f"desktop-file-validate (exit code {done.returncode}):\n{done.stdout}{done.stderr}")
    entry = desktop_entry(path)
    # The Exec value unescaped as a string, then split into arguments as the desktop does.
    command = shlex.split(entry.get("Exec", "").replace("\\\\", "\\"))
    program = os.path.join(prefix, "bin", "datrovix")
    if command != [program]:
        failures.append(f"Exec {entry.get('Exec')!r} does not start {program!r}")
    icon = entry.get("Icon", "")
    for size in ICON_SIZES:
        if not os.path.isfile(os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps",
                                           icon + ".png")):
            failures.append(f"no {size}x{size} icon named {icon!r} in the hicolor theme")
    return failures


def check_layout(build, prefix):
    failures = []
    program = os.path.join(prefix, "bin", "datrovix")
    if not os.access(program, os.X_OK):
        failures.append("no executable bin/datrovix")
    if not os.path.isfile(os.path.join(prefix, "lib", "datrovix", "datrovix_audio.so")):
        failures.append("no audio module in lib/datrovix")
    built = sorted(os.listdir(os.path.join(build, "Resources")))
    installed_folder = os.path.join(prefix, "share", "datrovix", "Resources")
    installed = sorted(os.listdir(installed_folder)) if os.path.isdir(installed_folder) else []
    if installed != built or not any("@2x" in name for name in installed):
        failures.append(f"share/datrovix/Resources holds {installed}, the build made {built}")
    for size in ICON_SIZES:
        path = os.path.join(prefix, "share", "icons", "hicolor", f"{size}x{size}", "apps", "datrovix.png")
        if not os.path.isfile(path) or png_size(path) != (size, size):
            failures.append(f"no {size} x {size} PNG at {path}")
    return failures


def colour_counts(screen, left, top, right, bottom):
    """How many colourful pixels of the rectangle are mostly green and how many mostly red."""
    green = red = 0
    for py in range(top, bottom):
        for px in range(left, right):
            r, g, b = screen.pixel(px, py)
            if colourful((r, g, b)):
                green += g > r and g > b
                red += r > g and r > b
    return green, red


def entry_rows(screen, window):
    """The rows of the main window's entries list (its right half) as the lines of dark text right of the
    stamps, each as the screen rows from its first to its last inked one; the list's header line, the
    first, left out."""
    x, y, width, height = window
    lines = []
    for py in range(y, y + height):
        if any(max(screen.pixel(px, py)) < 96 for px in range(x + width // 2 + STAMP_WIDTH, x + width)):
            if lines and lines[-1][1] == py - 1:
                lines[-1][1] = py
            else:
                lines.append([py, py])
    return lines[1:]


def row_stamps(screen, window):
    """The (green, red) counts of the stamp place at the left of each row of the entries list."""
    x, _, width, _ = window
    stamps = []
    for top, bottom in entry_rows(screen, window):
        left, place = x + width // 2, (top + bottom) // 2 - STAMP_HEIGHT // 2 + 1
        stamps.append(colour_counts(screen, left, place, left + STAMP_WIDTH, place + STAMP_HEIGHT))
    return stamps


def window_icon_problems(icon, program_icon):
    """What is wrong with a window's _NET_WM_ICON as the program sets it: the 128-pixel tile, today's day on
    its grey plate in the top right corner, over the program icon (opaque below the plate) or, where the
    program has no program icon, over nothing (see-through wherever the plate is not)."""
    if len(icon) < 2 or icon[0] != 128 or icon[1] != 128 or len(icon) < 2 + 128 * 128:
        return [f"the window icon is not 128 x 128 pixels: {icon[:2]}"]

    def pixel(x, y):
        return icon[2 + y * 128 + x]

    problems = []
    if pixel(45, 32) != 0xFFC8C8C8:
        problems.append(f"the tile's plate is {pixel(45, 32):08x}, not grey")
    # Well inside the plate's coloured outline, where only the day has colour.
    if not any(colourful((pixel(x, y) >> 16 & 0xFF, pixel(x, y) >> 8 & 0xFF, pixel(x, y) & 0xFF))
               for y in range(8, 56) for x in range(48, 120)):
        problems.append("no day in colour on the tile's plate")
    if program_icon and pixel(20, 80) >> 24 != 0xFF:
        problems.append(f"the program icon is missing under the tile: {pixel(20, 80):08x} at (20, 80)")
    if not program_icon:
        # The plate and its outline cover x 40 to 127 and y 0 to 63; two pixels of room for smoothing.
        opaque = [(x, y) for y in range(128) for x in range(128) if (x < 38 or y > 65) and pixel(x, y) >> 24]
        if opaque:
            problems.append(f"{len(opaque)} pixels beside the plate are not see-through, the first "
                            f"{pixel(*opaque[0]):08x} at {opaque[0]}: a program icon under the tile")
    return problems


def pictures_shown_problems(run, window, whole):
    """What is wrong with the pictures the main window shows, with its pictures whole or damaged: the
    window icon (window_icon_problems) and the stamps of today's two rows (ROW_STAMPS). The rows
    themselves must show either way, so that a stamp missing from an empty list counts for nothing."""
    failures = []
    try:
        icon = wait_for(lambda: window_property(run.server.display, int(window), "_NET_WM_ICON"),
                        "the main window's icon")
        failures += window_icon_problems(icon, whole)
    except Failure as failure:
        failures.append(str(failure))

    geometry = run.geometry(window)
    expected = ROW_STAMPS[whole]
    seen = []

    def stamps():
        run.check_running("while waiting for today's rows")
        # Rows and their stamps are drawn together: once both rows show, so does every stamp they have.
        seen[:] = row_stamps(run.server.screen(), geometry)
        return len(seen) == len(expected) and all(test(*counts) for (_, test), counts in zip(expected, seen))

    try:
        wait_for(stamps, " and ".join(what for what, _ in expected))
    except Failure as failure:
        failures.append(f"{failure}; the list shows {len(seen)} rows, their stamps' (green, red) pixels: "
                        f"{seen}")
    return failures


class Opened(FolderWatch):
    """The names of the files in a folder that are opened from now on, through inotify."""

    IN_OPEN = 0x00000020

    def __init__(self, folder):
        super().__init__(folder, self.IN_OPEN)
        self.seen = set()

    def names(self):
        self.seen.update(name.decode() for _, name in self.events())
        return self.seen


def ending_problems(run, quiet):
    """SIGTERM: the run must end with 0 and write nothing to stderr, or, where it need not be quiet, no sign
    of a crash."""
    run.terminate()
    code, _ = run.wait_end("SIGTERM")
    failures = [f"exit code {code} after SIGTERM"] if code != 0 else []
    err = run.stderr()
    if err and (quiet or any(sign in err for sign in CRASH_SIGNS)):
        failures.append("it wrote to stderr:\n" + err)
    return failures


def on_desktop(settings_file, prefix, check):
    """check(server, prefix, config, runtime) under a virtual X server, with a fresh data file made from
    the settings (no year calendar at start)."""
    with x_session("datrovix-installed-") as (server, work):
        config = os.path.join(work, "config")
        runtime = os.path.join(work, "runtime")
        os.makedirs(config)
        os.makedirs(runtime, mode=0o700)
        with open(os.path.join(config, "DatrovaPrefsDataFile"), "wb") as f:
            f.write(data_file(settings_file, datetime.date.today(), calendar_at_start=False))
        try:
            failures = check(server, prefix, config, runtime)
        except Failure as failure:
            failures = [str(failure)]
    return failures + outlived(server)


def running_problems(server, prefix, config, runtime):
    failures = []
    run = Program(server, os.path.join(prefix, "bin", "datrovix"), config, runtime)
    try:
        main = run.window("^[0-9]", "the main window")
        failures += pictures_shown_problems(run, main, whole=True)
        try:
            module = wait_for(lambda: loaded_audio_module(run.pid), "the alert's audio module")
            expected = os.path.realpath(os.path.join(prefix, "lib", "datrovix", "datrovix_audio.so"))
            if os.path.realpath(module) != expected:
                failures.append(f"it loaded the audio module {module}, not its own")
        except Failure as failure:
            failures.append(str(failure))
        # What the audio backend says about a missing device comes soon after the alert.
        time.sleep(AFTER_ALERT)
        failures += ending_problems(run, quiet=True)
    finally:
        run.kill()
    return failures


def damaged_pictures_problems(server, prefix, config, runtime):
    resources = os.path.join(prefix, "share", "datrovix", "Resources")
    for name, change in DAMAGES.items():
        path = os.path.join(resources, name)
        with open(path, "rb") as f:
            data = f.read()
        with open(path, "wb") as f:
            f.write(change(data))
    failures = []
    opened = Opened(resources)
    run = Program(server, os.path.join(prefix, "bin", "datrovix"), config, runtime)
    try:
        main = run.window("^[0-9]", "the main window")
        failures += pictures_shown_problems(run, main, whole=False)
        # The window shows the rows and the tile: every picture of theirs has been asked for by now.
        unread = sorted(set(DAMAGES) - opened.names())
        if unread:
            failures.append(f"it did not open {', '.join(unread)}: the damage was not put to the test")
        failures += ending_problems(run, quiet=False)
    finally:
        run.kill()
        opened.close()
    return failures


def main():
    if len(sys.argv) != 5 or sys.argv[4] not in ("desktop-entry", "program", "damaged-pictures"):
        print(__doc__)
        return 2
    cmake, build, settings_file, check = sys.argv[1:]
    prefix = tempfile.mkdtemp(prefix="datrovix prefix ")
    try:
        install(cmake, build, prefix)
        if check == "desktop-entry":
            failures = check_desktop_entry(prefix)
        elif check == "damaged-pictures":
            failures = on_desktop(settings_file, prefix, damaged_pictures_problems)
        else:
            failures = check_layout(build, prefix)
            if not failures:
                failures += on_desktop(settings_file, prefix, running_problems)
        if failures is None:
            return SKIP
    except Failure as failure:
        failures = [str(failure)]
    except Skip as skip:
        print(f"SKIPPED: {skip}")
        return SKIP
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    return report(failures, f"installed: {check} as a desktop expects")


if __name__ == "__main__":
    sys.exit(main())
