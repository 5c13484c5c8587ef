#!/usr/bin/env python3
"""The program's tray icon on an X11 desktop: a system tray that runs before the program starts, or one
that starts while the program runs, gets the program's request to dock its icon. The tray is a small one
of the test's own (the XEmbed system tray protocol through libxcb): it owns the selection
"_NET_SYSTEM_TRAY_S0", announces itself on the root window and waits for the dock request.

Usage: tray.py <datrovix executable> <case> <data file to start from>
"""

import ctypes
import os
import struct
import sys
import time

from x11session import Failure, Program, run_case, wait_for, xcb_library

# How long a running program has to ask for its place in a tray.
DOCK_SECONDS = 20

CLIENT_MESSAGE = 33
STRUCTURE_NOTIFY = 1 << 17
INPUT_ONLY = 2
REQUEST_DOCK = 0


class _InternAtomReply(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad", ctypes.c_uint8), ("sequence", ctypes.c_uint16),
                ("length", ctypes.c_uint32), ("atom", ctypes.c_uint32)]


class _OwnerReply(ctypes.Structure):
    _fields_ = [("response_type", ctypes.c_uint8), ("pad", ctypes.c_uint8), ("sequence", ctypes.c_uint16),
                ("length", ctypes.c_uint32), ("owner", ctypes.c_uint32)]


class _ScreenIterator(ctypes.Structure):
    _fields_ = [("data", ctypes.POINTER(ctypes.c_uint32)), ("rem", ctypes.c_int), ("index", ctypes.c_int)]


class Tray:
    """A system tray manager on screen 0 of the display."""

    def __init__(self, display):
        xcb, self.libc = xcb_library()
        self.xcb = xcb
        xcb.xcb_get_setup.restype = ctypes.c_void_p
        xcb.xcb_get_setup.argtypes = [ctypes.c_void_p]
        xcb.xcb_setup_roots_iterator.restype = _ScreenIterator
        xcb.xcb_setup_roots_iterator.argtypes = [ctypes.c_void_p]
        xcb.xcb_generate_id.restype = ctypes.c_uint32
        xcb.xcb_generate_id.argtypes = [ctypes.c_void_p]
        xcb.xcb_create_window.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                          ctypes.c_int16, ctypes.c_int16, ctypes.c_uint16, ctypes.c_uint16,
                                          ctypes.c_uint16, ctypes.c_uint16, ctypes.c_uint32, ctypes.c_uint32,
                                          ctypes.c_void_p]
        xcb.xcb_intern_atom_reply.restype = ctypes.POINTER(_InternAtomReply)
        xcb.xcb_set_selection_owner.argtypes = [ctypes.c_void_p, ctypes.c_uint32, ctypes.c_uint32,
                                                ctypes.c_uint32]
        xcb.xcb_get_selection_owner.restype = ctypes.c_uint
        xcb.xcb_get_selection_owner.argtypes = [ctypes.c_void_p, ctypes.c_uint32]
        xcb.xcb_get_selection_owner_reply.restype = ctypes.POINTER(_OwnerReply)
        xcb.xcb_get_selection_owner_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
        xcb.xcb_send_event.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                       ctypes.c_char_p]
        xcb.xcb_flush.argtypes = [ctypes.c_void_p]
        xcb.xcb_poll_for_event.restype = ctypes.POINTER(ctypes.c_uint8)
        xcb.xcb_poll_for_event.argtypes = [ctypes.c_void_p]

        self.connection = xcb.xcb_connect(display.encode(), None)
        if not self.connection or xcb.xcb_connection_has_error(self.connection):
            raise Failure(f"the test's tray cannot connect to {display}")
        self.root = xcb.xcb_setup_roots_iterator(xcb.xcb_get_setup(self.connection)).data[0]
        self.window = None

    def atom(self, name):
        cookie = self.xcb.xcb_intern_atom(self.connection, 0, len(name), name)
        reply = self.xcb.xcb_intern_atom_reply(self.connection, cookie, None)
        if not reply:
            raise Failure(f"no atom {name!r}")
        atom = reply.contents.atom
        self.libc.free(reply)
        return atom

    def start(self):
        """Takes the tray selection and tells every client on the display, as a tray that starts does."""
        xcb = self.xcb
        self.selection = self.atom(b"_NET_SYSTEM_TRAY_S0")
        self.opcode = self.atom(b"_NET_SYSTEM_TRAY_OPCODE")
        manager = self.atom(b"MANAGER")
        self.window = xcb.xcb_generate_id(self.connection)
        xcb.xcb_create_window(self.connection, 0, self.window, self.root, 0, 0, 1, 1, 0, INPUT_ONLY, 0, 0,
                              None)
        xcb.xcb_set_selection_owner(self.connection, self.window, self.selection, 0)
        owner = xcb.xcb_get_selection_owner_reply(
            self.connection, xcb.xcb_get_selection_owner(self.connection, self.selection), None)
        if not owner or owner.contents.owner != self.window:
            raise Failure("the test's tray did not get the tray selection")
        self.libc.free(owner)
        event = struct.pack("<BBHII5I", CLIENT_MESSAGE, 32, 0, self.root, manager, 0, self.selection,
                            self.window, 0, 0)
        xcb.xcb_send_event(self.connection, 0, self.root, STRUCTURE_NOTIFY, event)
        xcb.xcb_flush(self.connection)

    def dock_request(self):
        """The window that asked to be docked, or None."""
        while True:
            event = self.xcb.xcb_poll_for_event(self.connection)
            if not event:
                return None
            raw = ctypes.string_at(event, 32)
            self.libc.free(event)
            kind, _, _, window, message_type, _, opcode, icon = struct.unpack("<BBHIIIII", raw[:24])
            if (kind & 0x7F) == CLIENT_MESSAGE and window == self.window and message_type == self.opcode \
                    and opcode == REQUEST_DOCK:
                return icon

    def close(self):
        self.xcb.xcb_disconnect(self.connection)


def run_with_tray(server, program, work, tray_first):
    config = os.path.join(work, "config")
    runtime = os.path.join(work, "runtime")
    os.makedirs(config)
    os.makedirs(runtime, mode=0o700)
    tray = Tray(server.display)
    run = None
    try:
        if tray_first:
            tray.start()
        run = Program(server, program, config, runtime)
        run.window(what="the main window")
        if not tray_first:
            time.sleep(1)  # the program runs its loop without a tray for a while
            run.check_running("running without a tray")
            tray.start()
        icon = wait_for(tray.dock_request, "the program's request to dock its tray icon", DOCK_SECONDS)
        if not icon:
            return ["the dock request names no window"]
        run.check_running("after its tray icon asked to be docked")
        return []
    finally:
        if run is not None:
            run.kill()
        tray.close()


def case_tray_first(server, program, work):
    return run_with_tray(server, program, work, tray_first=True)


def case_tray_later(server, program, work):
    return run_with_tray(server, program, work, tray_first=False)


CASES = {
    "tray-first": case_tray_first,
    "tray-later": case_tray_later,
}


if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES))
