#!/usr/bin/env python3
"""What lies at the data file's path, changed while the real program runs, on a virtual X server:

  fifo-ctrl-q             the data file replaced by a FIFO during a run that moved the main window: Ctrl+Q
                          asks at once; Quit Without Saving ends with 1 and leaves the FIFO
  fifo-sigterm            the same FIFO: SIGTERM ends with 1 at once, stderr names the file and why
  fifo-idle               the same FIFO during a run that changed nothing: SIGTERM ends with 0 within 5 s,
                          silently, and leaves the FIFO
  late-folder-sigterm     the data file a link into a folder that is not there yet; the folder and a data
                          file come during a run that changes nothing: SIGTERM ends with 0, the file byte
                          for byte
  late-folder-ctrl-q      the same in a run that adds a birthday: Ctrl+Q asks; Cancel keeps the program
                          running; SIGTERM then ends it with 1, the file byte for byte
  restored-sigterm        no data file at the start, one put back during a run that adds a birthday:
                          SIGTERM ends with 1, the file byte for byte
  edited-renamed-sigterm  the data file saved by an editor during a run that changes nothing (a new file
                          renamed over it): SIGTERM ends with 0, the edited file byte for byte
  edited-in-place         the data file edited in place, its size and time kept, during a run that adds a
                          birthday: Ctrl+Q asks, naming the change; Cancel; SIGTERM ends with 1, the edited
                          file byte for byte
  link-loop-sigterm       a loop of links put at the data path during a run that moved the main window:
                          SIGTERM ends with 1, stderr names the file and the system's reason, the links stay
  link-loop-idle          the same loop during a run that changed nothing: SIGTERM ends with 0 within 5 s,
                          silently, the links stay
  linked-config           the configuration folder a link to a folder elsewhere, the data file in it a
                          relative link that climbs out with "..": a run that moved the main window ends
                          with 0 at SIGTERM, the file the links lead to holds the move, both links stay
                          and nothing appears where the links read as text would lead
  unreadable-then-mended  a loop of links at the start, then the data file put there during the run: SIGTERM
                          ends with 1 after a run that moved the main window, with 0 after one that
                          changed nothing; the file stays byte for byte
  link-to-missing-folder  a link into a folder that is still not there at the quit: SIGTERM ends with 1
                          and makes no folder
  link-to-missing-file    a link to a file not there yet, in a folder that is: SIGTERM writes the file
                          where the link leads and ends with 0, the link left a link
  read-only-folder        the folder cannot take the new file (a read-only mount): stderr names the
                          folder and the system's reason, and says the previous file is kept
  other-form-idle         the data file in another form than the program's own (CRLF line ends, a first
                          number with a leading zero), read as the same data: a run that changed nothing
                          ends with 0 at SIGTERM, silently, the very file left byte for byte
  other-form-read-only-idle
                          the same file, read-only to the user: the same

Usage: data_path.py <datrovix executable> <case> <data file to start from>
"""

import os
import shutil
import stat
import subprocess
import sys
import time

from program_life import bad_stderr, still_running
from user_sessions import BIRTHDAY_LINE, QUIT_SECONDS, make_read_only, private_mounts, session_case
from x11session import (FILE_NAME, QUIT_WITHOUT_SAVING, SAVE_QUESTION, Failure, Skip, read, run_case,
                        without_calendar_at_start)

# The reasons the program gives in German, the language of a new account and of the worked example.
NOT_A_FILE = "es ist keine Datei"
APPEARED = "nach dem Start eine Datendatei erschienen"
CHANGED = "ein anderes Programm hat sie nach dem Start ge\u00e4ndert"
KEPT = "the previous file is kept"
# The system's reasons, in German too, whatever the locale.
TOO_MANY_LINKS = "Zu viele Ebenen symbolischer Links"
READ_ONLY = "Schreibgesch\u00fctztes Dateisystem"


def ended(run, how, want_code, failures):
    """Waits for the end that `how` brought; checks the exit code, that it came in time and that
    nothing went wrong on the way."""
    code, seconds = run.wait_end(how, timeout=QUIT_SECONDS)
    print(f"exit code {code} {seconds:.2f} s after {how}")
    failures += bad_stderr(run, how)
    if code != want_code:
        failures.append(f"exit code {code} after {how}, not {want_code}; stderr:\n{run.stderr()}")


def said(run, *parts):
    """Failures unless one stderr line holds every part."""
    err = run.stderr()
    if any(all(part in line for part in parts) for line in err.splitlines()):
        return []
    return [f"no stderr line says {parts!r}; stderr:\n{err}"]


def not_said(run, part):
    err = run.stderr()
    return [f"stderr says {part!r}:\n{err}"] if part in err else []


def ask(run, window):
    """Ctrl+Q in the window: returns the question once it shows. How soon it came is printed, not
    judged: on a busy machine it varies by a second and more, and a quit that hangs never shows it."""
    sent = time.monotonic()
    run.keys(window, "ctrl+q")
    question = run.window(SAVE_QUESTION, "the question about the failed save")
    print(f"the question came {time.monotonic() - sent:.2f} s after Ctrl+Q")
    return question


def ask_and_cancel(run, window, failures):
    """Ctrl+Q in the window, then Escape (Cancel) on the question: the program must go on running."""
    question = ask(run, window)
    run.keys(question, "Escape")
    run.gone(question, "the question")
    if not still_running(run):
        failures.append("the program ended after Cancel")


# Where move_main puts the main window.
MOVED_TO = (211, 157)


def move_main(session):
    """A change of the run that the user makes with the window manager's help: the main window moved.
    Returns once the program has seen the move: X delivers the move before the keys that open the
    entries window, which the program shows only after it has handled them."""
    session.run.xdotool("windowmove", "--sync", session.main, *MOVED_TO)
    session.open_entries()


# An idle run's quit leaves whatever is at the path alone at once: it neither waits on it nor asks.
IDLE_QUIT_SECONDS = 5


def idle_end(session, failures):
    """SIGTERM to a run that changed nothing: it ends with 0 within IDLE_QUIT_SECONDS, saying nothing."""
    session.run.terminate()
    code, seconds = session.run.wait_end("SIGTERM", timeout=QUIT_SECONDS)
    print(f"exit code {code} {seconds:.2f} s after SIGTERM")
    if code != 0:
        failures.append(f"exit code {code} after SIGTERM to a run that changed nothing; stderr:\n{session.run.stderr()}")
    if seconds > IDLE_QUIT_SECONDS:
        failures.append(f"the idle run took {seconds:.2f} s to end")
    failures += not_said(session.run, "cannot write")


def fifo_case(server, program, work, start_file, how):
    with session_case(server, program, work, how) as (session, _, failures):
        with open(session.path, "wb") as f:
            f.write(without_calendar_at_start(read(start_file)))
        session.start()
        if how != "idle":
            move_main(session)
        os.remove(session.path)
        os.mkfifo(session.path, 0o600)
        if how == "ctrl+q":
            question = ask(session.run, session.main)
            session.run.keys(question, QUIT_WITHOUT_SAVING)
            ended(session.run, "Quit Without Saving", 1, failures)
        elif how == "idle":
            idle_end(session, failures)
        else:
            session.run.terminate()
            ended(session.run, "SIGTERM", 1, failures)
        if how != "idle":
            failures += said(session.run, session.path, NOT_A_FILE) + not_said(session.run, KEPT)
        if not os.path.exists(session.path) or not stat.S_ISFIFO(os.stat(session.path).st_mode):
            failures.append("the FIFO is gone")
        return failures


def case_fifo_ctrl_q(server, program, work, start_file):
    return fifo_case(server, program, work, start_file, "ctrl+q")


def case_fifo_sigterm(server, program, work, start_file):
    return fifo_case(server, program, work, start_file, "sigterm")


def case_fifo_idle(server, program, work, start_file):
    return fifo_case(server, program, work, start_file, "idle")


def add_birthday(session):
    """A change of the run: a birthday typed into the entries window, which stays open (the quit takes its
    rows); returns once the program has handled the keys."""
    session.open_entries()
    session.add_birthday()
    session.run.settle()


def appears_case(server, program, work, start_file, name, through_link, how, changes):
    """The program starts where there is no data file (directly, or at the end of a link into a folder
    not there yet); a data file comes during the run and must stay as it came. A run that changed nothing
    loses nothing by that and ends with 0; one that changed something ends with 1."""
    backup = without_calendar_at_start(read(start_file))
    with session_case(server, program, work, name) as (session, _, failures):
        target = session.path
        if through_link:
            late = os.path.join(work, name, "late")
            target = os.path.join(late, FILE_NAME)
            os.symlink(target, session.path)
        session.start()
        if changes:
            add_birthday(session)
        if through_link:
            os.mkdir(late, 0o700)
        with open(target, "wb") as f:
            f.write(backup)
        if how == "ctrl+q":
            ask_and_cancel(session.run, session.main, failures)
        session.run.terminate()
        ended(session.run, "SIGTERM", 1 if changes else 0, failures)
        if changes:
            failures += said(session.run, session.path, APPEARED)
        else:
            failures += not_said(session.run, "cannot write")
        if read(target) != backup:
            failures.append("the data file that came during the run changed")
        if through_link and not os.path.islink(session.path):
            failures.append("the link is no longer a link")
        return failures


def case_late_folder_sigterm(server, program, work, start_file):
    return appears_case(server, program, work, start_file, "late-sigterm", True, "sigterm", False)


def case_late_folder_ctrl_q(server, program, work, start_file):
    return appears_case(server, program, work, start_file, "late-ctrl-q", True, "ctrl+q", True)


def case_restored_sigterm(server, program, work, start_file):
    return appears_case(server, program, work, start_file, "restored", False, "sigterm", True)


def case_edited_renamed_sigterm(server, program, work, start_file):
    """An editor's save: the edited text goes to a new file, renamed over the data file."""
    with session_case(server, program, work, "edited-renamed") as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        with open(session.path, "wb") as f:
            f.write(old)
        session.start()
        edited = old + b"1\t1\t2001\tNeujahrskind\t*\n"
        with open(session.path + ".new", "wb") as f:
            f.write(edited)
        os.replace(session.path + ".new", session.path)
        session.run.terminate()
        ended(session.run, "SIGTERM", 0, failures)
        failures += not_said(session.run, "cannot write")
        if read(session.path) != edited:
            failures.append("the file the editor saved during the run was replaced")
        return failures


def case_edited_in_place(server, program, work, start_file):
    """An edit in place that keeps the size and the time, as within one second or on a file system that
    keeps times to two seconds: only the bytes tell."""
    with session_case(server, program, work, "edited-in-place") as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        with open(session.path, "wb") as f:
            f.write(old)
        session.start()
        add_birthday(session)
        edited = old.replace(b"\tOma\t", b"\tOpa\t")
        if edited == old:
            raise Failure("the start file has no entry named Oma to edit")
        before = os.stat(session.path)
        with open(session.path, "r+b") as f:
            f.write(edited)
        os.utime(session.path, ns=(before.st_atime_ns, before.st_mtime_ns))
        ask_and_cancel(session.run, session.main, failures)
        session.run.terminate()
        ended(session.run, "SIGTERM", 1, failures)
        failures += said(session.run, session.path, CHANGED)
        if read(session.path) != edited:
            failures.append("the file edited during the run was replaced")
        elif BIRTHDAY_LINE in read(session.path):
            failures.append("the birthday of the run went into the edited file")
        return failures


def link_loop_case(server, program, work, start_file, changes):
    with session_case(server, program, work, "link-loop-" + ("moved" if changes else "idle")) as (session, _, failures):
        with open(session.path, "wb") as f:
            f.write(without_calendar_at_start(read(start_file)))
        session.start()
        if changes:
            move_main(session)
        other = os.path.join(session.config, "other")
        os.remove(session.path)
        os.symlink(other, session.path)
        os.symlink(session.path, other)
        if changes:
            session.run.terminate()
            ended(session.run, "SIGTERM", 1, failures)
            failures += said(session.run, session.path, TOO_MANY_LINKS) + not_said(session.run, KEPT)
        else:
            idle_end(session, failures)
        if not os.path.islink(session.path) or os.readlink(session.path) != other or os.readlink(other) != session.path:
            failures.append("the loop of links was replaced")
        return failures


def case_link_loop_sigterm(server, program, work, start_file):
    return link_loop_case(server, program, work, start_file, True)


def case_link_loop_idle(server, program, work, start_file):
    return link_loop_case(server, program, work, start_file, False)


def main_place(data):
    """The main window's left and top as the data file keeps them."""
    lines = data.split(b"\n")
    return int(lines[2].split(b"\t")[0]), int(lines[3].split(b"\t")[0])


def case_linked_config(server, program, work, start_file):
    """As dotfile managers lay it out: the folder in the configuration folder is a link to a folder
    elsewhere, and the data file in it a relative link that climbs out of where that folder really lies.
    Read as text, "config/.." would lead back into the session's own folder."""
    with session_case(server, program, work, "linked-config") as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        dotfiles = os.path.join(work, "linked-config-dotfiles")
        real_config = os.path.join(dotfiles, "config")
        shared = os.path.join(dotfiles, "shared")
        os.makedirs(real_config)
        os.makedirs(shared)
        with open(os.path.join(shared, FILE_NAME), "wb") as f:
            f.write(old)
        os.symlink(os.path.join("..", "shared", FILE_NAME), os.path.join(real_config, FILE_NAME))
        # The textual reading of the link: a folder that exists there, where the change must not go.
        textual = os.path.join(os.path.dirname(session.config), "shared")
        os.makedirs(textual, exist_ok=True)
        shutil.rmtree(session.config)
        os.symlink(real_config, session.config)
        session.start()
        move_main(session)
        session.run.terminate()
        ended(session.run, "SIGTERM", 0, failures)
        saved = read(os.path.join(shared, FILE_NAME))
        if saved == old:
            failures.append("the file the links lead to did not get the run's change")
        elif main_place(saved) == main_place(old):
            failures.append(f"the main window's move is not in the file: {saved[:60]!r}")
        if os.listdir(textual):
            failures.append(f"files appeared where the links read as text lead: {os.listdir(textual)}")
        if not os.path.islink(session.config) or not os.path.islink(os.path.join(real_config, FILE_NAME)):
            failures.append("a link was replaced")
        return failures


def unreadable_then_mended_case(server, program, work, start_file, changes):
    """The start finds a loop of links and cannot read the file; the user puts the file back during the
    run. The start read nothing, so the file there is not the program's to replace."""
    name = "mended-" + ("moved" if changes else "idle")
    with session_case(server, program, work, name) as (session, _, failures):
        old = without_calendar_at_start(read(start_file))
        other = os.path.join(session.config, "other")
        os.symlink(other, session.path)
        os.symlink(session.path, other)
        session.start()
        # The notice about the file that cannot be read comes over the main window once the loop runs, and
        # takes the keyboard: the keys of the move's check go to the main window only after it is up. It
        # waits for an answer that is not needed here.
        session.run.window(f"^{FILE_NAME} kann nicht gelesen werden$", "the notice about the unreadable file")
        if changes:
            move_main(session)
        os.remove(session.path)
        os.remove(other)
        with open(session.path, "wb") as f:
            f.write(old)
        if changes:
            session.run.terminate()
            ended(session.run, "SIGTERM", 1, failures)
            failures += said(session.run, session.path, "beim Start nicht gelesen")
        else:
            idle_end(session, failures)
        if read(session.path) != old:
            failures.append("the file put back during the run was replaced")
        return failures


def case_unreadable_then_mended_moved(server, program, work, start_file):
    return unreadable_then_mended_case(server, program, work, start_file, True)


def case_unreadable_then_mended_idle(server, program, work, start_file):
    return unreadable_then_mended_case(server, program, work, start_file, False)


def link_case(server, program, work, name, folder_there):
    with session_case(server, program, work, name) as (session, _, failures):
        folder = os.path.join(work, name, "elsewhere")
        if folder_there:
            os.mkdir(folder, 0o700)
        target = os.path.join(folder, FILE_NAME)
        os.symlink(target, session.path)
        session.start()
        session.run.terminate()
        ended(session.run, "SIGTERM", 0 if folder_there else 1, failures)
        if not os.path.islink(session.path) or os.readlink(session.path) != target:
            failures.append("the link was replaced")
        if folder_there:
            if not os.path.isfile(target) or not read(target).startswith(b"20\n20\n"):
                failures.append("no data file where the link leads")
        elif os.path.exists(folder):
            failures.append("the folder the link leads into was made")
        else:
            failures += said(session.run, session.path, folder) + not_said(session.run, KEPT)
        return failures


def case_link_to_missing_folder(server, program, work, start_file):
    return link_case(server, program, work, "missing-folder", False)


def case_link_to_missing_file(server, program, work, start_file):
    return link_case(server, program, work, "missing-file", True)


def case_read_only_folder(server, program, work, start_file):
    if shutil.which("mount") is None:
        raise Skip("mount is not installed")
    why = private_mounts()
    if why is not None:
        raise Skip(f"this machine does not let the test mount a file system ({why})")
    with session_case(server, program, work, "read-only") as (session, _, failures):
        # The settings alone, as the program never writes them.
        old = b"\n".join(read(start_file).split(b"\n")[:7]) + b"\n"
        old = without_calendar_at_start(old)
        with open(session.path, "wb") as f:
            f.write(old)
        why = make_read_only(session.config)
        if why is not None:
            raise Skip(f"cannot make a read-only mount ({why})")
        session.start()
        move_main(session)  # a run that changed nothing would leave the file alone
        session.run.terminate()
        ended(session.run, "SIGTERM", 1, failures)
        failures += said(session.run, session.path, f"\u201e{session.config}\u201c", READ_ONLY, KEPT)
        failures += not_said(session.run, "not writable")
        if read(session.path) != old:
            failures.append("the data file changed")
        return failures


def other_form_case(server, program, work, start_file, name, mode):
    with session_case(server, program, work, name) as (session, watch, failures):
        data = b"0" + without_calendar_at_start(read(start_file)).replace(b"\n", b"\r\n")
        with open(session.path, "wb") as f:
            f.write(data)
        os.chmod(session.path, mode)
        before = os.stat(session.path)
        ours = watch.total()
        session.start()
        idle_end(session, failures)
        failures += not_said(session.run, "datrovix")
        after = os.stat(session.path)
        if read(session.path) != data or (after.st_ino, after.st_mode) != (before.st_ino, before.st_mode):
            failures.append("the data file was rewritten, though the run changed nothing")
        if watch.total() != ours:
            failures.append(f"the data file was written {watch.total() - ours} times")
        return failures


def case_other_form_idle(server, program, work, start_file):
    return other_form_case(server, program, work, start_file, "other-form-idle", 0o600)


def case_other_form_read_only_idle(server, program, work, start_file):
    return other_form_case(server, program, work, start_file, "other-form-read-only-idle", 0o400)


CASES = {
    "fifo-ctrl-q": case_fifo_ctrl_q,
    "fifo-sigterm": case_fifo_sigterm,
    "fifo-idle": case_fifo_idle,
    "late-folder-sigterm": case_late_folder_sigterm,
    "late-folder-ctrl-q": case_late_folder_ctrl_q,
    "restored-sigterm": case_restored_sigterm,
    "edited-renamed-sigterm": case_edited_renamed_sigterm,
    "edited-in-place": case_edited_in_place,
    "link-loop-sigterm": case_link_loop_sigterm,
    "link-loop-idle": case_link_loop_idle,
    "linked-config": case_linked_config,
    "unreadable-then-mended-moved": case_unreadable_then_mended_moved,
    "unreadable-then-mended-idle": case_unreadable_then_mended_idle,
    "link-to-missing-folder": case_link_to_missing_folder,
    "link-to-missing-file": case_link_to_missing_file,
    "read-only-folder": case_read_only_folder,
    "other-form-idle": case_other_form_idle,
    "other-form-read-only-idle": case_other_form_read_only_idle,
}


def unmount(work, case):
    # Mounts of this test's namespace go with it; unmount first so that the folder can be removed.
    if case == "read-only-folder":
        subprocess.run(["umount", "-R", os.path.join(work, "read-only", "config")], capture_output=True)


if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, tuple(CASES), unmount))
