# The end-to-end scenarios of endings: quitting, the start-up's endings, errors met and recovered from.

import os
import re
import subprocess
import time

from outcome import Failure
from xserver import unused_display
from screen_model import ERROR_PANEL, PLACEMENT_PANEL, QUIT_PANEL, error_message
from scenario_support import (check, files_in, read, start_screen, spr_bytes, merge_words, merge_file_bytes,
                              check_file, ctrl_right, press, check_exit_text)


# --- 6. Quitting ----------------------------------------------------------------------

def scenario_quit(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")

    session.step = "Esc, then Ctrl alone, goes back to editing"
    screen.marker = False
    screen.panel = QUIT_PANEL
    press(p, screen, "the quit panel", "Escape")
    p.key("Control_L")
    screen.help_page(1)
    screen.settle()
    p.expect_still(screen.picture(), "help page 1 again after a Ctrl key alone")

    session.step = "Esc, then Return, ends the program"
    screen.marker = False
    screen.panel = QUIT_PANEL
    press(p, screen, "the quit panel", "Escape")
    p.key("Return")
    p.expect_exit(0)
    lines = check_exit_text(p)
    check(all(not line for line in lines[11:]),
          "the terminal shows more than the exit text:\n" + "\n".join("  |" + line for line in lines))
    check(files_in(p.directory) == [], "the directory holds %s" % files_in(p.directory))


# --- 7. Start-up endings ---------------------------------------------------------------

def scenario_no_display(session):
    for case, display in (("DISPLAY unset", None), ("no X server at DISPLAY", "unused")):
        session.step = case
        if display == "unused":
            display = unused_display()
        p = session.start(display=display)
        status = p.wait_exit()
        check(status == 0, "%s: status %d, not 0" % (case, status))
        out = p.terminal.text()
        check(out == b"Requires VGA!\r\n", "%s: the terminal got %r, not \"Requires VGA!\" alone" % (case, out))
        check(files_in(p.directory) == [], "%s: the directory holds %s" % (case, files_in(p.directory)))


FATAL_REPORT = re.compile(r"^(.*) in line 10 of module VARNOKE  at address [0-9A-F]{4}:[0-9A-F]{4}$")


def scenario_bad_palette(session):
    cases = (
        (b"4,64\r\n", "Illegal function call"),  # a green or red level above 63
        (b"\r\n", "Input past end of file"),  # an empty item for the attribute, then no colour
        (b"40000,0\r\n", "Overflow"),  # an attribute beyond 16 bits
    )
    for content, message in cases:
        session.step = "PALETTE holding %r" % content
        p = session.start(files={"PALETTE": content})
        if not p.terminal.wait_for(b"Hit any key to return to system", 10):
            raise Failure("no key prompt; the terminal shows:\n" + p.terminal_report())
        deadline = time.monotonic() + 10
        while p.process.poll() is None and time.monotonic() < deadline:
            p.terminal.type(b" ")  # keys typed during the prompt's pause are dropped: repeat
            try:
                p.process.wait(0.3)
            except subprocess.TimeoutExpired:
                pass
        p.expect_exit(255)
        lines = check_exit_text(p)
        shown = "\n".join("  |" + line for line in lines)
        check(lines[11] == "" and lines[12] == "", "no blank lines between the exit text and the report:\n" + shown)
        m = FATAL_REPORT.match(lines[13])
        check(m is not None and m.group(1) == message,
              "row 14 is not the report for %r:\n%s" % (message, shown))
        check(lines[14] == "" and lines[15] == "Hit any key to return to system",
              "the key prompt does not follow the report:\n" + shown)
        check(files_in(p.directory) == ["PALETTE"] and read(p.directory, "PALETTE") == content,
              "the palette file did not stay as it was")


# --- 8. Error recovery -----------------------------------------------------------------

def scenario_error_recovery(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")

    session.step = "a sprite and a moved cursor"
    p.key(*ctrl_right(1), "space", "Right", "Right", "Right", "Right", "Down", "Down", "space")
    screen.set_cell(0, 0, 3)
    screen.set_cell(4, 2, 3)
    screen.cursor = (4, 2)
    screen.set_attribute(3)
    screen.settle()
    p.expect_still(screen.picture(), "cells (0, 0) and (4, 2) in attribute 3")

    def load_missing(name):
        p.key("F3")
        p.type(name)
        p.key("Return")
        screen.marker = False
        screen.panel, screen.panel_ink = ERROR_PANEL, 15
        screen.extra = [error_message(53, "File not found")]
        p.expect_still(screen.picture(), "the error panel for 53, File not found")

    session.step = "F3 with a missing name shows the error panel"
    load_missing("later")
    # The handler drops a key that arrives while it beeps, and a retry that fails again
    # looks the same as the panel before it; so the retry is made once the file exists.
    session.step = "Space once the file exists goes on with the load"
    with open(os.path.join(p.directory, "LATER.SPR"), "wb") as f:
        f.write(bytes([2, 1, 40, 41]))
    screen.extra = []
    screen.panel, screen.panel_ink = PLACEMENT_PANEL, 8
    screen.outline = (0, 0, 2, 1)
    press(p, screen, "the placement panel after the retry", "space")
    screen.set_cell(0, 0, 40)
    screen.set_cell(1, 0, 41)
    screen.outline = None
    screen.panel = None  # which help page follows a retried load is not fixed
    screen.settle()
    press(p, screen, "the sprite loaded at the top left, cursor and attribute kept", "Return")

    session.step = "Return on the error panel goes back to a fresh edit screen"
    load_missing("nothere")
    screen.extra = []
    screen.cursor = (0, 0)
    screen.set_attribute(2)
    screen.help_page(1)
    screen.settle()
    press(p, screen, "the edit screen redrawn with the sprite kept", "Return")
    p.expect_still(screen.picture(), "the edit screen, settled")

    session.step = "Esc on the error panel ends through the exit text"
    load_missing("nothere")
    p.key("Escape")
    p.expect_exit(0)
    check_exit_text(p)
    check(files_in(p.directory) == ["LATER.SPR"],
          "the directory holds %s: a missing name must create nothing" % files_in(p.directory))


def scenario_save_errors(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")
    p.key("space")
    screen.set_cell(0, 0, 2)
    screen.settle()
    p.expect_still(screen.picture(), "cell (0, 0) plotted")

    def error_panel(code, message):
        screen.marker = False
        screen.panel, screen.panel_ink = ERROR_PANEL, 15
        screen.extra = [error_message(code, message)]
        p.expect_still(screen.picture(), "the error panel for %d, %s" % (code, message))

    session.step = "a merge file with an empty name"
    p.key("F2", "Return", "F5", "Return")
    screen.outline = (0, 0, 32, 32)
    error_panel(52, "Bad file name or number")
    screen.extra = []
    screen.outline = None
    screen.help_page(1)
    screen.settle()
    press(p, screen, "Return: the edit screen redrawn, the message over the grid gone", "Return")
    check(files_in(p.directory) == [], "the directory holds %s" % files_in(p.directory))

    for name, folder, written, expected in (
            ("nodir/frog", "nodir", "FROG.SPR", spr_bytes(screen, 0, 0, 32, 32)),
            ("later/frog.bas", "later", "FROG.BAS", merge_file_bytes(*merge_words(screen, 0, 0, 32, 32)))):
        session.step = "saving as %s before the directory exists" % name
        p.key("F2", "Return", "F5" if name.endswith(".bas") else "F6")
        p.type(name)
        p.key("Return")
        screen.outline = (0, 0, 32, 32)
        error_panel(76, "Path not found")
        check(folder not in files_in(p.directory), "the directory holds %s" % files_in(p.directory))

        session.step = "Space once the directory %s exists finishes the save" % folder
        os.mkdir(os.path.join(p.directory, folder))
        screen.extra = []
        screen.outline = None
        screen.panel = None  # which help page follows a retried save is not fixed
        screen.settle()
        press(p, screen, "the dialog finished: outline gone, the sprite unchanged", "space")
        p.expect_still(screen.picture(), "the edit screen after the retried save")
        check_file(os.path.join(p.directory, folder), written, expected)
        check(files_in(os.path.join(p.directory, folder)) == [written],
              "%s holds %s" % (folder, files_in(os.path.join(p.directory, folder))))
        session.step = "a cancelled quit brings back help page 1"
        screen.help_page(1)
        p.key("Escape", "x")
        p.expect_still(screen.picture(), "help page 1 after a cancelled quit")
    check(files_in(p.directory) == ["later", "nodir"], "the directory holds %s" % files_in(p.directory))
