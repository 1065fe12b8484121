# The end-to-end scenarios of files: saving, loading and the palette file.

from screen_model import LOAD_PANEL, PLACEMENT_PANEL, SAVE_PANEL_1, SAVE_PANEL_2, file_name_prompt
from scenario_support import (check, files_in, read, start_screen, spr_bytes, merge_words, merge_file_bytes,
                              check_file, ctrl_right, ctrl_left, press)


FULL_RED = (63, 0, 0)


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
