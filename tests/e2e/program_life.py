#!/usr/bin/env python3
"""The program's life as a process on a virtual X server: started twice, at once, after a killed run,
during a quit, beside a holder that does not answer, one beset by idle connections or by a storm of them,
one whose socket's path is too long, or with something other than a lock file at the lock's path; ended by
signals, by a burst of them, by the X server going away, and by a file-size limit during its save. Each
case checks what runs afterwards and the data file it leaves.

Usage: program_life.py <datrovix executable> <case> <data file to start from>
Cases: second-start, same-instant, after-kill, while-quitting, holder-stopped, idle-peers, connection-storm,
       long-socket-path, no-file-at-lock-path, sigterm-burst, sighup-entries-closed, sighup-entries-open,
       x-server-killed, file-size-limit
"""

import glob
import multiprocessing
import os
import re
import resource
import signal
import socket
import sys
import time

from user_sessions import BIRTHDAY_LINE, QUIT_SECONDS, expect_entries, expect_one_write, session_case
from x11session import FILE_NAME, TIMEOUT, Failure, read, run_case, wait_for, without_calendar_at_start

LOCK_NAME = FILE_NAME + ".lock"
# A program that runs stays running; one that brings another forward ends at once. Time enough for the
# sanitizer build on a loaded machine to have ended if it were going to.
SETTLE_SECONDS = 3


def bad_stderr(run, label):
    err = run.stderr()
    if "unhandled exception" in err or "ERROR: AddressSanitizer" in err or "runtime error:" in err:
        return [f"{label}: stderr:\n{err}"]
    return []


def still_running(run, seconds=SETTLE_SECONDS):
    end = time.monotonic() + seconds
    while time.monotonic() < end:
        if run.process.poll() is not None:
            return False
        time.sleep(0.05)
    return True


def saved(session, label):
    """The data file the run left; its absence is a failure of the case."""
    if not os.path.exists(session.path):
        raise Failure(f"{label}: no data file; stderr:\n{session.run.stderr()}")
    return read(session.path)


def main_window_name(run, window):
    return "^" + run.xdotool("getwindowname", window).strip() + "$"


def end_cleanly(session, how, label):
    """Ends the running program with Ctrl+Q in its main window or with a signal; checks exit code 0."""
    if how == "ctrl+q":
        session.run.keys(session.main, "ctrl+q")
    else:
        session.run.process.send_signal(how)
    code, seconds = session.run.wait_end(label)
    failures = bad_stderr(session.run, label)
    if code != 0:
        failures.append(f"{label}: exit code {code}; stderr:\n{session.run.stderr()}")
    if seconds > QUIT_SECONDS:
        failures.append(f"{label}: took {seconds:.1f} s to end")
    return failures


def second_start(session, label):
    """Starts the program again on the same folder; returns (run, failures): it must end with 0."""
    run = session.launch()
    code, _ = run.wait_end(label)
    failures = [] if code == 0 else [f"{label}: the second start ended with {code}; stderr:\n{run.stderr()}"]
    return run, failures


# ---------------------------------------------------------------------------------------------------
# Cases


def case_second_start(server, program, work):
    """The user adds a birthday, closes the main window (the entries window keeps the program running) and
    starts the program again: the second start ends with 0 without writing, the first maps its main
    window again, and the birthday is in the file after the first quits."""
    with session_case(server, program, work, "second") as (session, watch, failures):
        run = session.start()
        title = main_window_name(run, session.main)
        session.open_entries()
        session.add_birthday()
        run.keys(session.main, "ctrl+w")
        run.gone(session.main, "the main window")
        _, more = second_start(session, "second start")
        failures += more
        if watch.total() != 0:
            failures.append("the second start wrote the data file")
        session.main = run.window(title, "the main window brought forward by the second start")
        failures += end_cleanly(session, "ctrl+q", "quit of the first")
        failures += expect_one_write(watch, "two starts")
        failures += expect_entries(saved(session, "first quit"), [BIRTHDAY_LINE], "after the first quit")
        return failures


def case_same_instant(server, program, work):
    """Two starts at the same moment: exactly one keeps running, the other ends with 0."""
    with session_case(server, program, work, "instant") as (session, _, failures):
        runs = [session.launch() for _ in range(2)]
        wait_for(lambda: any(r.process.poll() is not None for r in runs), "one of the two starts to end")
        ended = [r for r in runs if r.process.poll() is not None]
        if len(ended) != 1 or not still_running(next(r for r in runs if r not in ended)):
            codes = [r.process.poll() for r in runs]
            return [f"not exactly one program keeps running (exit codes {codes}); stderr:\n"
                    + "\n".join(r.stderr() for r in runs)]
        if ended[0].process.returncode != 0:
            failures.append(f"the start that gave way ended with {ended[0].process.returncode}; stderr:\n"
                            + ended[0].stderr())
        session.run = next(r for r in runs if r not in ended)
        session.main = session.run.window(None, "the running program's main window")
        failures += end_cleanly(session, signal.SIGTERM, "SIGTERM to the one that runs")
        return failures


def case_after_kill(server, program, work):
    """The holder is killed with SIGKILL and leaves its lock and socket files; the next start runs and
    holds the file in turn: a start after it brings it forward."""
    with session_case(server, program, work, "killed") as (session, _, failures):
        first = session.start()
        first.process.send_signal(signal.SIGKILL)
        first.wait_end("SIGKILL")
        lock = os.path.join(session.config, LOCK_NAME)
        sockets = glob.glob(os.path.join(session.runtime, "datrovix-*"))
        if not os.path.exists(lock) or not sockets:
            failures.append(f"the killed program left no lock file ({lock}) or socket file ({sockets})")
        session.start()
        if not still_running(session.run):
            return failures + [f"the start after the kill ended with {session.run.process.returncode}; "
                               f"stderr:\n{session.run.stderr()}"]
        _, more = second_start(session, "a start after that")
        failures += more
        failures += end_cleanly(session, signal.SIGTERM, "SIGTERM")
        return failures


def case_while_quitting(server, program, work):
    """Starts that come while the holder quits, at several moments of its quit: each time one program runs
    afterwards (the newcomer), and it holds the file (a start after it ends with 0)."""
    with session_case(server, program, work, "quitting") as (session, _, failures):
        session.start()
        for delay in (0.0, 0.01, 0.03, 0.1):
            holder = session.run
            holder.terminate()
            time.sleep(delay)
            newcomer = session.launch()
            code, _ = holder.wait_end("SIGTERM")
            if code != 0:
                failures.append(f"delay {delay}: the quitting program ended with {code}")
            session.run = newcomer
            session.main = newcomer.window(None, f"delay {delay}: the newcomer's main window")
            if not still_running(newcomer):
                return failures + [f"delay {delay}: the newcomer ended with {newcomer.process.returncode}; "
                                   f"stderr:\n{newcomer.stderr()}"]
            _, more = second_start(session, f"delay {delay}: a start after the newcomer")
            failures += more
        failures += end_cleanly(session, signal.SIGTERM, "the last SIGTERM")
        return failures


def case_holder_stopped(server, program, work):
    """The holder lives but cannot answer (stopped): a second start says so on stderr and ends with an
    error after a few seconds, touching no file; the holder, continued, runs on and saves at its quit."""
    with session_case(server, program, work, "stopped") as (session, watch, failures):
        session.start()
        session.run.process.send_signal(signal.SIGSTOP)
        newcomer = session.launch()
        try:
            code, _ = newcomer.wait_end("a start beside a stopped holder")
        finally:
            session.run.process.send_signal(signal.SIGCONT)
        if code == 0:
            failures.append("the start beside a holder that does not answer ended with 0")
        if "does not answer" not in newcomer.stderr():
            failures.append("the start beside a stopped holder did not say why it ended; stderr:\n"
                            + newcomer.stderr())
        if watch.total() != 0:
            failures.append("the data file was written while the holder was stopped")
        failures += end_cleanly(session, signal.SIGTERM, "SIGTERM to the continued holder")
        failures += expect_one_write(watch, "the holder's quit")
        return failures


def cpu_seconds(pid):
    """The CPU time a process has used so far (user and system)."""
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def cpu_share(pid, seconds):
    """The share of one CPU a process uses over the next seconds."""
    before = cpu_seconds(pid)
    time.sleep(seconds)
    return (cpu_seconds(pid) - before) / seconds


def idle_peers(path, count, seconds):
    """Connections to the socket at path that send nothing: as many as connect within the seconds, up to
    count (one that finds the listen queue full is tried again)."""
    peers = []
    end = time.monotonic() + seconds
    while len(peers) < count and time.monotonic() < end:
        peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
        peer.setblocking(False)
        try:
            peer.connect(path)
        except BlockingIOError:
            peer.close()
            time.sleep(0.005)
            continue
        peers.append(peer)
    return peers


def closed_by_holder(peer):
    try:
        return peer.recv(1) == b""
    except BlockingIOError:
        return False


def free_descriptors(pid, limit):
    """How many descriptor numbers below the limit a process has free."""
    return limit - sum(1 for fd in os.listdir(f"/proc/{pid}/fd") if int(fd) < limit)


def leave_free(pid, count):
    """Sets a running process's descriptor limit so that it has count descriptors left (or fewer, when
    its hard limit leaves fewer), none at all for 0; returns the limit."""
    taken = {int(fd) for fd in os.listdir(f"/proc/{pid}/fd")}
    hard = resource.prlimit(pid, resource.RLIMIT_NOFILE)[1]
    limit = free = 0
    while limit < hard and (limit in taken or free < count):
        free += limit not in taken
        limit += 1
    resource.prlimit(pid, resource.RLIMIT_NOFILE, (limit, hard))
    return limit


def answer(peer, seconds):
    """What the holder answers a peer within the seconds given, up to the end of its line."""
    peer.setblocking(True)
    peer.settimeout(seconds)
    reply = b""
    try:
        while not reply.endswith(b"\n"):
            chunk = peer.recv(64)
            if not chunk:
                break
            reply += chunk
    except TimeoutError:
        pass
    return reply


def unanswered(peer):
    """Whether a connection has had neither an answer nor its end from the holder so far."""
    try:
        peer.recv(1, socket.MSG_PEEK | socket.MSG_DONTWAIT)
    except BlockingIOError:
        return True
    except OSError:
        pass  # reset: let go
    return False


def take_every_descriptor(run, path, limit, peers):
    """Connects fresh idle peers, more than the holder keeps, until it has no descriptor below its limit
    free; False when they did not take them all within a second. The holder lets a silent peer go after a
    few seconds: what this finds holds only for a moment."""
    began = time.monotonic()
    peers += idle_peers(path, 20, 1)
    while time.monotonic() - began < 1:
        if free_descriptors(run.pid, limit) == 0:
            return True
        time.sleep(0.01)
    return False


def case_idle_peers(server, program, work):
    """The holder runs with 128 descriptors at most, and 200 connections to its socket send nothing and
    stay open: it uses next to no CPU, a second start brings it forward, and it lets them all go in a
    few seconds. With no descriptor left and no peer to let go, it rests while a request waits, and
    answers it once it has a descriptor again. Its limit then set to leave it three descriptors, new idle
    peers take them all: SIGTERM, sent while they hold every one, still saves the run's birthday."""
    def limited():
        resource.setrlimit(resource.RLIMIT_NOFILE, (128, 128))

    peers = []
    with session_case(server, program, work, "idle-peers") as (session, watch, failures):
        try:
            run = session.start(preexec_fn=limited)
            session.open_entries()
            session.add_birthday()
            run.keys(session.entries, "ctrl+w")
            run.gone(session.entries, "the entries window")
            path = glob.glob(os.path.join(session.runtime, "datrovix-*"))[0]

            peers += idle_peers(path, 200, 5)
            share = cpu_share(run.pid, 3)
            print(f"{len(peers)} idle peers connected; the holder used {share:.1%} of a CPU over 3 s")
            if share > 0.1:
                failures.append(f"beside {len(peers)} idle peers the holder used {share:.0%} of a CPU")
            began = time.monotonic()
            second, more = second_start(session, "a second start beside the idle peers")
            took = time.monotonic() - began
            print(f"the second start ended with {second.process.returncode} after {took:.1f} s")
            failures += more
            run.check_running("after the second start")

            # The peers have had their time to speak: all of them are let go.
            wait_for(lambda: all(closed_by_holder(peer) for peer in peers), "the idle peers to be let go")

            # No descriptor to take a waiting request with, and no peer to let go for one.
            limit = leave_free(run.pid, 0)
            asking = idle_peers(path, 1, 5)
            peers += asking
            if not asking:
                return failures + ["a request could not connect to the holder out of descriptors"]
            asking[0].send(b"forward\n")
            share = cpu_share(run.pid, 2)
            print(f"out of descriptors, a request waiting: the holder used {share:.1%} of a CPU over 2 s")
            if share > 0.1:
                failures.append(f"out of descriptors, waited on: the holder used {share:.0%} of a CPU")
            # Else the holder had a descriptor after all, and nothing above was tried out of them.
            if not unanswered(asking[0]):
                failures.append("the request was answered or let go before the holder had a descriptor again")
            hard = resource.prlimit(run.pid, resource.RLIMIT_NOFILE)[1]
            resource.prlimit(run.pid, resource.RLIMIT_NOFILE, (limit + 1, hard))
            reply = answer(asking[0], 10)
            if reply != b"came forward\n":
                failures.append(f"given a descriptor again, the holder answered the request {reply!r}")

            limit = leave_free(run.pid, 3)
            for _ in range(5):
                if take_every_descriptor(run, path, limit, peers):
                    failures += end_cleanly(session, signal.SIGTERM, "SIGTERM, peers holding all descriptors")
                    break
            else:
                return failures + ["the idle peers never held every descriptor the holder had left"]
            if "cannot write" in run.stderr():
                failures.append("the save failed:\n" + run.stderr())
            if not os.path.exists(session.path):
                return failures + ["SIGTERM beside the peers left no data file"]
            failures += expect_one_write(watch, "idle peers")
            failures += expect_entries(read(session.path), [BIRTHDAY_LINE], "after SIGTERM")
            return failures
        finally:
            for peer in peers:
                peer.close()


def connect_and_close(path, stop):
    """Connects to the socket at path and closes the connection at once, as fast as it can, until stop is
    set."""
    while not stop.is_set():
        for _ in range(100):
            peer = socket.socket(socket.AF_UNIX, socket.SOCK_STREAM)
            peer.setblocking(False)
            try:
                peer.connect(path)
            except OSError:
                pass  # the listen queue is full
            peer.close()


def peak_memory(pid):
    """A process's peak resident memory since its start or since reset_peak_memory, in MB."""
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmHWM:"):
                return int(line.split()[1]) / 1024
    raise Failure(f"no peak memory in /proc/{pid}/status")


def reset_peak_memory(pid):
    """Lowers a process's peak resident memory to what it holds now, so that a later peak counts only what
    came after; returns that, in MB."""
    with open(f"/proc/{pid}/clear_refs", "w") as f:
        f.write("5")
    return peak_memory(pid)


def case_connection_storm(server, program, work):
    """Four processes connect to the holder's socket and close at once, as fast as they can, until the
    holder has ended: a second start 5 s in brings the holder forward while the storm still runs (it ends
    with 0, which it does only when answered within its own deadline); SIGTERM 8 s in ends the holder at
    once with the run's birthday saved; and its peak memory grows by under 5 MB over the storm, counted
    from just before it: by nothing measurable when what it keeps of a peer goes with the peer, by 11 MB and
    more on two busy CPUs when a timer of each is left in the loop."""
    # The address sanitizer keeps freed memory back for a while, up to 256 MB, to catch its later use:
    # a holder built with it would seem to grow by that much. Nothing else reads the option.
    options = [os.environ.get("ASAN_OPTIONS", ""), "quarantine_size_mb=0",
               "thread_local_quarantine_size_kb=0"]
    os.environ["ASAN_OPTIONS"] = ":".join(option for option in options if option)
    with session_case(server, program, work, "storm") as (session, watch, failures):
        run = session.start()
        session.open_entries()
        session.add_birthday()
        run.keys(session.entries, "ctrl+w")
        run.gone(session.entries, "the entries window")
        path = glob.glob(os.path.join(session.runtime, "datrovix-*"))[0]

        stop = multiprocessing.Event()
        storm = [multiprocessing.Process(target=connect_and_close, args=(path, stop)) for _ in range(4)]
        # The entries window's peak is behind it: only what the storm costs counts.
        memory = reset_peak_memory(run.pid)
        began = time.monotonic()
        for process in storm:
            process.start()
        try:
            time.sleep(max(0.0, began + 5 - time.monotonic()))
            asked = time.monotonic()
            second, more = second_start(session, "a second start during the storm")
            took = time.monotonic() - asked
            print(f"the second start ended with {second.process.returncode} after {took:.2f} s")
            failures += more
            if not all(process.is_alive() for process in storm):
                failures.append("the storm ended before the second start did")
            run.check_running("during the storm")

            time.sleep(max(0.0, began + 8 - time.monotonic()))
            grown = peak_memory(run.pid) - memory
            print(f"the holder's peak memory grew by {grown:.1f} MB")
            if grown >= 5:
                failures.append(f"the holder's peak memory grew by {grown:.0f} MB during the storm")
            run.process.send_signal(signal.SIGTERM)
            code, seconds = run.wait_end("SIGTERM during the storm", timeout=QUIT_SECONDS)
            print(f"SIGTERM ended the holder with {code} after {seconds:.2f} s")
            # Well under a second where nothing else runs; the margin is for a loaded machine.
            if seconds > 2:
                failures.append(f"SIGTERM during the storm took {seconds:.1f} s to end the holder")
            if not all(process.is_alive() for process in storm):
                failures.append("the storm ended before the holder did")
        finally:
            stop.set()
            for process in storm:
                process.join(TIMEOUT)
                if process.is_alive():
                    process.kill()
                    process.join()
        if code != 0:
            failures.append(f"SIGTERM during the storm: exit code {code}; stderr:\n{run.stderr()}")
        failures += bad_stderr(run, "storm")
        failures += expect_one_write(watch, "storm")
        failures += expect_entries(saved(session, "storm"), [BIRTHDAY_LINE], "after SIGTERM during the storm")
        return failures


def case_long_socket_path(server, program, work):
    """The runtime folder's path is so long that the socket's path cannot fit into a socket address: the
    holder runs all the same, and a second start ends at once with 1, saying that the socket's path is too
    long, which path, and which process has the data file; it writes no file. The folders' names hold
    "%1" and "%2", which the message keeps as they are."""
    name = "long-socket-path-%1%2-" + "x" * 76
    with session_case(server, program, work, name) as (session, watch, failures):
        run = session.start()
        began = time.monotonic()
        second = session.launch()
        code, _ = second.wait_end("a second start that cannot reach the holder")
        took = time.monotonic() - began
        err = second.stderr()
        print(f"the second start ended with {code} after {took:.2f} s:\n{err}")
        if code != 1:
            failures.append(f"the second start ended with {code}")
        if took > 3:
            failures.append(f"the second start took {took:.1f} s to end")
        named = re.search(re.escape(session.runtime) + r"/datrovix-[0-9a-f]{16}\b", err)
        if named is None or len(os.fsencode(named.group())) < 108:
            failures.append("the second start did not name the socket's path, one too long to use")
        for said in ("too long", f"process {run.pid}", session.path):
            if said not in err:
                failures.append(f"the second start did not say {said!r}")
        if watch.total() != 0:
            failures.append("the second start wrote the data file")
        run.check_running("after the second start")
        failures += end_cleanly(session, signal.SIGTERM, "SIGTERM to the holder")
        return failures


def case_no_file_at_lock_path(server, program, work):
    """Something other than a regular file lies where the lock file belongs: a FIFO, a folder or a symbolic
    link. No lock can be made on it: a start runs without the guard and says so on stderr, naming the path
    and what lies there; a second start beside that one, stopped, does not wait on it and runs as well. The
    first ends with 0 at SIGTERM and writes the data file; the second, which started without one and
    changed nothing, leaves the file that came meanwhile alone and ends with 0, and the first's file
    stays."""
    kinds = {
        "a FIFO": lambda lock: os.mkfifo(lock, 0o600),
        "a folder": lambda lock: os.mkdir(lock, 0o700),
        "a symbolic link": lambda lock: os.symlink("elsewhere", lock),
    }
    failures = []
    for kind, make in kinds.items():
        with session_case(server, program, work, "lock-" + kind.split()[-1]) as (session, _, more):
            lock = os.path.join(session.config, LOCK_NAME)
            make(lock)
            first = session.start()
            first.process.send_signal(signal.SIGSTOP)
            try:
                second = session.launch()
                second.window(None, f"{kind}: the main window of a second start beside the stopped first")
            finally:
                first.process.send_signal(signal.SIGCONT)
            for run, label in ((first, f"{kind}: the first start"), (second, f"{kind}: the second start")):
                err = run.stderr()
                if f"{lock} ({kind}" not in err or "without the guard" not in err:
                    more.append(f"{label} did not say that {kind} at {lock} leaves it without the guard; "
                                f"stderr:\n{err}")
            session.run = first
            more += end_cleanly(session, signal.SIGTERM, f"{kind}: the first start, SIGTERM")
            written = saved(session, f"{kind}: the first start's quit")
            second.terminate()
            code, _ = second.wait_end(f"{kind}: the second start, SIGTERM")
            more += bad_stderr(second, f"{kind}: the second start")
            if code != 0 or "cannot write" in second.stderr():
                more.append(f"{kind}: the second start ended with {code}; stderr:\n{second.stderr()}")
            if read(session.path) != written:
                more.append(f"{kind}: the second start replaced the first's data file")
            failures += more
    return failures


def case_sigterm_burst(server, program, work):
    """20 000 SIGTERMs in a row: the program ends with 0 within seconds and writes the file once."""
    with session_case(server, program, work, "burst") as (session, watch, failures):
        session.start()
        session.open_entries()
        session.add_birthday()
        session.run.settle()
        for _ in range(20000):
            try:
                os.kill(session.run.pid, signal.SIGTERM)
            except ProcessLookupError:
                break
        code, seconds = session.run.wait_end("20 000 SIGTERMs", timeout=QUIT_SECONDS)
        if code != 0:
            failures.append(f"exit code {code} after the burst; stderr:\n{session.run.stderr()}")
        failures += bad_stderr(session.run, "burst")
        failures += expect_one_write(watch, "burst")
        failures += expect_entries(saved(session, "burst"), [BIRTHDAY_LINE], "after the burst")
        return failures


def sighup(server, program, work, entries_open):
    """SIGHUP (a terminal closed) ends the run through the quit routine: the birthday is saved, once."""
    name = "hup-open" if entries_open else "hup-closed"
    with session_case(server, program, work, name) as (session, watch, failures):
        session.start()
        session.open_entries()
        session.add_birthday()
        if entries_open:
            session.run.settle()
        else:
            session.run.keys(session.entries, "ctrl+w")
            session.run.gone(session.entries, "the entries window")
        failures += end_cleanly(session, signal.SIGHUP, "SIGHUP")
        failures += expect_one_write(watch, "SIGHUP")
        failures += expect_entries(saved(session, "SIGHUP"), [BIRTHDAY_LINE], "after SIGHUP")
        return failures


def case_sighup_entries_closed(server, program, work):
    return sighup(server, program, work, entries_open=False)


def case_sighup_entries_open(server, program, work):
    return sighup(server, program, work, entries_open=True)


def case_x_server_killed(server, program, work):
    """The X server goes away under a program whose entries window holds a new birthday, its name still
    in the cell editor: the program ends (Qt ends it) and the birthday is in the file, written once."""
    with session_case(server, program, work, "x-killed") as (session, watch, failures):
        session.start()
        session.open_entries()
        session.add_birthday(commit=False)
        session.run.settle()
        server.process.kill()
        server.process.wait()
        session.run.wait_end("the X server's end")
        failures += bad_stderr(session.run, "X server killed")
        data = saved(session, "X server killed")
        failures += expect_one_write(watch, "X server killed")
        failures += expect_entries(data, [BIRTHDAY_LINE], "after the X server went away")
        return failures


def case_file_size_limit(server, program, work, start_file):
    """A file-size limit below the data file's size, and SIGTERM, with no one to ask: the save fails
    instead of ending the program, no window asks, the old file stays as it was, no temporary file is
    left, stderr says why, and the exit code 1 tells that the run's data were not saved."""
    old = without_calendar_at_start(read(start_file))
    entry = b"1\t1\t1990\tName of a friend with a long name for the size\t*\n"
    old += entry * 100
    limit = len(old) // 2

    def limited():
        resource.setrlimit(resource.RLIMIT_FSIZE, (limit, limit))

    with session_case(server, program, work, "fsize") as (session, _, failures):
        with open(session.path, "wb") as f:
            f.write(old)
        before = set(os.listdir(session.config))
        session.start(preexec_fn=limited)
        session.open_entries()
        session.add_birthday()
        session.run.settle()
        session.run.terminate()
        code, seconds = session.run.wait_end("SIGTERM under the limit")
        failures += bad_stderr(session.run, "SIGTERM under the limit")
        if code != 1:
            failures.append(f"exit code {code} after SIGTERM under the limit; stderr:\n{session.run.stderr()}")
        if seconds > QUIT_SECONDS:
            failures.append(f"took {seconds:.1f} s to end after SIGTERM under the limit")
        if read(session.path) != old:
            failures.append("the old data file changed")
        left = sorted(set(os.listdir(session.config)) - before - {LOCK_NAME})
        if left:
            failures.append(f"left in the folder: {left}")
        err = session.run.stderr()
        # The reason in German, the language of the worked example.
        if FILE_NAME not in err or "Datei zu gro\u00df" not in err:
            failures.append("stderr does not say that the file could not be written for its size:\n" + err)
        return failures


CASES = {
    "second-start": case_second_start,
    "same-instant": case_same_instant,
    "after-kill": case_after_kill,
    "while-quitting": case_while_quitting,
    "holder-stopped": case_holder_stopped,
    "idle-peers": case_idle_peers,
    "connection-storm": case_connection_storm,
    "long-socket-path": case_long_socket_path,
    "no-file-at-lock-path": case_no_file_at_lock_path,
    "sigterm-burst": case_sigterm_burst,
    "sighup-entries-closed": case_sighup_entries_closed,
    "sighup-entries-open": case_sighup_entries_open,
    "x-server-killed": case_x_server_killed,
    "file-size-limit": case_file_size_limit,
}


if __name__ == "__main__":
    sys.exit(run_case(__doc__, CASES, ("file-size-limit",)))
