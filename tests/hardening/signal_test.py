#!/usr/bin/env python3
# Stop signals to the real varnoke program under Xvfb: SIGTERM at a save's file-name
# prompt, SIGTERM while the fatal report waits for a key with the terminal in raw
# mode, SIGHUP on the error panel after a write failed on a full disk. Each must end
# the program with status 128 + the signal, the terminal as it was before, and no
# file left half-written: the earlier file of the name intact and no temporary. A
# SIGHUP the program was started ignoring (nohup) leaves it running.
#
# Usage: signal_test.py VARNOKE_BINARY OUTPUT_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb or X tools). Uses the
# end-to-end harness of tests/e2e for the X server, the pseudo-terminal and the keys.

import os
import signal
import subprocess
import sys
import termios
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import harness  # noqa: E402
from harness import Failure, Skip  # noqa: E402

EARLIER = b"an earlier file of the same name\r\n"
TERMIOS_FIELDS = ("iflag", "oflag", "cflag", "lflag")


def check(condition, message):
    if not condition:
        raise Failure(message)


def terminal_modes(program):
    """The pseudo-terminal's modes as the program's side sees them (read through the master)."""
    return termios.tcgetattr(program.terminal.master)


def expect_modes(program, before, when):
    after = terminal_modes(program)
    for i, name in enumerate(TERMIOS_FIELDS):
        check(after[i] == before[i], "%s: the terminal's %s is %#x, it was %#x before the program"
              % (when, name, after[i], before[i]))


def expect_signal_end(program, sig, when):
    program.process.send_signal(sig)
    try:
        status = program.process.wait(10)
    except subprocess.TimeoutExpired:
        raise Failure("%s: the program did not end within 10 s of %s" % (when, signal.Signals(sig).name))
    check(status == 128 + sig, "%s: the program ended with status %d, not %d (128 + %s); terminal:\n%s"
          % (when, status, 128 + sig, signal.Signals(sig).name, program.terminal_report()))


def listing(directory):
    return sorted(os.listdir(directory))


def read(path):
    with open(path, "rb") as f:
        return f.read()


def text_shown(program, row, column, expected):
    def problem(frame):
        seen = frame.text(row, column, len(expected), program.palette)
        return None if seen == expected else "row %d from column %d reads %r, not %r" % (row, column, seen, expected)
    return problem


def at_the_name_prompt(session):
    session.step = "SIGTERM while a save asks for the file name"
    p = session.start_editor(files={"FROG.BAS": EARLIER})
    before = terminal_modes(p)
    p.key("F2", "Return", "F5")
    p.wait_for(text_shown(p, 12, 26, "Enter Filename"), "the file-name prompt")
    p.type("frog.bas")
    p.wait_for(text_shown(p, 14, 26, "frog.bas"), "the typed name")
    expect_signal_end(p, signal.SIGTERM, session.step)
    expect_modes(p, before, session.step)
    check(listing(p.directory) == ["FROG.BAS"], "the directory holds %s" % listing(p.directory))
    check(read(os.path.join(p.directory, "FROG.BAS")) == EARLIER, "the earlier FROG.BAS changed")


def while_the_report_waits_for_a_key(session):
    session.step = "SIGTERM while the fatal report waits for a key"
    p = session.start(files={"PALETTE": b"4,64\r\n"})
    before = terminal_modes(p)
    if not p.terminal.wait_for(b"Hit any key to return to system", 10):
        raise Failure("no key prompt; the terminal shows:\n" + p.terminal_report())
    # The prompt's key is read raw: wait until the terminal is in that mode.
    deadline = time.monotonic() + 5
    while terminal_modes(p)[3] & termios.ICANON and time.monotonic() < deadline:
        time.sleep(0.02)
    check(not terminal_modes(p)[3] & termios.ICANON, "the terminal never went into raw mode for the key")
    expect_signal_end(p, signal.SIGTERM, session.step)
    expect_modes(p, before, session.step)
    check(listing(p.directory) == ["PALETTE"] and read(os.path.join(p.directory, "PALETTE")) == b"4,64\r\n",
          "the palette file did not stay as it was")


def mount_small_disk(directory):
    """A 64 KiB tmpfs on `directory`; False where mounting is not allowed."""
    if os.geteuid() != 0:
        return False
    done = subprocess.run(["mount", "-t", "tmpfs", "-o", "size=64k", "varnoke-signal", directory],
                          capture_output=True)
    return done.returncode == 0


def fill(directory):
    with open(os.path.join(directory, "FILLER"), "wb", buffering=0) as f:
        try:
            while True:
                f.write(b"f" * 4096)
        except OSError:
            pass
        try:
            while True:
                f.write(b"f")
        except OSError:
            pass


def after_a_failed_write(session):
    session.step = "SIGHUP on the error panel after a write failed on a full disk"
    directory = session.directory()
    disk = os.path.join(directory, "DISK")
    os.mkdir(disk)
    if not mount_small_disk(disk):
        print("skipped: %s (mounting a tmpfs needs root and the right to mount)" % session.step)
        return
    try:
        with open(os.path.join(disk, "FROG.BAS"), "wb") as f:
            f.write(EARLIER)
        fill(disk)
        p = session.start(directory=directory)
        p.wait_for_window()
        before = terminal_modes(p)
        p.key("F2", "Return", "F5")
        p.wait_for(text_shown(p, 12, 26, "Enter Filename"), "the file-name prompt")
        p.type("disk/frog.bas")
        p.key("Return")
        p.wait_for(text_shown(p, 20, 26, "Disk full"), "the error panel for code 61")
        expect_signal_end(p, signal.SIGHUP, session.step)
        expect_modes(p, before, session.step)
        check(listing(disk) == ["FILLER", "FROG.BAS"], "the full disk holds %s" % listing(disk))
        check(read(os.path.join(disk, "FROG.BAS")) == EARLIER, "the earlier FROG.BAS changed")
    finally:
        subprocess.run(["umount", "-l", disk], capture_output=True)


def hangup_ignored_at_start(session):
    session.step = "SIGHUP, which the program was started ignoring (as under nohup)"
    previous = signal.signal(signal.SIGHUP, signal.SIG_IGN)
    try:
        p = session.start_editor()
    finally:
        signal.signal(signal.SIGHUP, previous)
    p.process.send_signal(signal.SIGHUP)
    p.key("Right")
    p.wait_for(text_shown(p, 2, 30, "X=2"), "the cursor moved after the SIGHUP")
    check(p.process.poll() is None, "%s: the program ended with status %s" % (session.step, p.process.returncode))
    expect_signal_end(p, signal.SIGTERM, session.step + ", then SIGTERM")


CHECKS = (at_the_name_prompt, while_the_report_waits_for_a_key, after_a_failed_write, hangup_ignored_at_start)


def main(argv):
    if len(argv) != 3:
        print("usage: signal_test.py VARNOKE_BINARY OUTPUT_DIR", file=sys.stderr)
        return 2
    binary, output_dir = argv[1:]
    missing = harness.missing_tools()
    if missing:
        print("skipped: %s not installed (scripts/deps.sh installs them)" % ", ".join(missing))
        return harness.SKIP_STATUS
    os.makedirs(output_dir, exist_ok=True)
    session = harness.Session(binary, "signals", output_dir)
    passed = False
    try:
        for run in CHECKS:
            run(session)
            print("passed: %s" % session.step)
        passed = True
    except Skip as e:
        print("skipped: %s" % e)
        return harness.SKIP_STATUS
    except Failure as e:
        print("FAILED at: %s\n%s" % (session.step, e))
    finally:
        session.close(keep_directories=not passed)
    return 0 if passed else 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
