"""Drives the real program on a virtual X server: starts Xvfb and the program, finds its windows, sends
keys and clicks through xdotool, reads the screen from Xvfb's frame buffer file, and counts the
replacements of the data file through inotify. Python standard library only.

Without a window manager no window gets the keyboard by itself: every key sequence first gives its window
the focus. X delivers a client's input in order, so a window that appears or disappears after a key proves
that the keys before it were handled; where nothing appears, `settle` moves the pointer over a toolbar
button and waits for the button to show the hover, which the program draws only after the input before.
"""

import contextlib
import ctypes
import ctypes.util
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import time

SKIP = 77
FILE_NAME = "DatrovaPrefsDataFile"
# Generous: the sanitizer build starts and draws several times slower.
TIMEOUT = 60
POLL = 0.05

ENTRIES_WINDOW = "^Geburtstage / Datrova$"
DENTIST_DIALOG = "^Neuer Zahnarzttermin$"
# The question when the quit's save fails, and the key of its "Beenden ohne Sichern" (Alt and the
# underlined letter); Return is "Erneut versuchen", Escape "Abbrechen".
SAVE_QUESTION = f"^{FILE_NAME} wurde nicht gesichert$"
QUIT_WITHOUT_SAVING = "alt+b"


class Failure(Exception):
    pass


class Skip(Exception):
    """The case cannot run on this machine; says why."""


def missing_tools():
    return [tool for tool in ("Xvfb", "xdotool", "dbus-daemon") if shutil.which(tool) is None]


def wait_for(condition, what, timeout=TIMEOUT):
    """Polls until condition() gives something true, and returns it."""
    end = time.monotonic() + timeout
    while True:
        result = condition()
        if result:
            return result
        if time.monotonic() > end:
            raise Failure(f"timed out waiting for {what}")
        time.sleep(POLL)


# Every process a session starts carries this variable with the session's own value, and so does what
# those processes start in turn: what still runs when the session ends can be told from the rest of the
# machine, other sessions' processes among them.
MARK = "DATROVIX_E2E_SESSION"
# How long what lost its display and bus may take to end by itself.
ENDING = 10


def marked(mark):
    """The processes that carry the session's mark, as {pid: command line}; zombies carry nothing."""
    found = {}
    wanted = f"{MARK}={mark}".encode()
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/environ", "rb") as f:
                if wanted not in f.read().split(b"\0"):
                    continue
            with open(f"/proc/{entry}/cmdline", "rb") as f:
                found[int(entry)] = f.read().replace(b"\0", b" ").decode(errors="replace").strip()
        except OSError:
            pass  # gone meanwhile, or another user's
    return found


def end_marked(mark):
    """Waits a while for the session's processes to end, kills those that do not; returns what they were."""
    with contextlib.suppress(Failure):
        wait_for(lambda: not marked(mark), "the session's processes to end", ENDING)
    left = marked(mark)
    for pid in left:
        with contextlib.suppress(OSError):
            os.kill(pid, signal.SIGKILL)
    return [f"{command} (pid {pid})" for pid, command in sorted(left.items())]


def group_running(group):
    """Whether a process of the process group runs (is not a zombie)."""
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    fields = f.read().rsplit(")", 1)[1].split()
            except OSError:
                continue
            if int(fields[2]) == group and fields[0] != "Z":
                return True
    return False


class SessionBus:
    """A D-Bus session bus of the session's own. No program of the session reaches for the caller's bus,
    nor, where the caller has none, starts one beneath itself through D-Bus autolaunch (a tracer would wait
    for that daemon to end). The daemon leads a process group of its own, so that what it starts on demand
    (the accessibility bus, its launcher and its registry) ends with it; what it starts keeps its files in
    the session's folder, not in the caller's home."""

    def __init__(self, environment, folder):
        runtime = os.path.join(folder, "runtime")
        os.makedirs(runtime, mode=0o700)
        env = {name: value for name, value in os.environ.items() if name != "DBUS_SESSION_BUS_ADDRESS"}
        env.update(environment, HOME=folder, XDG_RUNTIME_DIR=runtime,
                   XDG_CONFIG_HOME=os.path.join(folder, "config"), XDG_CACHE_HOME=os.path.join(folder, "cache"),
                   XDG_DATA_HOME=os.path.join(folder, "data"))
        self.process = subprocess.Popen(["dbus-daemon", "--session", "--nofork", "--print-address=1"],
                                        stdout=subprocess.PIPE, stderr=subprocess.DEVNULL, text=True, env=env,
                                        start_new_session=True)
        self.address = self.process.stdout.readline().strip()
        if not self.address:
            self.close()
            raise Failure("the session bus did not start")

    def close(self):
        # Until it is waited for, the daemon keeps its group's number from going to anyone else.
        group = self.process.pid
        with contextlib.suppress(ProcessLookupError):
            os.killpg(group, signal.SIGTERM)
        try:
            wait_for(lambda: not group_running(group), "the session bus and what it started to end", ENDING)
        except Failure:
            with contextlib.suppress(ProcessLookupError):
                os.killpg(group, signal.SIGKILL)
        self.process.wait()
        self.process.stdout.close()


class XServer:
    """Xvfb on a free display, with a session bus of its own, its screen mirrored in a file that the tests
    read. `environment` is what every program of the session gets: the display, the bus and the session's
    mark. Once closed, `outlived` names what the session started that was still running at its end."""

    def __init__(self, size="1280x1024"):
        self.folder = tempfile.mkdtemp(prefix="datrovix-x-")
        self.fbdir = os.path.join(self.folder, "fb")
        os.mkdir(self.fbdir)
        self.mark = f"{os.getpid()}.{time.monotonic_ns()}"
        self.bus = None
        self.outlived = []
        read_fd, write_fd = os.pipe()
        self.process = subprocess.Popen(
            # -noreset: the server would otherwise reset when its last client leaves, and a program started
            # right then (the second run of a session) could not connect.
            ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", f"{size}x24", "-nolisten", "tcp",
             "-noreset", "-fbdir", self.fbdir],
            pass_fds=(write_fd,),
            stdout=subprocess.DEVNULL,
            stderr=subprocess.DEVNULL,
            env={**os.environ, MARK: self.mark},
        )
        os.close(write_fd)
        number = b""
        with os.fdopen(read_fd, "rb") as pipe:
            while not number.endswith(b"\n"):
                chunk = pipe.read(1)
                if not chunk:
                    break
                number += chunk
        if not number.strip():
            self.close()
            raise Failure("Xvfb did not report a display")
        self.display = ":" + number.decode().strip()
        self.environment = {"DISPLAY": self.display, MARK: self.mark}
        try:
            self.bus = SessionBus(self.environment, os.path.join(self.folder, "bus"))
        except BaseException:
            self.close()
            raise
        self.environment["DBUS_SESSION_BUS_ADDRESS"] = self.bus.address

    def close(self):
        if self.bus is not None:
            self.bus.close()
        self.process.terminate()
        try:
            self.process.wait(timeout=TIMEOUT)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
        self.outlived = end_marked(self.mark)
        shutil.rmtree(self.folder, ignore_errors=True)

    def screen(self):
        return Screen(os.path.join(self.fbdir, "Xvfb_screen0"))


class Screen:
    """One look at the frame buffer (an XWD image, 32 bits a pixel)."""

    def __init__(self, path):
        with open(path, "rb") as f:
            self.data = f.read()
        header = struct.unpack(">25I", self.data[:100])
        header_size, depth, self.width, self.height = header[0], header[3], header[4], header[5]
        byte_order, bits_per_pixel, self.bytes_per_line = header[7], header[11], header[12]
        masks, colours = header[14:17], header[19]
        if bits_per_pixel != 32 or byte_order != 0 or masks != (0xFF0000, 0xFF00, 0xFF) or depth != 24:
            raise Failure(f"unexpected frame buffer format {header!r}")
        self.offset = header_size + colours * 12

    def pixel(self, x, y):
        o = self.offset + y * self.bytes_per_line + x * 4
        return self.data[o + 2], self.data[o + 1], self.data[o]

    def region(self, x0, y0, x1, y1):
        x0, y0 = max(0, x0), max(0, y0)
        x1, y1 = min(self.width, x1), min(self.height, y1)
        rows = []
        for y in range(y0, y1):
            start = self.offset + y * self.bytes_per_line
            rows.append(self.data[start + x0 * 4:start + x1 * 4])
        return b"".join(rows)


def xcb_library():
    """libxcb and libc through ctypes, with the calls every X client of the tests makes (connect, atoms,
    free) declared; each caller declares the rest. A fresh handle, so that a caller's declarations stay its
    own."""
    library = ctypes.util.find_library("xcb")
    if library is None:
        raise Skip("libxcb not found")
    xcb = ctypes.CDLL(library)
    libc = ctypes.CDLL(ctypes.util.find_library("c"))
    libc.free.argtypes = [ctypes.c_void_p]
    xcb.xcb_connect.restype = ctypes.c_void_p
    xcb.xcb_connect.argtypes = [ctypes.c_char_p, ctypes.POINTER(ctypes.c_int)]
    xcb.xcb_connection_has_error.argtypes = [ctypes.c_void_p]
    xcb.xcb_disconnect.argtypes = [ctypes.c_void_p]
    xcb.xcb_intern_atom.restype = ctypes.c_uint
    xcb.xcb_intern_atom.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint16, ctypes.c_char_p]
    xcb.xcb_intern_atom_reply.restype = ctypes.c_void_p
    xcb.xcb_intern_atom_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    return xcb, libc


def window_property(display, window, name):
    """The 32-bit items of a window's property, as the window manager reads them (libxcb through ctypes);
    None where the window has no such property."""
    xcb, libc = xcb_library()
    xcb.xcb_get_property.restype = ctypes.c_uint
    xcb.xcb_get_property.argtypes = [ctypes.c_void_p, ctypes.c_uint8, ctypes.c_uint32, ctypes.c_uint32,
                                     ctypes.c_uint32, ctypes.c_uint32, ctypes.c_uint32]
    xcb.xcb_get_property_reply.restype = ctypes.c_void_p
    xcb.xcb_get_property_reply.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_void_p]
    xcb.xcb_get_property_value.restype = ctypes.c_void_p
    xcb.xcb_get_property_value.argtypes = [ctypes.c_void_p]
    xcb.xcb_get_property_value_length.restype = ctypes.c_int
    xcb.xcb_get_property_value_length.argtypes = [ctypes.c_void_p]

    connection = xcb.xcb_connect(display.encode(), None)
    try:
        if not connection or xcb.xcb_connection_has_error(connection):
            raise Failure(f"cannot connect to {display}")
        encoded = name.encode()
        reply = xcb.xcb_intern_atom_reply(connection, xcb.xcb_intern_atom(connection, 1, len(encoded), encoded),
                                          None)
        if not reply:
            raise Failure(f"no answer for the atom {name}")
        atom = struct.unpack_from("<I", ctypes.string_at(reply, 12), 8)[0]
        libc.free(reply)
        if atom == 0:
            return None
        any_type = 0
        reply = xcb.xcb_get_property_reply(
            connection, xcb.xcb_get_property(connection, 0, window, atom, any_type, 0, 1 << 24), None)
        if not reply:
            raise Failure(f"no answer for the property {name} of window {window}")
        try:
            size = xcb.xcb_get_property_value_length(reply)  # in bytes
            if size < 4:
                return None
            data = ctypes.string_at(xcb.xcb_get_property_value(reply), size)
            return list(struct.unpack(f"<{size // 4}I", data[:size // 4 * 4]))
        finally:
            libc.free(reply)
    finally:
        if connection:
            xcb.xcb_disconnect(connection)


def colourful(rgb):
    return max(rgb) - min(rgb) > 60


class Program:
    """One run of the program in a given XDG_CONFIG_HOME. A `wrapper` (a command such as strace and its
    options) runs the program beneath it: `pid`, the windows and the signals are then the program's own,
    while the exit code is the wrapper's, which gives the program's back."""

    def __init__(self, server, program, config, runtime, command=None, preexec_fn=None, env=None,
                 wrapper=None):
        self.server = server
        self.env = dict(os.environ)
        self.env.update(server.environment)
        self.env.update(
            QT_QPA_PLATFORM="xcb",
            XDG_CONFIG_HOME=config,
            XDG_RUNTIME_DIR=runtime,
            QT_ASSUME_STDERR_HAS_CONSOLE="1",
        )
        self.env.update(env or {})
        self.env.pop("WAYLAND_DISPLAY", None)
        self.stderr_file = tempfile.TemporaryFile()
        command = command or [program]
        self.executable = os.path.realpath(command[0])
        self.process = subprocess.Popen([*(wrapper or []), *command], env=self.env, stdout=subprocess.DEVNULL,
                                        stderr=self.stderr_file, preexec_fn=preexec_fn)
        self.program_pid = None if wrapper else self.process.pid
        self.pointer = None
        self.toolbar = None

    @property
    def pid(self):
        """The program's process id; beneath a wrapper, awaited until the wrapper has started it."""
        if self.program_pid is None:
            self.program_pid = wait_for(self._wrapped_program, "the program started beneath its wrapper")
        return self.program_pid

    def _wrapped_program(self):
        self.check_running("beneath its wrapper before it started")
        return self._beneath_wrapper_now()

    def _beneath_wrapper_now(self):
        for entry in os.listdir("/proc"):
            if entry.isdigit() and self._beneath_wrapper(int(entry)):
                return int(entry)
        return None

    def _beneath_wrapper(self, pid):
        """Whether the process is the wrapper's child running the program (not yet the wrapper's copy
        before its exec)."""
        try:
            with open(f"/proc/{pid}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
            return parent == self.process.pid and os.path.realpath(f"/proc/{pid}/exe") == self.executable
        except OSError:
            return False  # gone meanwhile, or not ours to look at

    def stderr(self):
        self.stderr_file.seek(0)
        return self.stderr_file.read().decode(errors="replace")

    def xdotool(self, *args, timeout=TIMEOUT):
        try:
            done = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                                  timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure(f"xdotool {' '.join(map(str, args))}: no answer in {timeout} s")
        if done.returncode != 0:
            raise Failure(f"xdotool {' '.join(map(str, args))} failed: {done.stderr.strip()}")
        return done.stdout

    def check_running(self, what):
        if self.process.poll() is not None:
            server = self.server.process.poll()
            note = "" if server is None else f" (the X server had ended too, exit code {server})"
            raise Failure(f"the program ended (exit code {self.process.returncode}) {what}{note}; stderr:\n"
                          + self.stderr())

    def visible_windows(self, name=None):
        args = ["search", "--all", "--onlyvisible", "--pid", self.pid]
        if name is not None:
            args += ["--name", name]
        done = subprocess.run(["xdotool", *map(str, args)], env=self.env, capture_output=True, text=True,
                              timeout=TIMEOUT)
        return done.stdout.split()

    def window(self, name=None, what=None, timeout=TIMEOUT):
        """Waits until a window of the program with that title is mapped; returns its id."""
        what = what or f"a window named {name!r}"

        def found():
            self.check_running(f"while waiting for {what}")
            windows = self.visible_windows(name)
            return windows[0] if windows else None

        return wait_for(found, what, timeout)

    def gone(self, window, what):
        def unmapped():
            self.check_running(f"while waiting for {what} to close")
            return window not in self.visible_windows()

        wait_for(unmapped, f"{what} to close")

    def geometry(self, window):
        values = {}
        for line in self.xdotool("getwindowgeometry", "--shell", window).split():
            key, _, value = line.partition("=")
            values[key] = int(value) if value.lstrip("-").isdigit() else value
        return values["X"], values["Y"], values["WIDTH"], values["HEIGHT"]

    def keys(self, window, *keys):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("key", "--clearmodifiers", *keys)

    def type(self, window, text):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("type", "--delay", "12", text)

    def click(self, window, x, y):
        self.xdotool("windowfocus", "--sync", window)
        self.xdotool("mousemove", "--window", window, x, y, "click", "1")
        self.pointer = (window, x, y)

    # --- The entries window's toolbar, found on the screen.

    def find_toolbar(self, window):
        """Waits until the window shows its toolbar and returns the centres of the coloured icons in
        their order (new birthday, new dentist appointment, new appointment; the grey bin is not
        coloured), in window coordinates."""
        wx, wy, ww, wh = self.geometry(window)

        def icons():
            self.check_running("while waiting for the toolbar")
            screen = self.server.screen()
            band = min(wh, 160)
            top = None
            for y in range(wy, wy + band):
                if any(colourful(screen.pixel(x, y)) for x in range(wx, wx + ww)):
                    top = y
                    break
            if top is None:
                return None
            columns = [x for x in range(wx, wx + ww)
                       if any(colourful(screen.pixel(x, y)) for y in range(top, top + 32))]
            groups = []
            for x in columns:
                if groups and x - groups[-1][1] <= 8:
                    groups[-1][1] = x
                else:
                    groups.append([x, x])
            if len(groups) != 3:
                return None
            return [((a + b) // 2 - wx, top + 16 - wy) for a, b in groups]

        self.toolbar = (window, wait_for(icons, "the entries window's toolbar icons"))
        return self.toolbar[1]

    def toolbar_click(self, index):
        window, icons = self.toolbar
        self.click(window, *icons[index])

    def settle(self):
        """Returns once the program has handled all input sent so far: hovers a toolbar button the
        pointer is not on and waits until the button is drawn hovered."""
        window, icons = self.toolbar
        target = icons[2] if self.pointer != (window, *icons[2]) else icons[0]
        wx, wy, _, _ = self.geometry(window)
        x, y = wx + target[0], wy + target[1]
        strip = (x - 16, y - 26, x + 16, y + 42)
        before = self.server.screen().region(*strip)
        self.xdotool("mousemove", "--window", window, *target)
        self.pointer = (window, *target)

        def changed():
            self.check_running("while waiting for it to handle the input")
            return self.server.screen().region(*strip) != before

        wait_for(changed, "the hovered toolbar button (the program handling its input)")

    # --- The end.

    def terminate(self):
        if self.program_pid == self.process.pid:
            self.process.send_signal(signal.SIGTERM)
        elif self.process.poll() is None and self._beneath_wrapper(self.pid):
            os.kill(self.pid, signal.SIGTERM)

    def wait_end(self, what, timeout=TIMEOUT):
        """Waits for the program to end; returns its exit code and the seconds it took."""
        start = time.monotonic()
        try:
            self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            self.process.kill()
            self.process.wait()
            raise Failure(f"the program did not end within {timeout} s after {what}; stderr:\n"
                          + self.stderr())
        return self.process.returncode, time.monotonic() - start

    def kill(self):
        if self.process.poll() is None:
            # A wrapper killed alone could leave the program running on, detached.
            if self.program_pid != self.process.pid:
                pid = self.program_pid or self._beneath_wrapper_now()
                if pid is not None and self._beneath_wrapper(pid):
                    os.kill(pid, signal.SIGKILL)
            self.process.kill()
            self.process.wait()


def run_to_sigterm(server, program, config, runtime, preexec_fn=None, timeout=TIMEOUT):
    """One plain run: the program started, its first window awaited (for up to timeout seconds), SIGTERM.
    Fails unless it ends with 0 and without an unhandled exception; returns what it wrote to stderr."""
    run = Program(server, program, config, runtime, preexec_fn=preexec_fn)
    try:
        run.window(None, "the first window", timeout)
        run.terminate()
        code, _ = run.wait_end("SIGTERM")
    finally:
        run.kill()
    err = run.stderr()
    if code != 0:
        raise Failure(f"exit code {code} after SIGTERM; stderr:\n{err}")
    if "unhandled exception" in err:
        raise Failure("stderr:\n" + err)
    return err


class FolderWatch:
    """The inotify events of the files in a folder, from now on."""

    IN_NONBLOCK = 0o4000
    IN_CLOEXEC = 0o2000000

    def __init__(self, folder, mask):
        libc = ctypes.CDLL(None, use_errno=True)
        self.fd = libc.inotify_init1(self.IN_NONBLOCK | self.IN_CLOEXEC)
        if self.fd < 0:
            raise Failure("inotify_init1 failed: " + os.strerror(ctypes.get_errno()))
        if libc.inotify_add_watch(self.fd, folder.encode(), mask) < 0:
            os.close(self.fd)
            raise Failure(f"inotify_add_watch {folder} failed: " + os.strerror(ctypes.get_errno()))

    def events(self):
        """The events that came since the last call, each as (mask, file name in bytes)."""
        while True:
            try:
                data = os.read(self.fd, 65536)
            except BlockingIOError:
                return
            pos = 0
            while pos < len(data):
                _, mask, _, length = struct.unpack_from("iIII", data, pos)
                yield mask, data[pos + 16:pos + 16 + length].rstrip(b"\0")
                pos += 16 + length

    def close(self):
        os.close(self.fd)


class Replacements(FolderWatch):
    """Counts, through inotify, how often a file in a folder is created or replaced."""

    IN_CLOSE_WRITE = 0x00000008
    IN_MOVED_TO = 0x00000080
    IN_CREATE = 0x00000100

    def __init__(self, folder, name):
        super().__init__(folder, self.IN_CLOSE_WRITE | self.IN_MOVED_TO | self.IN_CREATE)
        self.name = name.encode()
        self.count = 0
        self.created = False

    def _drain(self):
        for mask, name in self.events():
            if name != self.name:
                continue
            # A new file under the name (also a finished unnamed temporary file linked in), a
            # temporary file renamed over it, or a file written in place.
            if mask & (self.IN_CREATE | self.IN_MOVED_TO):
                self.count += 1
                self.created = mask & self.IN_CREATE
            elif mask & self.IN_CLOSE_WRITE:
                if not self.created:
                    self.count += 1
                self.created = False

    def total(self):
        self._drain()
        return self.count


def read(path):
    with open(path, "rb") as f:
        return f.read()


def without_calendar_at_start(data):
    """A data file's bytes with the year calendar's autostart off. Without a window manager the calendar
    lies over the other windows, and where a new window is not drawn yet its colours would be taken for the
    entries window's toolbar."""
    lines = data.split(b"\n")
    fields = lines[6].split(b"\t")
    if len(fields) > 1:
        fields[1] = b"0"
    lines[6] = b"\t".join(fields)
    return b"\n".join(lines)


def entry_lines(data):
    """The entry lines of a data file: everything after the 7 settings and the holiday lines. The holiday
    count is the number of lines of the form <0|1> TAB name after the settings."""
    lines = data.split(b"\n")
    index = 7
    while index < len(lines) and len(lines[index].split(b"\t")) == 2 and lines[index][:2] in (b"0\t", b"1\t"):
        index += 1
    return lines[index:-1]


def check_well_formed(data):
    """Problems with the shape of a data file: whole lines, settings, holiday and entry fields."""
    problems = []
    if not data.endswith(b"\n"):
        problems.append("the file does not end with a line end")
    if b"\r" in data:
        problems.append("the file holds a CR")
    lines = data.split(b"\n")[:-1]
    if len(lines) < 7:
        return problems + [f"only {len(lines)} lines"]
    for number, line in enumerate(lines[:7], 1):
        first = line.split(b"\t")[0]
        if not first.lstrip(b"-").isdigit():
            problems.append(f"setting line {number} is not a number: {line!r}")
    for line in entry_lines(data):
        fields = line.split(b"\t")
        if len(fields) != 5 or not all(f.lstrip(b"-").isdigit() for f in fields[:3]) or \
                fields[4] not in (b"*", b"z", b"m", b""):
            problems.append(f"malformed entry line {line!r}")
    return problems


@contextlib.contextmanager
def x_session(prefix="datrovix-e2e-", size="1280x1024"):
    """A fresh virtual X server of a screen of `size`, its session bus and a fresh folder, all gone
    afterwards (the server's `outlived` then names what the session left running); Skip where the tools
    are missing."""
    missing = missing_tools()
    if missing:
        raise Skip(" and ".join(missing) + " not installed (scripts/install-deps.sh installs them)")
    work = tempfile.mkdtemp(prefix=prefix)
    server = XServer(size)
    try:
        yield server, work
    finally:
        server.close()
        shutil.rmtree(work, ignore_errors=True)


def run_case(doc, cases, file_cases=(), cleanup=None, size="1280x1024"):
    """The command line of a script of cases: <datrovix executable> <case> <data file to start from>. Runs
    the case on a fresh X server with a screen of `size` in a fresh folder (the cases in file_cases also get
    the data file); `cleanup(work, case)` runs before the folder is removed. Returns the exit code: 0
    passed, 1 failed, SKIP skipped."""
    if len(sys.argv) != 4 or sys.argv[2] not in cases:
        print(doc)
        return 2
    program, case, start_file = sys.argv[1:]
    extra = [start_file] if case in file_cases else []
    session = None
    skipped = None
    try:
        with x_session(size=size) as (server, work):
            session = server
            try:
                failures = cases[case](server, program, work, *extra)
            finally:
                if cleanup is not None:
                    cleanup(work, case)
    except Skip as skip:
        skipped, failures = skip, []
    except Failure as failure:
        failures = [str(failure)]
    failures += outlived(session)
    if skipped is not None and not failures:
        print(f"SKIPPED: {skipped}")
        return SKIP
    return report(failures, f"{case}: passed")


def outlived(server):
    """A failure for each process the closed session left running."""
    left = server.outlived if server is not None else []
    return [f"still running when the session ended, now killed: {command}" for command in left]


def report(failures, passed):
    """Prints each failure, or what passed where there is none; returns the exit code, 1 or 0."""
    for failure in failures:
        print("FAIL: " + failure)
    if not failures:
        print(passed)
    return 1 if failures else 0
