#!/usr/bin/env python3
"""While the real program asks about a failed save, on a virtual X server, in German; the save fails
under a file-size limit on the running program, lifted before the last answer:

  second-start-while-asking  Ctrl+Q shows the question and the focus is taken from it; the program is
                             started again: the second start ends with 0 at once and the question has the
                             focus again. After Cancel a later start brings the main window forward; the
                             limit lifted, Ctrl+Q saves the birthday and ends with 0
  tray-click-while-asking    the same question, the focus taken from it: a click on the program's icon in
                             the system tray (a tray of the test's own) gives the question the focus again
  cancel-keeps-dentist-dialog  Ctrl+Q in the dentist dialog with its fields typed: Cancel (Escape) leaves
                             the dialog up with what was typed, and Return there enters the appointment;
                             the limit lifted, Ctrl+Q saves it and ends with 0
  cancel-types-on-in-the-cell  Ctrl+Q with a name half typed in a cell of the entries window: after Cancel
                             (Escape) the keys typed in that window go on in the name, and Return enters it
  second-start-over-dentist-dialog  no question, the dentist dialog up and the focus taken from it: a second
                             start ends with 0 and gives the dialog the focus, and the main window is not
                             raised over it

Usage: quit_question.py <datrovix executable> <case> <data file to start from>
"""

import ctypes
import resource
import sys
import time

from data_file_messages import ask_at_quit, lift_limit, limited_start_file
from program_life import bad_stderr, still_running
from user_sessions import BIRTHDAY_LINE, DENTIST_LINE, QUIT_SECONDS, expect_entries, session_case
from tray import DOCK_SECONDS, Tray
from x11session import DENTIST_DIALOG, SAVE_QUESTION, Failure, read, run_case, wait_for

# A start that finds the program running ends as soon as it has told it to come forward: far less than
# the minute a start waits for a program that is quitting.
SECOND_START_SECONDS = 10


def take_focus(run, display, window):
    """Gives the X input focus to the root window, as a click on the desktop would, then moves the pointer
    over the window: no window of the program has the focus, and the program has seen an event of a later
    time than the focus change (the X server refuses a focus change older than the last one)."""
    # The tray's X connection serves: it knows the root window.
    client = Tray(display)
    xcb, libc = client.xcb, client.libc
    xcb.xcb_set_input_focus.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32]
    xcb.xcb_get_input_focus.restype = ctypes.c_uint
    xcb.xcb_get_input_focus.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_input_focus_reply.restype = ctypes.c_void_p
    xcb.xcb_get_input_focus_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    try:
        xcb.xcb_set_input_focus(client.connection, 1, client.root, 0)  # revert to PointerRoot
        # A round trip: the focus has moved once the reply comes.
        reply = xcb.xcb_get_input_focus_reply(client.connection, xcb.xcb_get_input_focus(client.connection),
                                              None)
        libc.free(reply)
    finally:
        client.close()
    for x in (3, 9):
        run.xdotool("mousemove", "--sync", "--window", window, x, x)


def focused(run):
    return run.xdotool("getwindowfocus").strip()


def focus_away(run, display, main, window, what):
    """The focus given to the desktop, away from `window`, which must not keep it."""
    take_focus(run, display, main)
    if focused(run) == window:
        raise Failure(f"{what} kept the focus given to the desktop")


def focus_back(run, window, what, failures):
    """Waits until `window` has the focus again."""
    try:
        wait_for(lambda: focused(run) == window, f"{what} to have the focus again", 5)
    except Failure as failure:
        failures.append(f"{failure} (the focus is on {focused(run)}, {what} is {window})")


def stacking(display):
    """The top-level windows of the display from the bottom up (without a window manager, the program's
    windows are children of the root window)."""
    client = Tray(display)
    xcb, libc = client.xcb, client.libc
    xcb.xcb_query_tree.restype = ctypes.c_uint
    xcb.xcb_query_tree.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
    xcb.xcb_query_tree_reply.restype = ctypes.c_void_p
    xcb.xcb_query_tree_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    xcb.xcb_query_tree_children.restype = ctypes.POINTER(ctypes.c_uint32)
    xcb.xcb_query_tree_children.argtypes = [ctypes.c_void_p]
    xcb.xcb_query_tree_children_length.restype = ctypes.c_int
    xcb.xcb_query_tree_children_length.argtypes = [ctypes.c_void_p]
    try:
        reply = xcb.xcb_query_tree_reply(client.connection, xcb.xcb_query_tree(client.connection, client.root),
                                         None)
        if not reply:
            raise Failure("the window tree of the display cannot be read")
        try:
            children = xcb.xcb_query_tree_children(reply)
            return [str(children[i]) for i in range(xcb.xcb_query_tree_children_length(reply))]
        finally:
            libc.free(reply)
    finally:
        client.close()


def second_start(session, label, failures):
    """The program started again on the same folders: it must end with 0, and soon."""
    started = time.monotonic()
    again = session.launch()
    code, _ = again.wait_end(label, timeout=SECOND_START_SECONDS * 4)
    seconds = time.monotonic() - started
    print(f"{label}: ended with {code} after {seconds:.2f} s")
    if code != 0:
        failures.append(f"{label}: exit code {code}; stderr:\n{again.stderr()}")
    if seconds > SECOND_START_SECONDS:
        failures.append(f"{label}: took {seconds:.1f} s")


def limited_session(session, start_file):
    """The program on a file larger than its file-size limit, so that the quit's save fails."""
    old, limit = limited_start_file(start_file)
    with open(session.path, "wb") as f:
        f.write(old)

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, resource.getrlimit(resource.RLIMIT_FSIZE)[1]))

    session.start(preexec_fn=limited)
    return old


def end_saved(session, window, watch, made, want, failures):
    """The limit lifted, Ctrl+Q in the window: exit 0 and the file holds the wanted entries, written once."""
    lift_limit(session.run)
    session.run.keys(window, "ctrl+q")
    code, seconds = session.run.wait_end("Ctrl+Q with the limit lifted")
    failures += bad_stderr(session.run, "the last quit")
    if code != 0:
        failures.append(f"exit code {code} after the limit was lifted; stderr:\n{session.run.stderr()}")
    if seconds > QUIT_SECONDS:
        failures.append(f"the program took {seconds:.1f} s to end")
    if watch.total() - made != 1:
        failures.append(f"the data file was written {watch.total() - made} times, not once")
    failures += expect_entries(read(session.path), want, "after the save")


def case_second_start_while_asking(server, program, work, start_file):
    with session_case(server, program, work, "second-start") as (session, watch, failures):
        old = limited_session(session, start_file)
        made = watch.total()  # the file the test put there
        run = session.run
        question = ask_at_quit(session, old, failures)

        focus_away(run, server.display, session.main, question, "the question")
        second_start(session, "a start while the question is up", failures)
        focus_back(run, question, "the question", failures)
        if not still_running(run, 1):
            failures.append("the program ended after the second start")
        if read(session.path) != old:
            failures.append("the old data file changed while the question was up")

        run.keys(question, "Escape")
        run.gone(question, "the question")
        if not still_running(run, 1):
            failures.append("the program ended after Cancel")
        take_focus(run, server.display, session.main)
        second_start(session, "a start after Cancel", failures)
        wait_for(lambda: focused(run) == session.main, "the main window to have the focus", 5)

        want = [line for line in old.split(b"\n")[42:-1]] + [BIRTHDAY_LINE]
        end_saved(session, session.main, watch, made, want, failures)
        return failures


def case_tray_click_while_asking(server, program, work, start_file):
    tray = Tray(server.display)
    try:
        tray.start()
        with session_case(server, program, work, "tray") as (session, watch, failures):
            old = limited_session(session, start_file)
            made = watch.total()
            run = session.run
            icon = wait_for(tray.dock_request, "the program's request to dock its tray icon", DOCK_SECONDS)
            # The test's tray only takes the request: the icon is shown where the test can click it.
            run.xdotool("windowmap", "--sync", icon)
            run.xdotool("windowmove", "--sync", icon, 600, 900)
            question = ask_at_quit(session, old, failures)
            focus_away(run, server.display, session.main, question, "the question")
            run.xdotool("mousemove", "--sync", "--window", icon, 5, 5, "click", "1")
            focus_back(run, question, "the question", failures)
            run.keys(question, "Escape")
            run.gone(question, "the question")
            want = [line for line in old.split(b"\n")[42:-1]] + [BIRTHDAY_LINE]
            end_saved(session, session.main, watch, made, want, failures)
            return failures
    finally:
        tray.close()


def case_cancel_keeps_dentist_dialog(server, program, work, start_file):
    with session_case(server, program, work, "dentist") as (session, watch, failures):
        old = limited_session(session, start_file)
        made = watch.total()  # the file the test put there
        run = session.run
        session.open_entries()
        session.add_birthday()
        dialog = session.open_dentist_dialog()
        session.fill_dentist_dialog()
        run.keys(dialog, "ctrl+q")
        question = run.window(SAVE_QUESTION, "the question about the failed save")
        run.keys(question, "Escape")
        run.gone(question, "the question")
        if not still_running(run, 1):
            raise Failure("the program ended after Cancel")
        if dialog not in run.visible_windows(DENTIST_DIALOG):
            raise Failure("the dentist dialog is gone after Cancel")
        # What was typed is still there: Return enters it as it stands.
        run.keys(dialog, "Return")
        run.gone(dialog, "the dentist dialog")
        if read(session.path) != old:
            failures.append("the old data file changed before the last quit")
        want = [line for line in old.split(b"\n")[42:-1]] + [BIRTHDAY_LINE, DENTIST_LINE]
        end_saved(session, session.entries, watch, made, want, failures)
        return failures


def case_cancel_types_on_in_the_cell(server, program, work, start_file):
    with session_case(server, program, work, "cell") as (session, watch, failures):
        old = limited_session(session, start_file)
        made = watch.total()
        run = session.run
        session.open_entries()
        session.add_birthday(commit=False)  # the name is still in the cell editor
        run.keys(session.entries, "ctrl+q")
        question = run.window(SAVE_QUESTION, "the question about the failed save")
        run.keys(question, "Escape")
        run.gone(question, "the question")
        # The user types on in the window they typed in.
        run.type(session.entries, "mann")
        run.keys(session.entries, "Return")
        want = [line for line in old.split(b"\n")[42:-1]] + [BIRTHDAY_LINE.replace(b"Muster", b"Mustermann")]
        end_saved(session, session.entries, watch, made, want, failures)
        return failures


def case_second_start_over_dentist_dialog(server, program, work, start_file):
    with session_case(server, program, work, "dentist-forward") as (session, watch, failures):
        session.start()  # a fresh account
        run = session.run
        session.open_entries()
        dialog = session.open_dentist_dialog()
        focus_away(run, server.display, session.main, dialog, "the dentist dialog")
        second_start(session, "a start while the dentist dialog is up", failures)
        focus_back(run, dialog, "the dentist dialog", failures)
        order = stacking(server.display)
        if order.index(session.main) > order.index(dialog):
            failures.append("the main window was raised over the dentist dialog")
        run.keys(dialog, "Escape")
        run.gone(dialog, "the dentist dialog")
        failures += session.end("ctrl+q", session.entries)
        return failures


CASES = {
    "second-start-while-asking": case_second_start_while_asking,
    "tray-click-while-asking": case_tray_click_while_asking,
    "cancel-keeps-dentist-dialog": case_cancel_keeps_dentist_dialog,
    "cancel-types-on-in-the-cell": case_cancel_types_on_in_the_cell,
    "second-start-over-dentist-dialog": case_second_start_over_dentist_dialog,
}

if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, tuple(CASES)))
