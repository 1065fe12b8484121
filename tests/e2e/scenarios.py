# The end-to-end scenarios: what a user does in the real window and what must follow, on screen, on disk and in the terminal.

import os
import re
import subprocess
import time

from harness import Failure, unused_display
from screen_model import (EXIT_TEXT_HEAD, EXIT_TEXT_TAIL, ERROR_PANEL, LOAD_PANEL, MERGE_CLOSING,
                          MERGE_HEADER, PLACEMENT_PANEL, QUIT_PANEL, SAVE_PANEL_1, SAVE_PANEL_2, EditScreen,
                          error_message, file_name_prompt, number_text)

FULL_RED = (63, 0, 0)


def check(condition, message):
    if not condition:
        raise Failure(message)


def files_in(directory):
    return sorted(os.listdir(directory))


def read(directory, name):
    with open(os.path.join(directory, name), "rb") as f:
        return f.read()


def start_screen():
    """The edit screen of an empty sprite after the first pass of the edit loop."""
    return EditScreen()


# --- Expected file contents, from the file formats -----------------------------

def spr_bytes(screen, left, top, right, bottom):
    """Width, height, then the cells column by column."""
    out = bytearray([right - left, bottom - top])
    for x in range(left, right):
        for y in range(top, bottom):
            out.append(screen.cell(x, y))
    return bytes(out)


def round_half_even(numerator, denominator):
    q, r = divmod(numerator, denominator)
    if 2 * r > denominator or (2 * r == denominator and q % 2 == 1):
        q += 1
    return q


def merge_words(screen, left, top, right, bottom):
    """The words that a merge file holds: the GET image block (8w, h, rows of pixels) as signed 32-bit values."""
    w, h = right - left, bottom - top
    word_count = round_half_even(w * h + 4, 4)
    block = bytearray((8 * w).to_bytes(2, "little") + h.to_bytes(2, "little"))
    for y in range(top, bottom):
        for x in range(left, right):
            block.append(screen.cell(x, y))
    block += bytes(4 * (word_count + 1) - len(block))
    words = [int.from_bytes(block[4 * i:4 * i + 4], "little", signed=True) for i in range(word_count + 1)]
    return word_count, words


def merge_file_bytes(word_count, words):
    lines = list(MERGE_HEADER) + ["DATA" + number_text(word_count), ""]
    lines += ["DATA" + number_text(w) for w in words]
    lines.append(MERGE_CLOSING)
    return "".join(line + "\r\n" for line in lines).encode("ascii")


def first_difference(expected, seen):
    for i in range(min(len(expected), len(seen))):
        if expected[i] != seen[i]:
            return "first difference at byte %d: expected %d, found %d" % (i, expected[i], seen[i])
    return "expected %d bytes, found %d" % (len(expected), len(seen))


def check_file(directory, name, expected):
    check(name in files_in(directory), "no file %s in the directory; it holds %s" % (name, files_in(directory)))
    seen = read(directory, name)
    check(seen == expected, "%s is not as expected: %s" % (name, first_difference(expected, seen)))


# --- Editing helpers -----------------------------------------------------------

def ctrl_right(n):
    return ["ctrl+Right"] * n


def ctrl_left(n):
    return ["ctrl+Left"] * n


def press(p, screen, what, *keys):
    """Presses keys and waits for the screen the model now describes."""
    p.key(*keys)
    p.expect(screen.picture(), what)


# --- 1. Start -------------------------------------------------------------------

def scenario_start(session):
    session.step = "the first edit screen"
    p = session.start_editor()
    screen = start_screen()
    p.expect_still(screen.picture(), "the edit screen of an empty sprite")
    check(files_in(p.directory) == [], "the directory holds %s after start; it was empty" % files_in(p.directory))

    session.step = "F1 five times"
    for n in (2, 3, 4, 1, 2):
        screen.help_page(n)
        press(p, screen, "help page %d" % n, "F1")

    session.step = "the cursor keys of both blocks, and the edges"
    tour = (
        ("Up", (0, 0)), ("Left", (0, 0)), ("Next", (0, 31)), ("End", (31, 31)), ("Down", (31, 31)),
        ("Right", (31, 31)), ("Up", (31, 30)), ("Left", (30, 30)), ("Home", (0, 30)), ("Prior", (0, 0)),
        ("KP_Next", (0, 31)), ("KP_End", (31, 31)), ("KP_Up", (31, 30)), ("KP_Left", (30, 30)),
        ("KP_Home", (0, 30)), ("KP_Prior", (0, 0)), ("KP_Right", (1, 0)), ("KP_Down", (1, 1)),
    )
    for key, cursor in tour:
        screen.cursor = cursor
        screen.settle()
        press(p, screen, "%s leaves the cursor at %s" % (key, cursor), key)


# --- 2. Drawing -----------------------------------------------------------------

def scenario_drawing(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")

    session.step = "left Shift held while Right is pressed three times"
    p.keydown("Shift_L")
    screen.set_cell(0, 0, 2)
    screen.settle()
    screen.marker = None
    p.expect(screen.picture(), "left Shift held plots the cell under the cursor")
    p.key("Right", "Right", "Right")
    for x in range(4):
        screen.set_cell(x, 0, 2)
    screen.cursor = (3, 0)
    screen.settle()
    screen.marker = None
    p.expect(screen.picture(), "a line of four cells in attribute 2")
    p.keyup("Shift_L")
    screen.settle()
    p.expect_still(screen.picture(), "left Shift released")

    session.step = "right Shift held to erase one cell"
    p.keydown("Shift_R")
    screen.set_cell(3, 0, 0)
    screen.settle()
    screen.marker = None
    p.expect(screen.picture(), "right Shift erases the cell under the cursor")
    p.keyup("Shift_R")
    screen.settle()
    p.expect_still(screen.picture(), "right Shift released")

    session.step = "Ctrl+Right twice, then Space"
    screen.set_attribute(4)
    screen.settle()
    press(p, screen, "draw attribute 4: colour bar from 240, readout 4", *ctrl_right(2))
    screen.set_cell(3, 0, 4)
    screen.settle()
    press(p, screen, "Space plots attribute 4", "space")

    session.step = "Alt+Right three times with the direction down, then Alt released"
    p.keydown("Alt_L")
    p.key("Right", "Right", "Right")
    for x, a in ((3, 4), (4, 3), (5, 2)):
        screen.set_cell(x, 0, a)
    screen.cursor = (6, 0)
    screen.set_attribute(1)
    screen.settle()
    p.expect(screen.picture(), "Alt-drawn cells 4, 3, 2 with the cursor at (6, 0) and attribute 1")
    p.keyup("Alt_L")
    screen.set_attribute(4)
    screen.shown_attribute = None  # rewritten on the next pass
    p.expect(screen.picture(), "releasing Alt puts attribute 4 back in the colour bar")
    screen.settle()
    press(p, screen, "the next pass shows attribute 4 in its readout", "x")

    session.step = "F7 reverses the stepping direction"
    screen.direction_up = True
    press(p, screen, "the direction indicator points right", "F7")
    p.expect_still(screen.picture(), "the drawing, settled")

    session.step = "Tab picks up the attribute of the cell under the cursor"
    screen.cursor = (4, 0)
    screen.set_attribute(3)
    screen.settle()
    press(p, screen, "draw attribute 3 from cell (4, 0)", "Left", "Left", "Tab")

    session.step = "F6 fills the sprite with the draw attribute, F5 clears it"
    screen.grid = [[3] * 32 for _ in range(32)]
    screen.cursor = (0, 0)
    screen.settle()
    press(p, screen, "every cell in attribute 3, the cursor at the top left", "Down", "F6")
    screen.grid = [[0] * 32 for _ in range(32)]
    screen.settle()
    press(p, screen, "every cell cleared", "Right", "F5")
    p.expect_still(screen.picture(), "the cleared sprite, settled")


# --- 3. Saving ------------------------------------------------------------------

def draw_test_sprite(p, screen):
    """Five cells whose bytes matter: 255 (a negative word), 13, 10 and 26 (line-end and end-of-file bytes)."""
    p.key("Down", *["Right"] * 4, *ctrl_left(3), "space")
    p.key("Right", *ctrl_right(14), "space")
    p.key("Down", *ctrl_left(3), "space")
    p.key("Right", *ctrl_right(16), "space")
    p.key("End", "Next", *ctrl_right(1), "space")
    for x, y, a in ((4, 1, 255), (5, 1, 13), (5, 2, 10), (6, 2, 26), (31, 31, 27)):
        screen.set_cell(x, y, a)
    screen.cursor = (31, 31)
    screen.set_attribute(27)
    screen.settle()
    p.expect_still(screen.picture(), "the test sprite drawn")


def scenario_saving(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")
    draw_test_sprite(p, screen)

    session.step = "F2 shows save panel 1 and the outline of the whole grid"
    screen.marker = False
    screen.panel, screen.panel_ink = SAVE_PANEL_1, 8
    screen.outline = (0, 0, 32, 32)
    press(p, screen, "save panel 1 with a white outline around the grid", "F2")
    session.step = "Return shows save panel 2"
    screen.panel, screen.panel_ink = SAVE_PANEL_2, 15
    press(p, screen, "save panel 2", "Return")
    session.step = "F6 asks for a name"
    screen.extra = [file_name_prompt(".SPR(loadable)")]
    press(p, screen, "the file-name prompt for an SPR file", "F6")
    session.step = "typing frog and Return writes FROG.SPR"
    p.type("frog")
    p.key("Return")
    screen.extra = []
    screen.outline = None
    screen.help_page(1)
    screen.settle()
    p.expect_still(screen.picture(), "the edit screen after the save, with help page 1")
    check_file(p.directory, "FROG.SPR", spr_bytes(screen, 0, 0, 32, 32))
    check(files_in(p.directory) == ["FROG.SPR"], "the directory holds %s" % files_in(p.directory))

    session.step = "F2, Right, Down narrow the selection to columns and rows 1..31"
    screen.marker = False
    screen.panel, screen.panel_ink = SAVE_PANEL_1, 8
    screen.outline = (1, 1, 32, 32)
    press(p, screen, "the outline from (6, 6) to (192, 192)", "F2", "Right", "Down")
    screen.panel, screen.panel_ink = SAVE_PANEL_2, 15
    press(p, screen, "save panel 2", "Return")
    screen.extra = [file_name_prompt(" BASIC MERGE")]
    press(p, screen, "the file-name prompt for a merge file", "F5")
    session.step = "typing frog.bas and Return writes the merge file"
    p.type("frog.bas")
    p.key("Return")
    screen.extra = []
    screen.outline = None
    screen.help_page(1)
    screen.settle()
    p.expect_still(screen.picture(), "the edit screen after the second save")
    word_count, words = merge_words(screen, 1, 1, 32, 32)
    # 31 x 31 cells: a block of 965 bytes, 241.25 words rounded to 241; word 0 is 8*31 + 65536*31.
    check(word_count == 241 and words[0] == 2031864, "the expected merge words are wrong")
    check((words[1], words[2], words[9], words[10], words[241]) == (-16777216, 13, 167772160, 26, 27),
          "the expected merge words do not hold the test sprite")
    check_file(p.directory, "FROG.BAS", merge_file_bytes(word_count, words))
    check(files_in(p.directory) == ["FROG.BAS", "FROG.SPR"], "the directory holds %s" % files_in(p.directory))

    session.step = "Esc in either stage of the dialog writes nothing and leaves no outline"
    for keys in (("F2", "Escape"), ("F2", "Return", "Escape")):
        screen.help_page(1)
        screen.settle()
        press(p, screen, "the edit screen after %s" % ", ".join(keys), *keys)
    p.expect_still(screen.picture(), "the edit screen after giving up twice")
    check(files_in(p.directory) == ["FROG.BAS", "FROG.SPR"], "the directory holds %s" % files_in(p.directory))

    session.step = "the selection narrowed as far as it goes, then saved over FROG.SPR"
    screen.marker = False
    screen.panel, screen.panel_ink = SAVE_PANEL_1, 8
    screen.outline = (31, 31, 32, 32)
    press(p, screen, "the outline around the single cell (31, 31)",
          "F2", *["Right"] * 32, "Left", *["Down"] * 32, "Up")
    screen.panel, screen.panel_ink = SAVE_PANEL_2, 15
    press(p, screen, "save panel 2", "Return")
    screen.extra = [file_name_prompt(".SPR(loadable)")]
    press(p, screen, "the file-name prompt", "F6")
    p.type("FROG")
    p.key("Return")
    screen.extra = []
    screen.outline = None
    screen.help_page(1)
    screen.settle()
    p.expect_still(screen.picture(), "the edit screen after the third save")
    check_file(p.directory, "FROG.SPR", bytes([1, 1, 27]))


# --- 4. Loading -----------------------------------------------------------------

def full_pattern(x, y):
    return (7 * x + 3 * y + 32) % 256


def scenario_loading(session):
    # A 3 x 2 sprite, stored column by column, on disk under a lower-case name; a whole
    # grid whose cells differ along both axes; a file shorter than its header.
    sprite = bytes([3, 2, 40, 41, 42, 43, 44, 45])
    full = bytes([32, 32] + [full_pattern(x, y) for x in range(32) for y in range(32)])
    short = bytes([2, 2, 50])
    p = session.start_editor(files={"pic.spr": sprite, "FULL.SPR": full, "short.spr": short})
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")

    session.step = "two cells plotted around where the sprite will land"
    p.key("space", "Right", "Right", "Right", "Right", "Right", "Down", "Down", "Down", "space")
    screen.set_cell(0, 0, 2)
    screen.set_cell(5, 3, 2)
    screen.cursor = (5, 3)
    screen.settle()
    p.expect_still(screen.picture(), "cells (0, 0) and (5, 3) in attribute 2")

    session.step = "F3 shows the load panel and asks for a name"
    screen.marker = False
    screen.panel, screen.panel_ink = LOAD_PANEL, 8
    screen.extra = [lambda pic: pic.invert_cell(12, 26, 8)]
    press(p, screen, "the load panel with the name input at row 12", "F3")

    session.step = "typing Pic and Return shows the placement panel and the sprite's outline"
    p.type("Pic")
    p.key("Return")
    screen.extra = []
    screen.panel = PLACEMENT_PANEL
    screen.outline = (0, 0, 3, 2)
    p.expect(screen.picture(), "the placement panel and a 3 x 2 outline at the top left")

    session.step = "Right twice and Down three times move the outline"
    screen.outline = (2, 3, 5, 5)
    press(p, screen, "the outline over columns 2..4, rows 3..4", "Right", "Right", "Down", "Down", "Down")

    session.step = "Return loads the sprite there"
    for x in range(3):
        for y in range(2):
            screen.set_cell(2 + x, 3 + y, sprite[2 + 2 * x + y])
    screen.outline = None
    screen.help_page(1)
    screen.settle()
    press(p, screen, "the sprite at (2, 3), the cells around it kept", "Return")
    p.expect_still(screen.picture(), "the loaded sprite, settled")

    session.step = "a 32 x 32 file replaces the grid at once"
    p.key("F3")
    p.type("full")
    p.key("Return")
    screen.grid = [[full_pattern(x, y) for y in range(32)] for x in range(32)]
    screen.settle()
    p.expect_still(screen.picture(), "the whole grid loaded column by column, help page 1, no placement")

    session.step = "a file shorter than its header loads zeros for the missing cells"
    p.key("F3")
    p.type("short")
    p.key("Return")
    screen.marker = False
    screen.panel = PLACEMENT_PANEL
    screen.outline = (0, 0, 2, 2)
    p.expect(screen.picture(), "the placement of a 2 x 2 sprite")
    for x, y, a in ((0, 0, 50), (0, 1, 0), (1, 0, 0), (1, 1, 0)):
        screen.set_cell(x, y, a)
    screen.outline = None
    screen.help_page(1)
    screen.settle()
    press(p, screen, "Esc loads the sprite in place as Return does", "Escape")
    p.expect_still(screen.picture(), "the short sprite, settled")
    check(files_in(p.directory) == ["FULL.SPR", "pic.spr", "short.spr"],
          "the directory holds %s" % files_in(p.directory))
    check(read(p.directory, "pic.spr") == sprite and read(p.directory, "short.spr") == short,
          "loading changed a file")


# --- 5. Palette file --------------------------------------------------------------

def scenario_palette(session):
    palette_file = b"4,63\r\n"
    p = session.start_editor(files={"PALETTE": palette_file}, palette={4: FULL_RED})
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen with attribute 4 full red in the colour bar")
    screen.set_attribute(4)
    screen.settle()
    press(p, screen, "draw attribute 4", *ctrl_right(2))
    p.key("space")
    screen.set_cell(0, 0, 4)
    screen.settle()
    frame = p.expect_still(screen.picture(), "cell (0, 0) plotted in attribute 4")
    for x, y in ((1, 1), (5, 5), (1, 5), (195, 1), (205, 196)):
        check(frame.pixel(x, y) == (255, 0, 0), "pixel (%d, %d) is %s, not pure red" % (x, y, frame.pixel(x, y)))
    check(files_in(p.directory) == ["PALETTE"] and read(p.directory, "PALETTE") == palette_file,
          "the palette file did not stay as it was")


# --- 6. Quitting ----------------------------------------------------------------------

def check_exit_text(p):
    lines = p.terminal.screen().lines()
    shown = "\n".join("  |" + line for line in lines)
    check(tuple(lines[0:3]) == EXIT_TEXT_HEAD, "the exit text's first lines are not as expected:\n" + shown)
    check(lines[3].startswith("   Address: ") and len(lines[3]) > 12,
          "line 4 of the exit text does not begin the address:\n" + shown)
    for k in (4, 5, 6):
        check(lines[k].startswith(" " * 12) and lines[k].strip(),
              "line %d of the exit text is not an address line indented by 12 blanks:\n%s" % (k + 1, shown))
    check(tuple(lines[7:11]) == EXIT_TEXT_TAIL, "the exit text's last lines are not as expected:\n" + shown)
    return lines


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


# --- 9. Undo and redo -----------------------------------------------------------------

def scenario_undo(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")

    session.step = "a plot, a line drawn with left Shift from the plotted cell, F5"
    p.key(*ctrl_right(1), "space")
    p.keydown("Shift_L")
    p.key("Right", "Right", "Right")
    p.keyup("Shift_L")
    for x in range(4):
        screen.set_cell(x, 0, 3)
    screen.cursor = (3, 0)
    screen.set_attribute(3)
    screen.settle()
    p.expect_still(screen.picture(), "a line of four cells in attribute 3")
    cleared = [[0] * 32 for _ in range(32)]
    line = [column[:] for column in screen.grid]
    plotted = [[3 if (x, y) == (0, 0) else 0 for y in range(32)] for x in range(32)]

    def press_to(key, grid, cursor, what):
        """Presses `key`, which must leave `grid` and the cursor at `cursor`."""
        screen.grid = grid
        screen.cursor = cursor
        screen.settle()
        press(p, screen, what, key)

    press_to("F5", cleared, (0, 0), "F5 clears the sprite")

    session.step = "Ctrl+Z undoes F5, then the line; the cursor goes back each time"
    press_to("ctrl+z", line, (3, 0), "the line back, the cursor where it stood before F5")
    press_to("ctrl+z", plotted, (0, 0), "the plotted cell alone, the cursor where Shift went down")

    session.step = "Ctrl+Y redoes the line, then F5; a third has nothing to redo"
    press_to("ctrl+y", line, (3, 0), "the line again, the cursor at its end")
    press_to("ctrl+y", cleared, (0, 0), "cleared again")
    p.key("ctrl+y")
    p.expect_still(screen.picture(), "nothing more to redo")


# --- The window ------------------------------------------------------------------------

def scenario_window(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")
    for w, h, scale in ((1000, 700, 3), (700, 450, 2), (1280, 1000, 4)):
        session.step = "the window resized to %d x %d" % (w, h)
        p.resize(w, h)
        frame = p.expect(screen.picture(), "the edit screen scaled by %d in a %d x %d window" % (scale, w, h))
        check(frame.window_size == (w, h) and frame.scale == scale,
              "the capture is %s at scale %d" % (frame.window_size, frame.scale))
        screen.cursor = (screen.cursor[0] + 1, 0)
        screen.settle()
        press(p, screen, "Right still moves the cursor", "Right")


def scenario_focus(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")

    session.step = "the focus leaves and comes back while Ctrl is held, with the quit panel up"
    screen.marker = False
    screen.panel = QUIT_PANEL
    press(p, screen, "the quit panel", "Escape")
    p.focus_elsewhere()
    p.keydown("Control_L")
    p.focus()
    p.keyup("Control_L")
    p.expect_still(screen.picture(), "the quit panel, unanswered: the user pressed no key in the window")

    session.step = "Return then quits"
    p.key("Return")
    p.expect_exit(0)
    check_exit_text(p)


def scenario_close(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")
    p.key("space")
    screen.set_cell(0, 0, 2)
    screen.settle()
    p.expect_still(screen.picture(), "cell (0, 0) plotted")

    session.step = "the close button while editing asks the quit question"
    p.request_close()
    screen.marker = False
    screen.panel = QUIT_PANEL
    p.expect_still(screen.picture(), "the quit panel after a close request")
    screen.help_page(1)
    screen.settle()
    press(p, screen, "editing goes on after a letter", "x")

    session.step = "the close button on the error panel is ignored"
    p.key("F3")
    p.type("nothere")
    p.key("Return")
    screen.marker = False
    screen.panel, screen.panel_ink = ERROR_PANEL, 15
    screen.extra = [error_message(53, "File not found")]
    p.expect_still(screen.picture(), "the error panel for 53")
    p.request_close()
    p.expect_still(screen.picture(), "the error panel, still up after a close request")
    screen.extra = []
    screen.help_page(1)
    screen.settle()
    press(p, screen, "Return goes back to editing with the sprite kept", "Return")


def scenario_ctrl_c(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")
    session.step = "Ctrl+C while typing a name to load"
    p.key("F3")
    p.type("ab")
    p.key("ctrl+c")

    def break_shown(frame):
        row12, row13 = frame.text(12, 26, 9, p.palette), frame.text(13, 1, 31, p.palette)
        if row12 == "ab*Break*" and row13 == "Hit any key to return to system":
            return None
        return "row 12 from column 26 reads %r, row 13 reads %r" % (row12, row13)

    p.wait_for(break_shown, "\"*Break*\" after the typed text, then the key prompt")
    deadline = time.monotonic() + 10
    while p.process.poll() is None and time.monotonic() < deadline:
        p.key("x")  # keys typed during the prompt's pause are dropped: repeat
        try:
            p.process.wait(0.3)
        except subprocess.TimeoutExpired:
            pass
    p.expect_exit(0)
    check(files_in(p.directory) == [], "the directory holds %s" % files_in(p.directory))


SCENARIOS = {
    "start": scenario_start,
    "drawing": scenario_drawing,
    "saving": scenario_saving,
    "loading": scenario_loading,
    "palette": scenario_palette,
    "quit": scenario_quit,
    "no_display": scenario_no_display,
    "bad_palette": scenario_bad_palette,
    "error_recovery": scenario_error_recovery,
    "save_errors": scenario_save_errors,
    "window": scenario_window,
    "focus": scenario_focus,
    "close": scenario_close,
    "ctrl_c": scenario_ctrl_c,
    "undo": scenario_undo,
}
