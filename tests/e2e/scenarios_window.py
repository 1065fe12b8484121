# The end-to-end scenarios of the window: its size, focus, the close button, Ctrl+C in the terminal and the mouse.

import subprocess
import time

from screen_model import ERROR_PANEL, QUIT_PANEL, error_message
from scenario_support import check, files_in, start_screen, press, check_exit_text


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


# --- The mouse --------------------------------------------------------------------------

def cell_pixel(x, y):
    """The middle pixel of grid cell (x, y) in the picture."""
    return 6 * x + 3, 6 * y + 3


def scenario_pointer(session):
    session.start_window_manager()
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")

    def draws(what, cells, cursor, attribute=2):
        for x, y in cells:
            screen.set_cell(x, y, attribute)
        screen.cursor = cursor
        screen.settle()
        p.expect_still(screen.picture(), what)

    for size, row in (("1x", 5), ("full screen", 20)):
        wanted = (320, 200) if size == "1x" else (1280, 1024)
        session.step = "the window at %s" % size
        if size == "1x":
            p.resize(*wanted)
        else:
            p.key("alt+Return")
        p.wait_for(lambda f: None if f.window_size == wanted else "the window is %dx%d" % f.window_size,
                   "the window at %s" % size)
        session.step = "a click at %s" % size
        p.click(*cell_pixel(4, row))
        draws("the clicked cell plotted, the cursor on it", [(4, row)], (4, row))

        session.step = "a drag along a row and down a column"
        p.drag([cell_pixel(8, row), cell_pixel(20, row), cell_pixel(20, row + 6)])
        draws("every cell the drag crossed", [(x, row) for x in range(8, 21)] + [(20, y) for y in range(row, row + 7)],
              (20, row + 6))

        session.step = "a right click erases"
        p.click(*cell_pixel(12, row), button=3)
        draws("the right-clicked cell erased", [(12, row)], (12, row), attribute=0)

    session.step = "a click on the first swatch of the colour bar"
    p.click(3, 196)
    screen.set_attribute(2 - 20)
    screen.settle()
    p.expect_still(screen.picture(), "the draw attribute 238 in swatch 20")
