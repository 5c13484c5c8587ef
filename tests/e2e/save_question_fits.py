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

What the question's text shows of the sentence around the paths is read in process (the message window's
and the data file messages' tests): X offers no way to read a label's text from outside.

Usage: save_question_fits.py <datrovix executable> <case> <data file to start from>
"""

import os
import shutil
import subprocess
import sys

from data_path import CHANGED, ended, said
from user_sessions import make_read_only, private_mounts, session_case
from x11session import (FILE_NAME, QUIT_WITHOUT_SAVING, SAVE_QUESTION, Skip, read, run_case,
                        without_calendar_at_start)

SCREEN = (1600, 1200)
LENGTH = 3300
BLANKS = "ein Ordner mit Leerzeichen "
# Names of 180 letters and more, with nothing a line may break at.
UNBROKEN = "Ordner" * 30


def long_folder(start, name):
    """`start` followed by names made of `name` and a number until the path has LENGTH characters."""
    path = start
    while len(path) < LENGTH:
        path += "/" + name + str(len(path))
    return path


def question_case(server, program, work, start_file, scale, name, read_only=False):
    if read_only:
        if shutil.which("mount") is None:
            raise Skip("mount is not installed")
        why = private_mounts()
        if why is not None:
            raise Skip(f"this machine does not let the test mount a file system ({why})")
    os.environ["QT_SCALE_FACTOR"] = scale
    with session_case(server, program, work, "fits") as (session, _, failures):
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
