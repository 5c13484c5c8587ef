#!/usr/bin/env python3
"""What the real program tells its user about the data file, on a virtual X server, in German (the
language of a new account and of the worked example):

  fsize-try-again         a file-size limit on the running program makes the quit's save fail: Ctrl+Q
                          shows the question; the limit is lifted and Try Again (Return) saves and ends
                          with 0
  fsize-without-saving    the same question answered with Quit Without Saving (its access key): exit 1,
                          the old file as it was
  fsize-cancel            the same question answered with Cancel (Escape): the program runs on; SIGTERM,
                          the limit still there, ends it with 1 and shows nothing
  german-under-c-locale   the same question in German under LC_ALL=C.UTF-8, the data folder's path some
                          3,700 characters long: the reason is German, not the system's English, and the
                          program that asks has Qt's German texts loaded (its details button)
  unreadable-at-start     a folder where the data file should be: a window names it beside the main
                          window; Ctrl+Q asks nothing more, ends with 0 and leaves the folder
  too-many-entries        a file of 450 entries: a window names the count beside the main window, which
                          shows entries; SIGTERM leaves the file byte for byte

The question must appear within QUESTION_SECONDS of the key, and until it is answered the old file stays as
it was.

Usage: data_file_messages.py <datrovix executable> <case> <data file to start from>
"""

import os
import resource
import sys
import time

from program_life import bad_stderr, still_running
from user_sessions import BIRTHDAY_LINE, QUIT_SECONDS, expect_entries, session_case
from x11session import (ENTRIES_WINDOW, FILE_NAME, QUIT_WITHOUT_SAVING, SAVE_QUESTION, Skip, read, run_case,
                        without_calendar_at_start)

LOCK_NAME = FILE_NAME + ".lock"
UNREADABLE = f"^{FILE_NAME} kann nicht gelesen werden$"
# "enthält 450 Einträge": the umlauts are two bytes each to the pattern.
TOO_MANY = f"^{FILE_NAME} enth.+lt 450 Eintr.+ge$"
# The user sees soon that the quit did not go as planned. A quit that waits on something (a FIFO, a disk
# that does not answer) waits far longer or for ever; the bound leaves room for a machine that runs the
# tests eight at a time, under the sanitizers too, where the question's first layout, with a long path
# to fit, has been seen to take 3 s.
QUESTION_SECONDS = 10


def limited_start_file(start_file):
    """The worked example grown by 100 entries, and a file-size limit of half its size."""
    old = without_calendar_at_start(read(start_file))
    old += b"1\t1\t1990\tName of a friend with a long name for the size\t*\n" * 100
    return old, len(old) // 2


def lift_limit(run):
    """Raises the running program's limit back to the hard one, which the start left as it was."""
    hard = resource.getrlimit(resource.RLIMIT_FSIZE)[1]
    resource.prlimit(run.pid, resource.RLIMIT_FSIZE, (hard, hard))


def ask_at_quit(session, old, failures):
    """A birthday added in the entries window, Ctrl+Q there: returns the question's window once it shows,
    checking how soon it came and that the old file is still as it was."""
    session.open_entries()
    session.add_birthday()
    session.run.settle()
    sent = time.monotonic()
    session.run.keys(session.entries, "ctrl+q")
    question = session.run.window(SAVE_QUESTION, "the question about the failed save")
    seconds = time.monotonic() - sent
    print(f"the question came {seconds:.2f} s after Ctrl+Q")
    if seconds > QUESTION_SECONDS:
        failures.append(f"the question came {seconds:.1f} s after Ctrl+Q")
    if read(session.path) != old:
        failures.append("the old data file changed before the question was answered")
    return question


def under_file_size_limit(server, program, work, start_file, name, answer):
    """The program started under a file-size limit below its data file's size, asked at the quit; the
    answer is given by `answer(session, question, failures)`, which returns what the case expects of the
    end: (exit code, whether the file then holds the birthday)."""
    old, limit = limited_start_file(start_file)

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    with session_case(server, program, work, name) as (session, watch, failures):
        with open(session.path, "wb") as f:
            f.write(old)
        before = set(os.listdir(session.config))
        made = watch.total()  # the file the test put there
        session.start(preexec_fn=limited)
        question = ask_at_quit(session, old, failures)
        want_code, want_saved = answer(session, question, failures)
        code, seconds = session.run.wait_end("the answer")
        failures += bad_stderr(session.run, name)
        if code != want_code:
            failures.append(f"exit code {code}, not {want_code}; stderr:\n{session.run.stderr()}")
        if seconds > QUIT_SECONDS:
            failures.append(f"the program took {seconds:.1f} s to end after the answer")
        data = read(session.path)
        if want_saved:
            if watch.total() - made != 1:
                failures.append(f"the data file was written {watch.total() - made} times, not once")
            want = [line for line in old.split(b"\n")[42:-1]] + [BIRTHDAY_LINE]
            failures += expect_entries(data, want, "after the save")
        elif data != old:
            failures.append("the old data file changed")
        left = sorted(set(os.listdir(session.config)) - before - {LOCK_NAME})
        if left:
            failures.append(f"left in the folder: {left}")
        return failures


def case_fsize_try_again(server, program, work, start_file):
    def answer(session, question, failures):
        lift_limit(session.run)
        session.run.keys(question, "Return")
        return 0, True

    return under_file_size_limit(server, program, work, start_file, "try-again", answer)


def case_fsize_without_saving(server, program, work, start_file):
    def answer(session, question, failures):
        session.run.keys(question, QUIT_WITHOUT_SAVING)
        return 1, False

    return under_file_size_limit(server, program, work, start_file, "without-saving", answer)


def case_fsize_cancel(server, program, work, start_file):
    def answer(session, question, failures):
        session.run.keys(question, "Escape")
        session.run.gone(question, "the question")
        if not still_running(session.run, 1):
            failures.append("the program ended after Cancel")
        if not session.run.visible_windows(ENTRIES_WINDOW):
            failures.append("the entries window is gone after Cancel")
        session.run.terminate()
        return 1, False

    failures = under_file_size_limit(server, program, work, start_file, "cancel", answer)
    return failures


# The save's reason under a file-size limit, in German and as the C locale's strerror words it.
TOO_LARGE = "Datei zu gro\u00df"
TOO_LARGE_ENGLISH = "File too large"
# Qt's own German texts, where the system's Qt keeps them; the program maps the catalog it loads.
QT_GERMAN = "qtbase_de.qm"
LONG_FOLDER_CHARACTERS = 3700


def long_name(work):
    """A folder name under `work` whose data folder (the session's config) has some 3,700 characters: a
    chain of folders of 200 characters each, some with blanks, some without."""
    parts = []
    while len(os.path.join(work, *parts, "config")) < LONG_FOLDER_CHARACTERS - 200:
        parts.append((("Ordner mit Leerzeichen " if len(parts) % 2 else "ordner") * 40)[:200])
    rest = LONG_FOLDER_CHARACTERS - len(os.path.join(work, *parts, "", "config"))
    return os.path.join(*parts, "x" * rest) if rest > 0 else os.path.join(*parts)


def qt_catalogs(pid):
    """The Qt translation catalogs the process has mapped."""
    with open(f"/proc/{pid}/maps") as maps:
        return {line.split("/")[-1].strip() for line in maps if line.rstrip().endswith(".qm")}


def case_german_under_c_locale(server, program, work, start_file):
    german = os.path.join("/usr/share/qt6/translations", QT_GERMAN)  # Debian's place for Qt's catalogs
    if not os.path.exists(german):
        raise Skip(f"{german} is not installed (scripts/install-deps.sh installs qt6-translations-l10n)")
    os.environ["LC_ALL"] = "C.UTF-8"
    os.environ.pop("LANGUAGE", None)
    # The limit holds for stderr's file too: it leaves room there for a line that names the long path.
    old = without_calendar_at_start(read(start_file))
    old += b"1\t1\t1990\tName of a friend with a long name for the size\t*\n" * 300
    limit = len(old) // 2

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    with session_case(server, program, work, long_name(work)) as (session, watch, failures):
        # The runtime folder as a desktop has it: only the data folder's path is long.
        session.runtime = os.path.join(work, "runtime")
        os.makedirs(session.runtime, mode=0o700)
        folder = os.path.dirname(session.path)
        if len(folder) < LONG_FOLDER_CHARACTERS:
            failures.append(f"the data folder's path has {len(folder)} characters only")
        with open(session.path, "wb") as f:
            f.write(old)
        session.start(preexec_fn=limited)
        question = ask_at_quit(session, old, failures)
        # What the question gives as its reason goes to stderr as it is, where it can be read: the
        # screen holds pixels only.
        err = session.run.stderr()
        lines = [line for line in err.splitlines() if "cannot write" in line and session.path in line]
        if not lines or TOO_LARGE not in lines[0]:
            failures.append(f"the reason is not {TOO_LARGE!r}; stderr:\n{err[-2000:]}")
        if TOO_LARGE_ENGLISH in err:
            failures.append(f"the reason is in English; stderr:\n{err[-2000:]}")
        # The details button's text is Qt's own, German where Qt's German catalog is loaded.
        if QT_GERMAN not in qt_catalogs(session.run.pid):
            failures.append(f"the program that asks has not loaded {QT_GERMAN}")
        session.run.keys(question, QUIT_WITHOUT_SAVING)
        code, _ = session.run.wait_end("Quit Without Saving")
        failures += bad_stderr(session.run, "Quit Without Saving")
        if code != 1:
            failures.append(f"exit code {code}, not 1")
        if read(session.path) != old:
            failures.append("the old data file changed")
        return failures


def case_unreadable_at_start(server, program, work, start_file):
    with session_case(server, program, work, "unreadable") as (session, watch, failures):
        os.mkdir(session.path)
        inside = os.path.join(session.path, "inside")
        with open(inside, "wb") as f:
            f.write(b"keep")
        made = watch.total()  # the folder the test made
        run = session.launch()
        notice = run.window(UNREADABLE, "the window naming the unreadable file")
        others = [w for w in run.visible_windows() if w != notice]
        if len(others) != 1:
            failures.append(f"{len(others)} windows beside the message, not the main window alone")
            return failures
        # The main window works: its key ends the program, which asks nothing more (a question would keep
        # it running).
        run.keys(others[0], "ctrl+q")
        code, _ = run.wait_end("Ctrl+Q")
        failures += bad_stderr(run, "unreadable")
        if code != 0:
            failures.append(f"exit code {code} after Ctrl+Q; stderr:\n{run.stderr()}")
        if not os.path.isdir(session.path) or read(inside) != b"keep":
            failures.append("the folder in the data file's place changed")
        if watch.total() != made:
            failures.append(f"the data file was written {watch.total() - made} times")
        return failures


def case_too_many_entries(server, program, work, start_file):
    # The worked example without the year calendar at start, so that the main window is the only other
    # window; its 3 entries and 447 more, the last 50 of them beyond what the program holds.
    old = without_calendar_at_start(read(start_file))
    old += b"".join(b"%d\t%d\t1990\tFriend %d\t*\n" % (i % 28 + 1, i % 12 + 1, i) for i in range(447))
    with session_case(server, program, work, "too-many") as (session, watch, failures):
        with open(session.path, "wb") as f:
            f.write(old)
        made = watch.total()
        run = session.launch()
        notice = run.window(TOO_MANY, "the window naming the count of entries")
        others = [w for w in run.visible_windows() if w != notice]
        if len(others) != 1:
            failures.append(f"{len(others)} windows beside the message, not the main window alone")
        run.terminate()
        code, _ = run.wait_end("SIGTERM")
        failures += bad_stderr(run, "too many entries")
        if code != 0:
            failures.append(f"exit code {code} after SIGTERM; stderr:\n{run.stderr()}")
        if read(session.path) != old:
            failures.append("the file changed")
        if watch.total() != made:
            failures.append(f"the data file was written {watch.total() - made} times")
        return failures


CASES = {
    "fsize-try-again": case_fsize_try_again,
    "fsize-without-saving": case_fsize_without_saving,
    "fsize-cancel": case_fsize_cancel,
    "german-under-c-locale": case_german_under_c_locale,
    "unreadable-at-start": case_unreadable_at_start,
    "too-many-entries": case_too_many_entries,
}

if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, tuple(CASES)))
