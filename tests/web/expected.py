# The web tests' expected pictures and files, from the end-to-end tests' screen model
# and file formats: one JSON document on standard output, each picture as RGB through
# the default palette (base64) with its care mask (one byte a pixel, 0: don't care).
#
# The checkpoints follow the browser scenarios in web_test.js step by step.

import base64
import json
import os
import sys

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))

from pictures import Palette  # noqa: E402
from scenario_support import merge_file_bytes, merge_words  # noqa: E402
from screen_model import (ERROR_PANEL, EXIT_TEXT_HEAD, EXIT_TEXT_TAIL, LOAD_PANEL, PLACEMENT_PANEL,  # noqa: E402
                          SAVE_PANEL_1, SAVE_PANEL_2, EditScreen, error_message, file_name_prompt)

# One tick of the PC timer, the unit of tone lengths.
CLOCK_TICK_SECONDS = 65536 / 1193180

# The SPR file the tests upload: 3 x 2 cells, column by column.
UPLOADED_SPRITE = bytes([3, 2, 40, 41, 42, 43, 44, 45])

palette = Palette()
pictures = {}

ICON_SPRITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "data", "icon", "VARNOKE.SPR")


def icon_picture():
    """The icon sprite at 1:1 through the default palette, as RGB, with its size: an
    SPR file's cells, column by column."""
    with open(ICON_SPRITE, "rb") as f:
        data = f.read()
    w, h = data[0], data[1]
    rgb = bytearray(3 * w * h)
    for x in range(w):
        for y in range(h):
            rgb[3 * (y * w + x):3 * (y * w + x) + 3] = palette.rgb[data[2 + h * x + y]]
    return {"width": w, "height": h, "rgb": base64.b64encode(bytes(rgb)).decode("ascii")}


def keep(name, screen):
    picture = screen.picture()
    pictures[name] = {
        "rgb": base64.b64encode(picture.rgb(palette)).decode("ascii"),
        "care": base64.b64encode(bytes(picture.care)).decode("ascii"),
    }


screen = EditScreen()
keep("first", screen)

# Left Shift held: the cell under the cursor plotted, then three cells more with Right.
for x in range(4):
    screen.set_cell(x, 0, 2)
screen.cursor = (3, 0)
screen.settle()
screen.marker = None
keep("line-held", screen)
screen.settle()
keep("line", screen)

# Ctrl+Right twice, Space, then Alt held with Right three times, Alt released; F7.
screen.set_attribute(4)
screen.settle()
keep("ctrl", screen)
screen.set_cell(3, 0, 4)
screen.settle()
keep("space", screen)
# Ctrl+Z puts the plotted cell back, which shows picture "ctrl" again; Ctrl+Y shows "space".
for x, a in ((3, 4), (4, 3), (5, 2)):
    screen.set_cell(x, 0, a)
screen.cursor = (6, 0)
screen.set_attribute(1)
screen.settle()
keep("alt-held", screen)
screen.set_attribute(4)
screen.shown_attribute = None  # rewritten on the next pass
keep("alt-released", screen)
screen.direction_up = True
keep("direction-up", screen)

# F2 over the whole grid, Return, F5, the name, Return.
screen.marker = False
screen.panel, screen.panel_ink = SAVE_PANEL_1, 8
screen.outline = (0, 0, 32, 32)
keep("save-1", screen)
screen.panel, screen.panel_ink = SAVE_PANEL_2, 15
keep("save-2", screen)
screen.extra = [file_name_prompt(" BASIC MERGE")]
keep("save-prompt", screen)
screen.extra = []
screen.outline = None
screen.help_page(1)
screen.settle()
keep("saved", screen)
merge = merge_file_bytes(*merge_words(screen, 0, 0, 32, 32))

# F3, the uploaded sprite's name, Return, two cells right and three down, Return.
screen.marker = False
screen.panel, screen.panel_ink = LOAD_PANEL, 8
screen.extra = [lambda pic: pic.invert_cell(12, 26, 8)]
keep("load-prompt", screen)
screen.extra = []
screen.panel = PLACEMENT_PANEL
screen.outline = (0, 0, 3, 2)
keep("placement", screen)
screen.outline = (2, 3, 5, 5)
keep("placement-moved", screen)
for x in range(3):
    for y in range(2):
        screen.set_cell(2 + x, 3 + y, UPLOADED_SPRITE[2 + 2 * x + y])
screen.outline = None
screen.help_page(1)
screen.settle()
keep("loaded", screen)

# The pages of the storage and app tests, each from a fresh start.

# F6 fills the grid with the draw attribute 2: the picture after it, after a save of
# it, after loading such a file and after the error panel's Return.
screen = EditScreen()
for x in range(32):
    for y in range(32):
        screen.set_cell(x, y, 2)
screen.settle()
keep("filled", screen)
# A save of it refused by the page's storage: the error panel over the save dialog.
screen.marker = False
screen.outline = (0, 0, 32, 32)
for code, message in ((61, "Disk full"), (57, "Device I/O error")):
    screen.panel, screen.panel_ink = ERROR_PANEL, 15
    screen.extra = [error_message(code, message)]
    keep("refused-%d" % code, screen)

# F3 of a name that is not stored.
screen = EditScreen()
screen.marker = False
screen.panel, screen.panel_ink = ERROR_PANEL, 15
screen.extra = [error_message(53, "File not found")]
keep("not-found", screen)

# F3 of the uploaded 3 x 2 sprite on a fresh screen: the placement, then Return.
screen = EditScreen()
screen.marker = False
screen.panel, screen.panel_ink = PLACEMENT_PANEL, 8
screen.outline = (0, 0, 3, 2)
keep("fresh-placement", screen)
for x in range(3):
    for y in range(2):
        screen.set_cell(x, y, UPLOADED_SPRITE[2 + 2 * x + y])
screen.outline = None
screen.help_page(1)
screen.settle()
keep("fresh-loaded", screen)

# A drawing kept by a closed tab: Space at (0, 0), three Rights, Ctrl+Right, Space;
# restored on a fresh start, whose cursor and attribute are the start's.
RESTORED_CELLS = [(0, 0, 2), (3, 0, 3)]
screen = EditScreen()
for x, y, a in RESTORED_CELLS:
    screen.set_cell(x, y, a)
screen.settle()
keep("restored", screen)

# The keypad's 6 on a fresh start, with the lock keys as the browser reports them:
# with Num Lock off it is the cursor key Right, so the cursor stands on column 1, 2,
# 3 and so on.
screen = EditScreen()
for x in range(1, 6):
    screen.cursor = (x, 0)
    screen.settle()
    keep("keypad-right-%d" % x, screen)

# The sprite tools on a fresh start (tools_test.js): an L of 3, 3 and 4 drawn at
# (0, 0), (0, 1) and (1, 1); h mirrors it to (31, 0), (31, 1) and (30, 1); f at (0, 0)
# gives every cell of 0, all joined to it, the draw attribute 4; Ctrl+Z takes the
# fill back.
screen = EditScreen()
screen.set_attribute(4)
for x, y, a in ((0, 0, 3), (0, 1, 3), (1, 1, 4)):
    screen.set_cell(x, y, a)
screen.cursor = (1, 1)
screen.settle()
keep("tools-l", screen)
mirrored = [[0] * 32 for _ in range(32)]
for x, y, a in ((31, 0, 3), (31, 1, 3), (30, 1, 4)):
    mirrored[x][y] = a
screen.grid = [column[:] for column in mirrored]
screen.settle()
keep("tools-mirrored", screen)
screen.grid = [[4 if a == 0 else a for a in column] for column in mirrored]
screen.cursor = (0, 0)
screen.settle()
keep("tools-filled", screen)
screen.grid = mirrored
screen.settle()
keep("tools-unfilled", screen)

json.dump({
    "pictures": pictures,
    "files": {
        "LINE.BAS": base64.b64encode(merge).decode("ascii"),
        "upload": base64.b64encode(UPLOADED_SPRITE).decode("ascii"),
        # Uploaded names and what the page stores them as (None: refused), by the
        # rules of a typed name.
        "uploadNames": [["pic.spr", "PIC.SPR"], ["longsprite.spr", "LONGSPRI.SPR"], ["a.b.c", None]],
    },
    # F7's two tones: 1500 Hz, then 1000 Hz, half a clock tick each.
    "directionTones": [[1500, 0.5 * CLOCK_TICK_SECONDS], [1000, 0.5 * CLOCK_TICK_SECONDS]],
    "icon": icon_picture(),
    "exitTextHead": EXIT_TEXT_HEAD,
    "exitTextTail": EXIT_TEXT_TAIL,
}, sys.stdout)
