#!/usr/bin/env python3
"""Installs the build into a temporary prefix (with a space in its name) the way a user does, with
`cmake --install`, and checks what a desktop sees of it.

  desktop-entry  The desktop entry passes desktop-file-validate (skipped where the tool is missing),
                 starts the installed program and names an icon that the icon theme has.
  program        The files lie where the desktop and the program look for them, and the installed
                 program starts under a virtual X server, shows the tile made from its icon as its
                 window icon, draws its row stamps from its own pictures, loads its own audio module
                 and writes nothing to stderr.
  damaged-pictures
                 The installed program, its program icon garbled and the row stamps of today's birthday
                 and dentist appointment cut short and emptied, still starts with its window and ends
                 with 0 at SIGTERM.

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
from x11session import (SKIP, Failure, Program, Skip, colourful, report, run_to_sigterm, wait_for,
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
# What the sanitizers write, beside the unhandled exception that run_to_sigterm looks for.
CRASH_SIGNS = ("ERROR: AddressSanitizer", "runtime error:")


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


def stamp_colours(screen, window):
    """The colourful pixels of the main window's entries list: only the row stamps have colour."""
    x, y, width, height = window
    green = red = 0
    for py in range(y, y + height):
        for px in range(x + width // 2, x + width):
            r, g, b = screen.pixel(px, py)
            if colourful((r, g, b)):
                green += g > r and g > b
                red += r > g and r > b
    return green, red


def window_icon_problems(icon):
    """What is wrong with a window's _NET_WM_ICON as the program sets it: the 128-pixel tile, today's day on
    its grey plate over the program icon (opaque below the plate, where a tile without its picture would
    be see-through)."""
    if len(icon) < 2 or icon[0] != 128 or icon[1] != 128 or len(icon) < 2 + 128 * 128:
        return [f"the window icon is not 128 x 128 pixels: {icon[:2]}"]

    def pixel(x, y):
        return icon[2 + y * 128 + x]

    problems = []
    if pixel(45, 32) != 0xFFC8C8C8:
        problems.append(f"the tile's plate is {pixel(45, 32):08x}, not grey")
    if pixel(20, 80) >> 24 != 0xFF:
        problems.append(f"the program icon is missing under the tile: {pixel(20, 80):08x} at (20, 80)")
    return problems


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
        return check(server, prefix, config, runtime)


def running_problems(server, prefix, config, runtime):
    failures = []
    run = Program(server, os.path.join(prefix, "bin", "datrovix"), config, runtime)
    try:
        main = run.window("^[0-9]", "the main window")
        geometry = run.geometry(main)
        try:
            icon = wait_for(lambda: window_property(server.display, int(main), "_NET_WM_ICON"),
                            "the main window's icon")
            failures += window_icon_problems(icon)
        except Failure as failure:
            failures.append(str(failure))

        def stamps():
            run.check_running("while waiting for the row stamps")
            green, red = stamp_colours(server.screen(), geometry)
            return (green, red) if green > 20 and red > 20 else None

        try:
            wait_for(stamps, "the clover and the red tooth in the entries list")
        except Failure as failure:
            failures.append(str(failure))
        try:
            module = wait_for(lambda: loaded_audio_module(run.pid), "the alert's audio module")
            expected = os.path.realpath(os.path.join(prefix, "lib", "datrovix", "datrovix_audio.so"))
            if os.path.realpath(module) != expected:
                failures.append(f"it loaded the audio module {module}, not its own")
        except Failure as failure:
            failures.append(str(failure))
        # What the audio backend says about a missing device comes soon after the alert.
        time.sleep(AFTER_ALERT)
        run.terminate()
        code, _ = run.wait_end("SIGTERM")
        if code != 0:
            failures.append(f"exit code {code}")
        if run.stderr():
            failures.append("it wrote to stderr:\n" + run.stderr())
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
    try:
        err = run_to_sigterm(server, os.path.join(prefix, "bin", "datrovix"), config, runtime)
    except Failure as failure:
        return [str(failure)]
    return [f"stderr:\n{err}"] if any(sign in err for sign in CRASH_SIGNS) else []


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
    except Skip as skip:
        print(f"SKIPPED: {skip}")
        return SKIP
    finally:
        shutil.rmtree(prefix, ignore_errors=True)
    return report(failures, f"installed: {check} as a desktop expects")


if __name__ == "__main__":
    sys.exit(main())
