# The end-to-end scenarios of editing: the start screen, drawing, undo and redo.


from scenario_support import check, files_in, start_screen, ctrl_right, press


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
