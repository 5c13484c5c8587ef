#!/usr/bin/env python3
"""Whether a run changed anything, judged once the windows stand where the screen, the scale and a real
window manager (openbox) put them, on a virtual X server. In each case an editor saves the data file
during the run (a new file renamed over it) and SIGTERM ends the program; the edit stays in every case.

  calendar-at-origin  the year calendar opens at the start at (0, 0), where its title bar would be off
                      the screen: a run that changed nothing, SIGTERM ends with 0
  calendar-far-left   the calendar opens at the start at (-3000, 120), off the screen: the same
  scale-1.5           QT_SCALE_FACTOR=1.5, where the window manager keeps the main window's size to its
                      resize steps, a device pixel less than asked: the same
  scale-2.5           the same at 2.5
  main-moved          the main window moved (xdotool windowmove) during the run: a change, SIGTERM ends
                      with 1

Usage: settled_places.py <datrovix executable> <case> <data file to start from>
"""

import contextlib
import os
import shutil
import subprocess
import sys

from program_life import bad_stderr
from user_sessions import QUIT_SECONDS
from x11session import FILE_NAME, Failure, Program, Skip, colourful, read, run_case, wait_for

# The main window's place and size in the data file, and where the calendar is stored. The window manager
# keeps a window's size to steps of the scale rounded, counted from its least size, in device pixels: at 1.5
# and 2.5 these widths end a device pixel or two short, which reads back as one pixel less.
MAIN = (20, 60, 500, 190)
WIDTH_AT_SCALE = {"1.5": 500, "2.5": 264}
CALENDAR = (100, 120)


def with_places(data, main, calendar, calendar_at_start):
    """A data file's bytes with the main window's place and size, the calendar's place and whether the
    calendar opens at the start."""
    lines = data.split(b"\n")
    x, y, width, height = (str(n).encode() for n in main)
    lines[2] = x + b"\t" + str(calendar[0]).encode()
    lines[3] = y + b"\t" + str(calendar[1]).encode()
    lines[4] = width
    lines[5] = height + b"\t" + lines[5].split(b"\t")[1]
    fields = lines[6].split(b"\t")
    fields[1] = b"1" if calendar_at_start else b"0"
    lines[6] = b"\t".join(fields)
    return b"\n".join(lines)


@contextlib.contextmanager
def window_manager(server, work):
    """openbox on the server, managing windows from the moment this returns."""
    if shutil.which("openbox") is None:
        raise Skip("openbox not installed (scripts/install-deps.sh installs it)")
    home = os.path.join(work, "openbox")
    os.makedirs(home)
    ready = os.path.join(home, "ready")
    env = {**os.environ, **server.environment, "HOME": home, "XDG_CONFIG_HOME": home, "XDG_CACHE_HOME": home}
    # The start-up command runs once openbox manages the screen.
    process = subprocess.Popen(["openbox", "--startup", "touch " + ready], env=env, stdout=subprocess.DEVNULL,
                               stderr=subprocess.DEVNULL)
    try:
        wait_for(lambda: os.path.exists(ready) or process.poll() is not None, "openbox to start")
        if process.poll() is not None:
            raise Failure(f"openbox ended with {process.returncode} at its start")
        yield
    finally:
        process.terminate()
        process.wait()


def light(rgb):
    return min(rgb) >= 0xD0


def drawn(run, window):
    """Waits until the program has drawn the window: most of it in the light colours of its lists and
    panels. It draws after the window's first exposure, which is when the window hands its place back."""
    x, y, width, height = run.geometry(window)

    def painted():
        run.check_running("while waiting for its windows to be drawn")
        screen = run.server.screen()
        points = [(x + i * width // 16, y + j * height // 16) for i in range(1, 16) for j in range(1, 16)]
        points = [p for p in points if 0 <= p[0] < screen.width and 0 <= p[1] < screen.height]
        return points and sum(light(screen.pixel(*p)) for p in points) * 2 > len(points)

    wait_for(painted, "the window to be drawn")


def moved_by_the_user(run, window):
    """Moves the window as the window manager does at the user's drag, then clicks the first row of the
    holiday list and waits for the row to show selected beside the pointer: X hands a client its events in
    order, so the program has taken the move by then."""
    x, y, _, _ = run.geometry(window)
    run.xdotool("windowmove", "--sync", window, x + 40, y + 30)
    run.click(window, 60, 40)
    pointer = dict(line.split("=") for line in run.xdotool("getmouselocation", "--shell").split())
    px, py = int(pointer["X"]), int(pointer["Y"])

    def selected():
        run.check_running("while waiting for the selected row")
        screen = run.server.screen()
        return sum(colourful(screen.pixel(px + dx, py)) for dx in range(20, 120, 10)) > 5

    wait_for(selected, "the clicked holiday row to show selected")


def case(server, program, work, start_file, name, calendar=None, scale=None, moved=False):
    config = os.path.join(work, name, "config")
    runtime = os.path.join(work, name, "runtime")
    os.makedirs(config)
    os.makedirs(runtime, mode=0o700)
    path = os.path.join(config, FILE_NAME)
    main_place = MAIN[:2] + (WIDTH_AT_SCALE[scale] if scale else MAIN[2], MAIN[3])
    start = with_places(read(start_file), main_place, calendar or CALENDAR, calendar is not None)
    with open(path, "wb") as f:
        f.write(start)
    failures = []
    with window_manager(server, work):
        run = Program(server, program, config, runtime, env={"QT_SCALE_FACTOR": scale} if scale else None)
        try:
            windows = 2 if calendar is not None else 1
            shown = wait_for(lambda: len(run.visible_windows()) == windows and run.visible_windows(),
                             f"{windows} windows of the program")
            for window in shown:
                drawn(run, window)
            if scale:
                width = run.geometry(shown[0])[2]
                print(f"main window {width} device pixels wide at scale {scale}")
                if round(width / float(scale)) == main_place[2]:
                    raise Failure(f"the window manager kept the width: {width} device pixels, which read "
                                  "back as asked, and the case shows nothing")
            if moved:
                moved_by_the_user(run, shown[0])
            edited = start + b"1\t1\t2001\tNeujahrskind\t*\n"
            with open(path + ".new", "wb") as f:
                f.write(edited)
            os.replace(path + ".new", path)
            run.terminate()
            code, _ = run.wait_end("SIGTERM", timeout=QUIT_SECONDS)
        finally:
            run.kill()
    failures += bad_stderr(run, "SIGTERM")
    want = 1 if moved else 0
    if code != want:
        failures.append(f"exit code {code} after SIGTERM, not {want}; stderr:\n{run.stderr()}")
    if read(path) != edited:
        failures.append("the file the editor saved during the run was replaced")
    return failures


CASES = {
    "calendar-at-origin": lambda *a: case(*a, "origin", calendar=(0, 0)),
    "calendar-far-left": lambda *a: case(*a, "far-left", calendar=(-3000, 120)),
    "scale-1.5": lambda *a: case(*a, "scale-1.5", scale="1.5"),
    "scale-2.5": lambda *a: case(*a, "scale-2.5", scale="2.5"),
    "main-moved": lambda *a: case(*a, "moved", moved=True),
}

if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, file_cases=CASES.keys()))
