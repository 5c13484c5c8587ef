#!/usr/bin/env python3
"""The last steps of the quit's save, with the system's answers changed under the real program (strace's
fault injection), on a virtual X server, in German (the language of the worked example). Every run moved
the main window, so that its quit has something to write.

  flush-eio-sigterm     fsync refuses with EIO at the quit: SIGTERM ends with 1, stderr names the file and
                        the German reason, the old file stays byte for byte and nothing else is left in
                        the folder
  flush-edquot-sigterm  the same with EDQUOT, a full quota that a network file system reports only at the
                        flush
  flush-eio-try-again   fsync refuses with EIO once: Ctrl+Q asks, the question (read as a screen reader
                        reads it) gives the reason in German, and until the answer the old file stays and
                        no temporary file is left; Try Again saves the move and ends with 0
  held-exchange         the call that puts the new file in place held 3 s, and an editor saves the data
                        file meanwhile (a new file renamed over it): SIGTERM ends with 1, stderr says
                        another program changed it, the editor's file stays byte for byte
  held-noreplace        no data file at the start; one appears while the call is held: SIGTERM ends with
                        1, stderr says a file appeared, that file stays byte for byte
  held-link             the same where renameat2 is refused with EINVAL, so that the link which stands in
                        for it is the call held
  no-renameat2-replace  renameat2 refused with EINVAL (a file system that offers neither step): SIGTERM
                        ends with 0, the file holds the move and keeps its mode
  no-renameat2-new      the same with no data file at the start: the file is made, for the user alone
  renameat2-eperm-replace, renameat2-eperm-new
                        the same with renameat2 refused with EPERM, as a sandbox's filter that does not
                        know the call refuses it
  folder-flushed-replace
                        SIGTERM ends with 0, and the folder is flushed once the new file is in place: the
                        file's fsync, the renameat2 that puts it at the data path, then the folder's fsync
  folder-flushed-new    the same with no data file at the start
  folder-flush-eio-sigterm
                        the folder's flush refused with EIO: SIGTERM ends with 1, stderr says the new file
                        is at the path but the disk has not confirmed it, and nothing says the previous
                        file is kept; the file holds the move
  deleted-while-held    the exchange held 3 s and the data file deleted meanwhile: the new file goes where
                        nothing is now, SIGTERM ends with 0 and the file holds the move

The calls held are every call that can put a file at the data path (renameat2, link and rename; the
start's own rename of its socket is held too), so that a save which put its file there without the check
would be held as well and show the loss. The editor saves once the log shows the call that puts the
program's temporary file at the data path begun and not returned, that is after the program's last look.

A machine where strace is missing or cannot trace (no ptrace, no fault injection) skips the cases.

Usage: save_last_steps.py <datrovix executable> <case> <data file to start from>
"""

import os
import re
import shutil
import stat
import subprocess
import sys

from data_path import APPEARED, CHANGED, KEPT, MOVED_TO, ask, ended, main_place, move_main, not_said, said
from save_question_fits import accessibility_bus, shown_texts
from user_sessions import session_case
from x11session import (FILE_NAME, SAVE_QUESTION, TIMEOUT, Skip, entry_lines, read, run_case, wait_for,
                        without_calendar_at_start)

LOCK_NAME = FILE_NAME + ".lock"
# The writer's temporary file: the data file's name and six characters the system picks.
TEMPORARY = re.compile(re.escape(FILE_NAME) + r"\.[A-Za-z0-9]{6}")
# The system's reasons as the program words them in German, and the C locale's words it must not show.
REASONS = {"EIO": ("Ein-/Ausgabefehler", "Input/output error"),
           "EDQUOT": ("Festplattenkontingent \u00fcberschritten", "Disk quota exceeded")}
# -f: the program's threads too; seccomp: the program stops only at the calls traced, so that it runs at
# its own pace; -qq and no signals: the log holds the calls alone.
TRACING = ["-f", "--seccomp-bpf", "-qq", "-e", "signal=none"]
PUT_IN_PLACE = ("renameat2", "link", "rename")
HOLD = "delay_enter=3000000"  # 3 s


def check_tracer(work):
    """Skip unless strace can make a system call fail in a program it starts here."""
    if shutil.which("strace") is None:
        raise Skip("strace is not installed (scripts/install-deps.sh installs it)")
    probe = os.path.join(work, "probe")
    script = "import os, sys; os.fsync(os.open(sys.argv[1], os.O_CREAT | os.O_WRONLY, 0o600))"
    done = subprocess.run(["strace", *TRACING, "-o", os.devnull, "-e", "trace=fsync", "-e",
                           "inject=fsync:error=EIO", "--", sys.executable, "-c", script, probe],
                          capture_output=True, text=True, timeout=TIMEOUT)
    if "[Errno 5]" not in done.stderr:
        raise Skip("strace cannot trace here or change what a call returns (ptrace refused?): "
                   + done.stderr.strip()[-500:])


def traced(session, log, *options):
    """The session's next start runs beneath strace with `options`, its log in `log`."""
    session.wrapper = ["strace", *TRACING, "-o", log, *options, "--"]


def calls(log, name):
    """The log's lines of the system call `name`."""
    with open(log, errors="replace") as f:
        return [line.rstrip("\n") for line in f if re.match(rf"\d+\s+{name}\(", line)]


# With -y, strace names the folder a descriptor stands for: AT_FDCWD</folder>.
PUTTING = re.compile(rf'\d+\s+({"|".join(PUT_IN_PLACE)})\((?:AT_FDCWD(?:<[^>]*>)?, )?"([^"]*)", '
                     rf'(?:AT_FDCWD(?:<[^>]*>)?, )?"([^"]*)"(.*)')


def put_in_place(session, log):
    """The log's calls that put a file at the data path, in their order: (the call, the file's name, the
    rest of the line: the flags and the result, no result while the call is held). The path is the one
    the program names, its folders' links resolved."""
    target = os.path.join(os.path.realpath(session.config), FILE_NAME)
    with open(log, errors="replace") as f:
        found = [PUTTING.match(line.rstrip("\n")) for line in f]
    return [(m.group(1), m.group(2), m.group(4)) for m in found if m and m.group(3) == target]


def left_over(session):
    """What is in the data file's folder besides the data file and the lock file."""
    return sorted(set(os.listdir(session.config)) - {FILE_NAME, LOCK_NAME})


def holds_the_move(data):
    """Failures unless the data file keeps the main window where the test moved it: its left where the
    window was put, its top at or below, since the menu bar above the content is part of the window."""
    left, top = main_place(data)
    if left != MOVED_TO[0] or top < MOVED_TO[1]:
        return [f"the data file keeps the main window at {left},{top}, not where it was moved to, "
                f"{MOVED_TO[0]},{MOVED_TO[1]} and the menu bar"]
    return []


def start_with(session, data, mode=0o600):
    with open(session.path, "wb") as f:
        f.write(data)
    os.chmod(session.path, mode)
    return os.stat(session.path)


def kept_as_it_was(session, data, before, label):
    """Failures unless the file at the data path is the very file `before` described, holding `data`."""
    now = os.stat(session.path)
    failures = []
    if read(session.path) != data:
        failures.append(f"{label}: the data file changed")
    if (now.st_dev, now.st_ino, now.st_mode) != (before.st_dev, before.st_ino, before.st_mode):
        failures.append(f"{label}: another file, or another mode, is at the data path")
    return failures


def nothing_left(session, label):
    left = left_over(session)
    return [f"{label}: left in the folder: {left}"] if left else []


# ---------------------------------------------------------------------------------------------------
# A flush the disk refuses


def flush_refused_at_sigterm(server, program, work, start_file, error):
    check_tracer(work)
    german, english = REASONS[error]
    with session_case(server, program, work, "flush-" + error.lower()) as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        before = start_with(session, old)
        log = os.path.join(work, "strace.log")
        traced(session, log, "-e", "trace=fsync", "-e", f"inject=fsync:error={error}")
        session.start()
        move_main(session)
        session.run.terminate()
        ended(session.run, "SIGTERM", 1, failures)
        if not any(f"= -1 {error} " in line and "INJECTED" in line for line in calls(log, "fsync")):
            failures.append(f"the quit made no fsync that failed with {error}: {calls(log, 'fsync')}")
        failures += said(session.run, session.path, german, KEPT)
        if english in session.run.stderr():
            failures.append(f"the reason is in English; stderr:\n{session.run.stderr()}")
        failures += kept_as_it_was(session, old, before, "after SIGTERM")
        failures += nothing_left(session, "after SIGTERM")
        return failures


def case_flush_eio_sigterm(server, program, work, start_file):
    return flush_refused_at_sigterm(server, program, work, start_file, "EIO")


def case_flush_edquot_sigterm(server, program, work, start_file):
    return flush_refused_at_sigterm(server, program, work, start_file, "EDQUOT")


def case_flush_eio_try_again(server, program, work, start_file):
    check_tracer(work)
    german, english = REASONS["EIO"]
    with accessibility_bus(server) as address, \
            session_case(server, program, work, "flush-once") as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        before = start_with(session, old)
        log = os.path.join(work, "strace.log")
        # The first flush fails, as a disk that failed once: Try Again finds it working.
        traced(session, log, "-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=1")
        session.start()
        move_main(session)
        question = ask(session.run, session.main)
        shown = "\n".join(shown_texts(address, session.run.pid, SAVE_QUESTION.strip("^$")))
        reason = f"\u201e{session.path}\u201c kann nicht geschrieben werden: {german}."
        if reason not in shown:
            failures.append(f"the question does not say {reason!r}; it says:\n{shown}")
        if english in shown:
            failures.append(f"the question gives the reason in English:\n{shown}")
        failures += kept_as_it_was(session, old, before, "while the question is up")
        failures += nothing_left(session, "while the question is up")
        session.run.keys(question, "Return")  # Try Again
        ended(session.run, "Try Again", 0, failures)
        flushes = calls(log, "fsync")
        if len(flushes) != 3 or "EIO" not in flushes[0] or not all(f.endswith("= 0") for f in flushes[1:]):
            failures.append(f"not a failed flush and then the file's and the folder's that worked: {flushes}")
        saved = read(session.path)
        failures += holds_the_move(saved)
        if entry_lines(saved) != entry_lines(old):
            failures.append("the entries changed")
        failures += nothing_left(session, "after Try Again")
        return failures


# ---------------------------------------------------------------------------------------------------
# Another program's save while the new file is put in place


def held_temporary(session, log):
    """The program's temporary file, once the log shows the call that puts it at the data path begun and
    not returned, and the file is there: the program has made its last look."""
    session.run.check_running("before its file was put in place")
    calls_so_far = put_in_place(session, log)
    if not calls_so_far:
        return None
    _, temporary, rest = calls_so_far[-1]
    if ") = " in rest or not TEMPORARY.fullmatch(os.path.basename(temporary)) or not os.path.exists(temporary):
        return None
    return temporary


def editor_saves(path, data):
    """As an editor saves: the whole text into a new file beside the old one, renamed over it."""
    new = path + ".editor"
    with open(new, "wb") as f:
        f.write(data)
    os.replace(new, path)


def saved_meanwhile(server, program, work, start_file, name, there_at_start, refuse_renameat2):
    """A run that moved the main window ends with SIGTERM, and while its file is on the way to the data
    path another program saves a file there: that file must stay byte for byte, and the quit end with 1,
    saying why."""
    check_tracer(work)
    with session_case(server, program, work, name) as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        if there_at_start:
            start_with(session, old)
            theirs, reason = old + b"1\t1\t2001\tNeujahrskind\t*\n", CHANGED
        else:
            theirs, reason = old, APPEARED
        log = os.path.join(work, "strace.log")
        held = [c for c in PUT_IN_PLACE if not (refuse_renameat2 and c == "renameat2")]
        options = ["-e", "trace=" + ",".join(PUT_IN_PLACE), "-e", "inject=" + ",".join(held) + ":" + HOLD]
        if refuse_renameat2:
            options += ["-e", "inject=renameat2:error=EINVAL"]
        traced(session, log, *options)
        session.start()
        move_main(session)
        session.run.terminate()
        temporary = wait_for(lambda: held_temporary(session, log), "the new file's way to the data path held")
        print("held: {} {} {}".format(*put_in_place(session, log)[-1]))
        editor_saves(session.path, theirs)
        ended(session.run, "SIGTERM", 1, failures)
        failures += said(session.run, session.path, reason)
        if read(session.path) != theirs:
            failures.append("the file the other program saved during the quit was replaced")
        if os.path.exists(temporary):
            failures.append(f"the temporary file {temporary} is left")
        failures += nothing_left(session, "after SIGTERM")
        return failures


def case_held_exchange(server, program, work, start_file):
    return saved_meanwhile(server, program, work, start_file, "held-exchange", True, False)


def case_held_noreplace(server, program, work, start_file):
    return saved_meanwhile(server, program, work, start_file, "held-noreplace", False, False)


def case_held_link(server, program, work, start_file):
    return saved_meanwhile(server, program, work, start_file, "held-link", False, True)


# ---------------------------------------------------------------------------------------------------
# A file system without renameat2's steps


def without_renameat2(server, program, work, start_file, name, there_at_start, error="EINVAL"):
    check_tracer(work)
    with session_case(server, program, work, name) as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        if there_at_start:
            # A mode of the user's own, which the new file takes over.
            start_with(session, old, 0o640)
        log = os.path.join(work, "strace.log")
        traced(session, log, "-e", "trace=" + ",".join(PUT_IN_PLACE), "-e", f"inject=renameat2:error={error}")
        session.start()
        move_main(session)
        session.run.terminate()
        ended(session.run, "SIGTERM", 0, failures)
        # renameat2 refused, then the step that stands in for it: a rename over the file, or a link where
        # nothing was there.
        steps = [(call, rest) for call, _, rest in put_in_place(session, log)]
        stand_in = "rename" if there_at_start else "link"
        if [call for call, _ in steps] != ["renameat2", stand_in] or error not in steps[0][1] or \
                "INJECTED" not in steps[0][1] or not steps[1][1].endswith(") = 0"):
            failures.append(f"not renameat2 refused and then a {stand_in}: {steps}")
        if not os.path.isfile(session.path):
            return failures + [f"no data file; stderr:\n{session.run.stderr()}"]
        failures += holds_the_move(read(session.path))
        mode = stat.S_IMODE(os.stat(session.path).st_mode)
        want = 0o640 if there_at_start else 0o600
        if mode != want:
            failures.append(f"the data file's mode is {mode:o}, not {want:o}")
        failures += nothing_left(session, "after SIGTERM")
        return failures


def case_no_renameat2_replace(server, program, work, start_file):
    return without_renameat2(server, program, work, start_file, "no-renameat2-replace", True)


def case_no_renameat2_new(server, program, work, start_file):
    return without_renameat2(server, program, work, start_file, "no-renameat2-new", False)


def case_renameat2_eperm_replace(server, program, work, start_file):
    return without_renameat2(server, program, work, start_file, "renameat2-eperm-replace", True, "EPERM")


def case_renameat2_eperm_new(server, program, work, start_file):
    return without_renameat2(server, program, work, start_file, "renameat2-eperm-new", False, "EPERM")


# ---------------------------------------------------------------------------------------------------
# The folder flushed once the file is in place


FSYNC = re.compile(r"\d+\s+fsync\(\d+<([^>]*)>\)\s+=\s+(.*)")


def disk_steps(session, log):
    """The log's flushes and the calls that put a file at the data path, in their order: ("fsync", the
    path of what was flushed, the result) or (the call, the file's name, the rest of the line)."""
    target = os.path.join(os.path.realpath(session.config), FILE_NAME)
    steps = []
    with open(log, errors="replace") as f:
        for line in f:
            line = line.rstrip("\n")
            flushed = FSYNC.match(line)
            putting = PUTTING.match(line)
            if flushed:
                steps.append(("fsync", flushed.group(1), flushed.group(2)))
            elif putting and putting.group(3) == target:
                steps.append((putting.group(1), putting.group(2), putting.group(4)))
    return steps


def folder_flushed(server, program, work, start_file, name, there_at_start):
    check_tracer(work)
    with session_case(server, program, work, name) as (session, _, failures):
        if there_at_start:
            start_with(session, without_calendar_at_start(read(start_file)))
        log = os.path.join(work, "strace.log")
        # -y: each descriptor with the path it stands for.
        traced(session, log, "-y", "-e", "trace=fsync," + ",".join(PUT_IN_PLACE))
        session.start()
        move_main(session)
        session.run.terminate()
        ended(session.run, "SIGTERM", 0, failures)
        folder = os.path.realpath(session.config)
        steps = disk_steps(session, log)

        def role(what):
            return "folder" if what == folder else \
                "temporary" if TEMPORARY.fullmatch(os.path.basename(what)) else what

        shape = [(call, role(what)) for call, what, _ in steps]
        want = [("fsync", "temporary"), ("renameat2", "temporary"), ("fsync", "folder")]
        if shape != want or not all(rest.rstrip().endswith("0") for _, _, rest in steps):
            failures.append(f"not the new file flushed, put in place, then its folder flushed: {steps}")
        if os.path.isfile(session.path):
            failures += holds_the_move(read(session.path))
        else:
            failures.append("no data file")
        failures += nothing_left(session, "after SIGTERM")
        return failures


def case_folder_flushed_replace(server, program, work, start_file):
    return folder_flushed(server, program, work, start_file, "folder-flushed-replace", True)


def case_folder_flushed_new(server, program, work, start_file):
    return folder_flushed(server, program, work, start_file, "folder-flushed-new", False)


def case_folder_flush_eio_sigterm(server, program, work, start_file):
    check_tracer(work)
    german, _ = REASONS["EIO"]
    with session_case(server, program, work, "folder-flush-eio") as (session, _, failures):
        start_with(session, without_calendar_at_start(read(start_file)))
        log = os.path.join(work, "strace.log")
        # The file's own flush works; the folder's, the second, is refused.
        traced(session, log, "-y", "-e", "trace=fsync", "-e", "inject=fsync:error=EIO:when=2")
        session.start()
        move_main(session)
        session.run.terminate()
        ended(session.run, "SIGTERM", 1, failures)
        flushes = calls(log, "fsync")
        folder = os.path.realpath(session.config)
        if len(flushes) != 2 or f"<{folder}>" not in flushes[1] or "INJECTED" not in flushes[1]:
            failures.append(f"not the file's flush and then the folder's refused: {flushes}")
        failures += said(session.run, session.path, german, "the new file is at the path, but the disk has "
                         "not confirmed it")
        failures += not_said(session.run, "previous file")
        failures += holds_the_move(read(session.path))
        failures += nothing_left(session, "after SIGTERM")
        return failures


# ---------------------------------------------------------------------------------------------------
# The data file deleted while the new file is on its way


def case_deleted_while_held(server, program, work, start_file):
    check_tracer(work)
    with session_case(server, program, work, "deleted-while-held") as (session, _, failures):
        start_with(session, without_calendar_at_start(read(start_file)))
        log = os.path.join(work, "strace.log")
        traced(session, log, "-e", "trace=" + ",".join(PUT_IN_PLACE), "-e", "inject=renameat2:" + HOLD)
        session.start()
        move_main(session)
        session.run.terminate()
        wait_for(lambda: held_temporary(session, log), "the exchange held")
        os.remove(session.path)
        ended(session.run, "SIGTERM", 0, failures)
        steps = [(call, rest) for call, _, rest in put_in_place(session, log)]
        if len(steps) != 2 or "RENAME_EXCHANGE" not in steps[0][1] or "ENOENT" not in steps[0][1] or \
                "RENAME_NOREPLACE" not in steps[1][1] or ") = 0" not in steps[1][1]:
            failures.append(f"not the exchange finding nothing and then the new file put where nothing is: "
                            f"{steps}")
        if os.path.isfile(session.path):
            failures += holds_the_move(read(session.path))
        else:
            failures.append(f"no data file; stderr:\n{session.run.stderr()}")
        failures += nothing_left(session, "after SIGTERM")
        return failures


CASES = {
    "flush-eio-sigterm": case_flush_eio_sigterm,
    "flush-edquot-sigterm": case_flush_edquot_sigterm,
    "flush-eio-try-again": case_flush_eio_try_again,
    "held-exchange": case_held_exchange,
    "held-noreplace": case_held_noreplace,
    "held-link": case_held_link,
    "no-renameat2-replace": case_no_renameat2_replace,
    "no-renameat2-new": case_no_renameat2_new,
    "renameat2-eperm-replace": case_renameat2_eperm_replace,
    "renameat2-eperm-new": case_renameat2_eperm_new,
    "folder-flushed-replace": case_folder_flushed_replace,
    "folder-flushed-new": case_folder_flushed_new,
    "folder-flush-eio-sigterm": case_folder_flush_eio_sigterm,
    "deleted-while-held": case_deleted_while_held,
}

if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, tuple(CASES)))
