# The edit screen as the editor is meant to draw it, built from its layout rules, and the program's fixed texts.

from pictures import Picture

BACKGROUND = 8
BLANK14 = " " * 14


def page(*rows):
    """A 17-row side panel from its rows, None standing for a blank row."""
    assert len(rows) == 17
    return tuple(BLANK14 if r is None else r for r in rows)


HELP_PAGES = (
    page("  Varnoke v1  ", None, " Use cursors  ", " to edit      ", " sprite.      ", None,
         " Use left-    ", " shift to     ", " plot.        ", None, " Hold left-   ", " shift and    ",
         " use cursors  ", " to draw      ", " lines.       ", None, "1of4 F1=More.."),
    page(None, " Hold CTRL    ", " and use      ", " left & right ", " cursors to   ", " adjust color ",
         " attribute.   ", None, " Hold ALT     ", " and use      ", " cursors to   ", " adjust       ",
         " attribute    ", " AND draw     ", " lines.       ", None, "2of4 F1=More.."),
    page(None, " Use TAB to   ", " adjust draw  ", " attribute to ", " attribute of ", " current      ",
         " cursor       ", " position.    ", None, " Hold right-  ", " shift and    ", " use cursors  ",
         " to un-draw   ", " lines.       ", None, None, "3of4 F1=More.."),
    page(None, " F2 Save.     ", " F3 Load.     ", " F5 Reset     ", " F6 Reset-ink ", " F7 Alt       ",
         "    direction ", " ESC to quit. ", None, None, "  Varnoke v1  ", "     by       ",
         "  Rudovesko   ", None, " January 1991 ", None, "4of4 F1=More.."),
)

SAVE_PANEL_1 = page(None, "    save      ", None, " Use cursor   ", " keys to      ", " position     ",
                    " area to be   ", " saved, then  ", " press return ", None, None, None, None, None, None,
                    None, None)
SAVE_PANEL_2 = page(None, "    save      ", None, " Save as:-    ", None, " F5 basic     ", " merge code   ",
                    " ie. data     ", " statments.   ", None, " F6 ????.SPR, ", " loadable by  ", " this prog.   ",
                    None, " or ESC.      ", None, None)
LOAD_PANEL = page(None, "  load .SPR   ", None, None, "Enter filename", None, None, None, None, None, None,
                  None, None, None, None, None, None)
PLACEMENT_PANEL = page(None, "    load      ", None, " Use cursor   ", " keys to      ", " position     ",
                       " where to     ", " load sprite, ", " then press   ", " return.      ", None, None, None,
                       None, None, None, None)
QUIT_PANEL = page(None, "    quit      ", None, " Press RETURN ", " to confirm,  ", " or any other ", " key to       ",
                  " continue.    ", None, None, "  Varnoke v1  ", None, "     by       ", None, "  Rudovesko   ",
                  None, " January 1991 ")
ERROR_PANEL = page(None, "error occured ", None, " Press SPACE  ", " to retry,    ", " ESC to quit, ",
                   " or RETURN to ", " go back to   ", " edit mode.   ", None, None, "error code    ", None,
                   None, None, None, None)

MERGE_HEADER = (
    "",
    "'*****************************************",
    "'* The data statements below have been   *",
    "'* created using `VarNoke v1', written   *",
    "'* by Rudovesko.  They are intended to   *",
    "'* be read into a basic long integer     *",
    "'* array and then used by the basic PUT  *",
    "'* statement (graphics).                 *",
    "'*****************************************",
    "",
    "' The first statement is a count of how many statements are to follow -1.",
)
MERGE_CLOSING = "'*****************************************"

EXIT_TEXT_HEAD = (
    "VARNOKE version 1.00       Date last modified: 16FEB1991",
    "~~~~~~~~~~~~~~~~~~~~",
    "Programmer: Rudovesko",
)
EXIT_TEXT_TAIL = ("", "Write for BUG reports, enhancement ideas, etc.", "", "")

# Solid arrows in attribute 0 as rows or columns of pixels: the pointer arrow over
# swatch 20 points down from (202, 182) with its tip at (204, 191); the direction
# indicator points left (tip (302, 186)) or right (tip (311, 186)).
POINTER_ARROW_ROWS = [(y, 202, 206) for y in range(182, 187)] + [
    (187, 200, 208), (188, 201, 207), (189, 202, 206), (190, 203, 205), (191, 204, 204)]
LEFT_ARROW_COLUMNS = [(302, 186, 186), (303, 185, 187), (304, 184, 188), (305, 183, 189), (306, 182, 190)] + [
    (x, 184, 188) for x in range(307, 312)]
RIGHT_ARROW_COLUMNS = [(613 - x, top, bottom) for x, top, bottom in LEFT_ARROW_COLUMNS]


def number_text(value):
    return ("-" if value < 0 else " ") + str(abs(value)) + " "


class EditScreen:
    """What the edit screen shows: the sprite, the cursor, the readouts and whatever the side panel holds.

    The readouts are what was last written to them, which the edit loop refreshes one
    pass after a key; `settle()` brings them up to date as the next pass does.
    """

    def __init__(self):
        self.grid = [[0] * 32 for _ in range(32)]  # grid[x][y]
        self.cursor = (0, 0)
        self.draw_attribute = 2
        self.bar_attribute = 2
        self.direction_up = False
        self.panel = HELP_PAGES[0]  # None: whatever it shows
        self.panel_ink = 8
        self.marker = True  # False: not drawn; None: either way (a Shift key held)
        self.outline = None  # (left, top, right, bottom) in attribute 15
        self.shown_position = (1, 1)
        self.shown_cell = 0
        self.shown_attribute = 2
        self.extra = []  # functions that draw over the picture (prompts, messages)

    def cell(self, x, y):
        return self.grid[x][y]

    def set_cell(self, x, y, attribute):
        self.grid[x][y] = attribute

    def set_attribute(self, attribute):
        self.draw_attribute = self.bar_attribute = attribute % 256

    def settle(self):
        """The readouts and marker as one pass of the edit loop leaves them."""
        x, y = self.cursor
        self.shown_position = (x + 1, y + 1)
        self.shown_cell = self.grid[x][y]
        self.shown_attribute = self.draw_attribute
        self.marker = True

    def help_page(self, n):
        self.panel, self.panel_ink = HELP_PAGES[n - 1], 8

    def picture(self, palette_ignored=None):
        p = Picture(BACKGROUND)
        for y, left, right in POINTER_ARROW_ROWS:
            p.fill_box(left, y, right, y, 0)
        for i in range(32):
            p.fill_box(10 * i, 193, 10 * i + 9, 199, (self.bar_attribute - 20 + i) % 256)
        if self.panel is None:
            p.ignore(200, 40, 311, 175)
        else:
            for i, line in enumerate(self.panel):
                p.text(6 + i, 26, line, self.panel_ink)
        for x in range(32):
            for y in range(32):
                v = self.grid[x][y]
                p.fill_box(6 * x + 1, 6 * y + 1, 6 * x + 5, 6 * y + 5, v)
                p.set_pixel(195 + x, 1 + y, v)
        for x, top, bottom in (RIGHT_ARROW_COLUMNS if self.direction_up else LEFT_ARROW_COLUMNS):
            p.fill_box(x, top, x, bottom, 0)
        cx, cy = self.cursor
        if self.marker is None:
            p.ignore(6 * cx + 1, 6 * cy + 1, 6 * cx + 5, 6 * cy + 5)
        elif self.marker:
            p.fill_box(6 * cx + 3, 6 * cy + 2, 6 * cx + 3, 6 * cy + 4, 8)
            p.fill_box(6 * cx + 2, 6 * cy + 3, 6 * cx + 4, 6 * cy + 3, 8)
        if self.shown_position is not None:
            sx, sy = self.shown_position
            p.text(2, 30, " " * 9, 8)
            p.text(2, 30, "X=%d" % sx, 8)
            p.text(2, 35, "Y=%d" % sy, 8)
        else:
            p.ignore(8 * 29, 8, 8 * 38 - 1, 15)
        if self.shown_cell is not None:
            p.text(4, 32, " " * 5, 8)
            p.text(4, 32, number_text(self.shown_cell), 8)
        else:
            p.ignore(8 * 31, 24, 8 * 36 - 1, 31)
        if self.shown_attribute is not None:
            p.text(24, 28, " " * 5, 8)
            p.text(24, 28, number_text(self.shown_attribute), 8)
        else:
            p.ignore(8 * 27, 184, 8 * 32 - 1, 191)
        if self.outline is not None:
            left, top, right, bottom = self.outline
            p.outline(6 * left, 6 * top, 6 * right, 6 * bottom, 15)
        for draw in self.extra:
            draw(p)
        return p


def file_name_prompt(label):
    """What the file-name prompt draws over save panel 2, before anything is typed."""
    def draw(p):
        for row in range(9, 23):
            p.text(row, 26, " " * 13, 15)
        p.text(12, 26, "Enter Filename", 15)
        p.text(9, 26, label, 15)
        p.invert_cell(14, 26, 15)
    return draw


def error_message(code, message):
    """The error panel's code and message in attribute 15: a message longer than the 15
    columns left of row 20 from column 26 starts over the grid at row 21, column 1."""
    def draw(p):
        p.text(17, 36, number_text(code), 15)
        if len(message) <= 15:
            p.text(20, 26, message, 15)
        else:
            p.text(21, 1, message, 15)
    return draw
