#!/usr/bin/env python3
"""A user at the keyboard of the real program on a virtual X server: adds a birthday and a dentist
appointment through the menus, the entries window and the dentist dialog, and ends the program in the ways
a session ends. Each case checks the data file the program leaves.

Usage: user_sessions.py <datrovix executable> <case> <data file to start from>
(only the unwritable-folder cases start from the file; the others start from a fresh account)
Cases: restart, sigterm-entries-open, quit-in-dentist-dialog, sigterm-in-dentist-dialog,
       read-only-folder, full-folder
"""

import contextlib
import ctypes
import os
import shutil
import subprocess
import sys

from x11session import (DENTIST_DIALOG, ENTRIES_WINDOW, FILE_NAME, QUIT_WITHOUT_SAVING, SAVE_QUESTION, Program,
                        Replacements, Skip, check_well_formed, entry_lines, read, run_case,
                        without_calendar_at_start)

BIRTHDAY = ("14", "3", "1990", "Erika Muster")
BIRTHDAY_LINE = b"14\t3\t1990\tErika Muster\t*"
DENTIST = ("21", "9", "2031", "9", "30")
DENTIST_LINE = b"21\t9\t2031\t9:30 Uhr Zahnarzttermin (00815)-2\tz"
# Quitting writes one file and ends; this is far above what even the sanitizer build needs.
QUIT_SECONDS = 20


class Session:
    def __init__(self, server, program, work, name, command=None):
        self.config = os.path.join(work, name, "config")
        self.runtime = os.path.join(work, name, "runtime")
        os.makedirs(self.config, exist_ok=True)
        os.makedirs(self.runtime, mode=0o700, exist_ok=True)
        self.path = os.path.join(self.config, FILE_NAME)
        self.server, self.program, self.command = server, program, command
        # A command the program runs beneath (a tracer), or None.
        self.wrapper = None
        self.run = None
        self.runs = []

    def launch(self, preexec_fn=None):
        """A start of the program on the session's folders, not waited for; `kill` ends it if it runs."""
        run = Program(self.server, self.program, self.config, self.runtime, self.command, preexec_fn,
                      wrapper=self.wrapper)
        self.runs.append(run)
        return run

    def start(self, preexec_fn=None):
        self.run = self.launch(preexec_fn)
        self.main = self.run.window(None, "the main window")
        return self.run

    def open_entries(self):
        """File > Geburtstage einfügen... by its key; waits for the window and its toolbar."""
        self.run.keys(self.main, "ctrl+n")
        self.entries = self.run.window(ENTRIES_WINDOW)
        self.run.find_toolbar(self.entries)
        return self.entries

    def add_birthday(self, commit=True):
        """The toolbar's new birthday row, its cells typed one after the other (Tab goes to the next cell).
        Without commit the name is left in the open cell editor."""
        run = self.run
        run.toolbar_click(0)
        run.keys(self.entries, "F2")
        day, month, year, name = BIRTHDAY
        for text in (day, month, year):
            run.type(self.entries, text)
            run.keys(self.entries, "Tab")
        run.type(self.entries, name)
        if commit:
            run.keys(self.entries, "Return")

    def open_dentist_dialog(self):
        self.run.toolbar_click(1)
        self.dialog = self.run.window(DENTIST_DIALOG)
        return self.dialog

    def fill_dentist_dialog(self):
        """Day, month, year, (the next-year button), hour, minute in the dialog's tab order."""
        run, dialog = self.run, self.dialog
        day, month, year, hour, minute = DENTIST
        run.type(dialog, day)
        run.keys(dialog, "Tab")
        run.type(dialog, month)
        run.keys(dialog, "Tab")
        run.type(dialog, year)  # the field's text is selected on entry: replaced
        run.keys(dialog, "Tab", "Tab")
        run.type(dialog, hour)
        run.keys(dialog, "Tab")
        run.type(dialog, minute)

    def add_dentist(self):
        """The dentist dialog filled and entered with Return (its default button); waits for it to go."""
        self.open_dentist_dialog()
        self.fill_dentist_dialog()
        self.run.keys(self.dialog, "Return")
        self.run.gone(self.dialog, "the dentist dialog")

    def end(self, how, window):
        """Ends the program with Ctrl+Q in the window or with SIGTERM; checks that it ends at once and
        cleanly."""
        if how == "ctrl+q":
            self.run.keys(window, "ctrl+q")
        else:
            self.run.terminate()
        code, seconds = self.run.wait_end(how)
        failures = []
        if code != 0:
            failures.append(f"exit code {code} after {how}")
        if seconds > QUIT_SECONDS:
            failures.append(f"the program took {seconds:.1f} s to end after {how}")
        err = self.run.stderr()
        if "unhandled exception" in err or "ERROR: AddressSanitizer" in err or "runtime error:" in err:
            failures.append(f"stderr after {how}:\n{err}")
        return failures

    def kill(self):
        for run in self.runs:
            run.kill()


@contextlib.contextmanager
def session_case(server, program, work, name):
    """What a case works with: a session in a folder of its own, the data file's replacements counted from
    before its first start, and the list of the failures it finds. However the case ends, every program
    it started is killed."""
    session = Session(server, program, work, name)
    watch = Replacements(session.config, FILE_NAME)
    try:
        yield session, watch, []
    finally:
        session.kill()
        watch.close()


def expect_entries(data, want, label):
    failures = [f"{label}: {problem}" for problem in check_well_formed(data)]
    got = entry_lines(data)
    if got != want:
        failures.append(f"{label}: entry lines\n  want {want!r}\n  got  {got!r}")
    return failures


def expect_one_write(watch, label):
    count = watch.total()
    return [] if count == 1 else [f"{label}: the data file was written {count} times, not once"]


# ---------------------------------------------------------------------------------------------------
# Cases


def case_restart(server, program, work):
    """A fresh account adds a birthday and a dentist appointment, quits with Ctrl+Q; the next start's
    entries window holds both (it hands its rows back at the quit: rows it had not shown would be lost)
    and the file comes back unchanged."""
    with session_case(server, program, work, "restart") as (session, watch, failures):
        session.start()
        session.open_entries()
        session.add_birthday()
        session.add_dentist()
        failures += session.end("ctrl+q", session.entries)
        failures += expect_one_write(watch, "first run")
        first = read(session.path)
        failures += expect_entries(first, [BIRTHDAY_LINE, DENTIST_LINE], "after the first run")

        session.start()
        session.open_entries()
        failures += session.end("ctrl+q", session.entries)
        if watch.total() != 1:
            failures.append(f"the data file was written {watch.total()} times in two runs; the second "
                            "changed nothing")
        second = read(session.path)
        failures += expect_entries(second, [BIRTHDAY_LINE, DENTIST_LINE], "after the second run")
        if second != first:
            failures.append(f"the second run changed the file:\n{first!r}\n{second!r}")
        return failures


def case_sigterm_entries_open(server, program, work):
    """SIGTERM while the entries window is open, with a name still in its cell editor: every row is
    saved, the one being edited with the text typed so far."""
    with session_case(server, program, work, "sigterm-entries") as (session, watch, failures):
        session.start()
        session.open_entries()
        session.add_birthday()
        session.add_dentist()
        session.add_birthday(commit=False)
        session.run.settle()
        if not session.run.visible_windows(ENTRIES_WINDOW):
            failures.append("the entries window is not open at the SIGTERM")
        failures += session.end("SIGTERM", None)
        failures += expect_one_write(watch, "SIGTERM")
        failures += expect_entries(read(session.path), [BIRTHDAY_LINE, DENTIST_LINE, BIRTHDAY_LINE],
                                   "after SIGTERM")
        return failures


def in_dentist_dialog(server, program, work, how):
    """The program ends while the dentist dialog is up with some fields typed: the rows entered before
    are saved, the dialog's half-typed appointment is not, the file is written once and whole."""
    with session_case(server, program, work, "dialog-" + how.replace("+", "")) as (session, watch, failures):
        session.start()
        session.open_entries()
        session.add_birthday()
        session.add_dentist()
        dialog = session.open_dentist_dialog()
        session.fill_dentist_dialog()
        failures += session.end(how, dialog)
        failures += expect_one_write(watch, how + " in the dialog")
        failures += expect_entries(read(session.path), [BIRTHDAY_LINE, DENTIST_LINE],
                                   how + " in the dentist dialog")
        return failures


def case_quit_in_dentist_dialog(server, program, work):
    return in_dentist_dialog(server, program, work, "ctrl+q")


def case_sigterm_in_dentist_dialog(server, program, work):
    return in_dentist_dialog(server, program, work, "SIGTERM")


# --- The data file's folder cannot take the new file. Permissions do not stop root's write, so the folder
# becomes a read-only mount, or a small file system that is full, in a mount namespace of this test's own;
# where the test may not mount (as a user who is not root), it says so and skips.

CLONE_NEWNS = 0x00020000


def private_mounts():
    """Moves this process (and what it starts) into a mount namespace of its own; None or why not."""
    libc = ctypes.CDLL(None, use_errno=True)
    if libc.unshare(CLONE_NEWNS) != 0:
        return "unshare(CLONE_NEWNS): " + os.strerror(ctypes.get_errno())
    # Mounts made from here on must not reach the machine's own namespace.
    done = subprocess.run(["mount", "--make-rprivate", "/"], capture_output=True, text=True)
    if done.returncode != 0:
        return "mount --make-rprivate /: " + done.stderr.strip()
    return None


def mount(*args):
    done = subprocess.run(["mount", *args], capture_output=True, text=True)
    return None if done.returncode == 0 else f"mount {' '.join(args)}: {done.stderr.strip()}"


def make_read_only(folder):
    return mount("--bind", folder, folder) or mount("-o", "remount,bind,ro", folder)


def make_full(folder):
    """A 64 KiB file system on the folder, filled up after the data file is in."""
    return mount("-t", "tmpfs", "-o", "size=64k,mode=0700", "tmpfs", folder)


def fill(folder):
    fd = os.open(os.path.join(folder, "filler"), os.O_WRONLY | os.O_CREAT | os.O_TRUNC, 0o600)
    try:
        while os.write(fd, b"\0" * 4096) > 0:
            pass
    except OSError:
        pass  # full
    finally:
        os.close(fd)


def unwritable_folder(server, program, work, start_file, kind):
    """The user adds a birthday and quits; the folder refuses the new file, and the program asks what to
    do. The old file stays byte for byte and no temporary file is left. The read-only folder stays so,
    and Quit Without Saving ends the program with 1; the full folder gets room, and Try Again saves the
    birthday and ends with 0."""
    if shutil.which("mount") is None:
        raise Skip("mount is not installed")
    why = private_mounts()
    if why is not None:
        raise Skip(f"this machine does not let the test mount a file system ({why})")
    with session_case(server, program, work, kind) as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        if kind == "full-folder":
            why = make_full(session.config)
            if why is not None:
                raise Skip(f"cannot mount a small tmpfs ({why})")
        with open(session.path, "wb") as f:
            f.write(old)
        before = set(os.listdir(session.config))
        if kind == "full-folder":
            fill(session.config)
            before = set(os.listdir(session.config))
        else:
            why = make_read_only(session.config)
            if why is not None:
                raise Skip(f"cannot make a read-only mount ({why})")

        session.start()
        session.open_entries()
        session.add_birthday()
        session.run.keys(session.entries, "ctrl+q")
        question = session.run.window(SAVE_QUESTION, "the question about the failed save")
        if read(session.path) != old:
            failures.append(f"{kind}: the old data file changed before the answer")
        if kind == "full-folder":
            os.remove(os.path.join(session.config, "filler"))
            before.discard("filler")
            session.run.keys(question, "Return")
            want_code = 0
        else:
            session.run.keys(question, QUIT_WITHOUT_SAVING)
            want_code = 1
        code, seconds = session.run.wait_end("the answer")
        if code != want_code:
            failures.append(f"{kind}: exit code {code}, not {want_code}; stderr:\n{session.run.stderr()}")
        if seconds > QUIT_SECONDS:
            failures.append(f"{kind}: the program took {seconds:.1f} s to end after the answer")
        data = read(session.path)
        if kind == "full-folder":
            failures += expect_entries(data, old.split(b"\n")[42:-1] + [BIRTHDAY_LINE], kind)
        elif data != old:
            failures.append(f"{kind}: the old data file changed")
        left = sorted(set(os.listdir(session.config)) - before - {FILE_NAME + ".lock"})
        if left:
            failures.append(f"{kind}: left in the folder: {left}")
        if FILE_NAME not in session.run.stderr():
            failures.append(f"{kind}: the program did not say that the file could not be written; stderr:\n"
                            + session.run.stderr())
        return failures


def case_read_only_folder(server, program, work, start_file):
    return unwritable_folder(server, program, work, start_file, "read-only-folder")


def case_full_folder(server, program, work, start_file):
    return unwritable_folder(server, program, work, start_file, "full-folder")


CASES = {
    "restart": case_restart,
    "sigterm-entries-open": case_sigterm_entries_open,
    "quit-in-dentist-dialog": case_quit_in_dentist_dialog,
    "sigterm-in-dentist-dialog": case_sigterm_in_dentist_dialog,
    "read-only-folder": case_read_only_folder,
    "full-folder": case_full_folder,
}


def unmount(work, case):
    # Mounts of this test's namespace go with it; unmount first so that the folder can be removed.
    subprocess.run(["umount", "-R", os.path.join(work, case, "config")], capture_output=True)


if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, ("read-only-folder", "full-folder"), unmount))
