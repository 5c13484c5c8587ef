#!/usr/bin/env python3
"""The question about a failed save, drawn large and naming long paths, on a virtual X server of
1600 x 1200 in German (the language of a new account). The main window is moved into the screen's lower
right corner, an editor saves the data file during the run (a new file renamed over it), then Ctrl+Q asks:
the question must lie within the screen, and stderr names the file and the reason; Quit Without Saving then
ends with 1 and leaves the editor's file as it was.

  short-at-2.5     a short path at a scale of 2.5 (640 x 480 to the program)
  short-at-3       a short path at a scale of 3
  blanks-at-2      a path of 3,300 characters, its names with blanks, at a scale of 2
  unbroken-at-2    a path of 3,300 characters without blanks, at a scale of 2
  two-paths-at-2   no editor: the 3,300-character folder of the data file cannot take the new file (a
                   read-only mount), and the question names the file and the folder, at a scale of 2

The question's texts are read as a screen reader reads them: the session's bus leads the program to an
accessibility bus, and the texts of the question's labels are asked for there (gdbus).
The message must say the whole reason and the words between the paths, and name each path by its start and
the file by its name.

Usage: save_question_fits.py <datrovix executable> <case> <data file to start from>
"""

import ast
import contextlib
import os
import re
import shutil
import subprocess
import sys

from data_path import CHANGED, ended, said
from user_sessions import make_read_only, private_mounts, session_case
from x11session import (FILE_NAME, QUIT_WITHOUT_SAVING, SAVE_QUESTION, TIMEOUT, Failure, Skip, read, run_case,
                        wait_for, without_calendar_at_start)

SCREEN = (1600, 1200)
LENGTH = 3300
BLANKS = "ein Ordner mit Leerzeichen "
REASON = CHANGED + ", daher wird sie nicht ersetzt"
# Names of 180 letters and more, with nothing a line may break at.
UNBROKEN = "Ordner" * 30


def long_folder(start, name):
    """`start` followed by names made of `name` and a number until the path has LENGTH characters."""
    path = start
    while len(path) < LENGTH:
        path += "/" + name + str(len(path))
    return path


@contextlib.contextmanager
def accessibility_bus(server):
    """The session's bus leads the programs started within to an accessibility bus; yields that bus's
    address. Every program started within exposes its windows there."""
    if shutil.which("gdbus") is None:
        raise Skip("gdbus not installed (scripts/install-deps.sh installs it)")
    # Asked for before the program starts, the accessibility bus is there when the program looks for it.
    try:
        answer = gdbus(server.bus.address, "org.a11y.Bus", "/org/a11y/bus", "org.a11y.Bus.GetAddress")
    except Failure as failure:
        raise Skip(f"no accessibility bus (scripts/install-deps.sh installs at-spi2-core): {failure}")
    server.environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"] = "1"
    try:
        yield ast.literal_eval(answer)[0]
    finally:
        del server.environment["QT_LINUX_ACCESSIBILITY_ALWAYS_ON"]


def gdbus(address, destination, path, method, *args):
    """The answer of one D-Bus call on the bus at `address`, as gdbus prints it."""
    done = subprocess.run(["gdbus", "call", "--address", address, "--dest", destination, "--object-path", path,
                           "--method", method, *args], capture_output=True, text=True, timeout=TIMEOUT)
    if done.returncode != 0:
        raise Failure(f"gdbus {method} on {destination} {path}: {done.stderr.strip()}")
    return done.stdout.strip()


def shown_texts(address, pid, title):
    """The texts of the window titled `title` of the program `pid`, as a screen reader reads them: the names
    of the window's accessible objects, its labels' texts among them."""
    def call(name, path, method, *args):
        return gdbus(address, name, path, method, *args)

    def name_of(owner, path):
        answer = call(owner, path, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible", "Name")
        return ast.literal_eval(answer[len("(<"):-len(">,)")])

    def children(owner, path):
        # One at a time: the list of all children leaves out a window whose parent is another window.
        count = call(owner, path, "org.freedesktop.DBus.Properties.Get", "org.a11y.atspi.Accessible",
                     "ChildCount")
        return [re.search(r"objectpath '([^']+)'",
                          call(owner, path, "org.a11y.atspi.Accessible.GetChildAtIndex", str(i))).group(1)
                for i in range(int(count.strip("(<>,)")))]

    def owner():
        def bus(method, *args):
            return call("org.freedesktop.DBus", "/org/freedesktop/DBus", f"org.freedesktop.DBus.{method}",
                        *args)

        for name in ast.literal_eval(bus("ListNames"))[0]:
            if name.startswith(":"):
                with contextlib.suppress(Failure):
                    answer = bus("GetConnectionUnixProcessID", name)
                    if re.search(rf"\b{pid}\b", answer):
                        return name
        return None

    program = wait_for(owner, "the program on the accessibility bus")

    def window():
        found = [path for path in children(program, "/org/a11y/atspi/accessible/root")
                 if name_of(program, path) == title]
        return found[0] if found else None

    texts, waiting = [], [wait_for(window, f"the window {title!r} on the accessibility bus")]
    while waiting:
        path = waiting.pop()
        texts.append(name_of(program, path))
        waiting += children(program, path)
    return texts


def question_case(server, program, work, start_file, scale, name, read_only=False):
    if read_only:
        if shutil.which("mount") is None:
            raise Skip("mount is not installed")
        why = private_mounts()
        if why is not None:
            raise Skip(f"this machine does not let the test mount a file system ({why})")
    os.environ["QT_SCALE_FACTOR"] = scale
    with accessibility_bus(server) as address, \
            session_case(server, program, work, "fits") as (session, _, failures):
        if name is not None:
            session.config = long_folder(session.config, name)
            session.path = os.path.join(session.config, FILE_NAME)
            os.makedirs(session.config, mode=0o700)
        # The settings alone: the program writes its holidays after them, so the quit must write.
        old = without_calendar_at_start(b"\n".join(read(start_file).split(b"\n")[:7]) + b"\n")
        with open(session.path, "wb") as f:
            f.write(old)
        if read_only:
            why = make_read_only(session.config)
            if why is not None:
                raise Skip(f"cannot make a read-only mount ({why})")
        session.start()
        session.run.xdotool("windowmove", "--sync", session.main, SCREEN[0] - 300, SCREEN[1] - 200)
        kept = old
        if not read_only:
            kept = old + b"1\t1\t2001\tNeujahrskind\t*\n"
            with open(session.path + ".new", "wb") as f:
                f.write(kept)
            os.replace(session.path + ".new", session.path)
        session.run.keys(session.main, "ctrl+q")
        question = session.run.window(SAVE_QUESTION, "the question about the failed save")
        x, y, width, height = session.run.geometry(question)
        print(f"the question lies at {x},{y}, {width} x {height}")
        if x < 0 or y < 0 or x + width > SCREEN[0] or y + height > SCREEN[1]:
            failures.append(f"the question ({width} x {height} at {x},{y}) is not within the screen")
        shown = "\n".join(shown_texts(address, session.run.pid, SAVE_QUESTION.strip("^$")))
        words = [f"Die Datendatei \u201e{session.path[:20]}",
                 f"/{FILE_NAME}\u201c kann nicht geschrieben werden: "]
        if read_only:
            words += [f": in den Ordner \u201e{session.config[:20]}",
                      "\u201c kann nicht geschrieben werden (", ")."]
        else:
            words.append(f": {REASON}.")
        failures += [f"the question does not say {part!r}; it says:\n{shown}" for part in words
                     if part not in shown]
        session.run.keys(question, QUIT_WITHOUT_SAVING)
        ended(session.run, "Quit Without Saving", 1, failures)
        if read_only:
            failures += said(session.run, session.path, f"\u201e{session.config}\u201c")
        else:
            failures += said(session.run, session.path, CHANGED)
        if read(session.path) != kept:
            failures.append("the data file changed")
        return failures


CASES = {
    "short-at-2.5": lambda *a: question_case(*a, "2.5", None),
    "short-at-3": lambda *a: question_case(*a, "3", None),
    "blanks-at-2": lambda *a: question_case(*a, "2", BLANKS),
    "unbroken-at-2": lambda *a: question_case(*a, "2", UNBROKEN),
    "two-paths-at-2": lambda *a: question_case(*a, "2", BLANKS, read_only=True),
}


def unmount(work, case):
    # Mounts of this test's namespace go with it; unmount first so that the folder can be removed.
    if case == "two-paths-at-2":
        folder = long_folder(os.path.join(work, "fits", "config"), BLANKS)
        subprocess.run(["umount", folder], capture_output=True)


if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, tuple(CASES), unmount, size=f"{SCREEN[0]}x{SCREEN[1]}"))
