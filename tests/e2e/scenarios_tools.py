# The sprite tools in the real window: one of each kind (mirror, rotate, shift with
# wrap, fill with Caps Lock on) on a small asymmetric sprite, and the fill undone.

from scenario_support import ctrl_right, press, start_screen


def scenario_tools(session):
    p = session.start_editor()
    screen = start_screen()
    p.expect(screen.picture(), "the first edit screen")

    session.step = "a small L drawn: (0, 0) and (0, 1) in attribute 3, its foot (1, 1) in 4"
    screen.set_attribute(3)
    screen.set_cell(0, 0, 3)
    screen.set_cell(0, 1, 3)
    screen.set_attribute(4)
    screen.set_cell(1, 1, 4)
    screen.cursor = (1, 1)
    screen.settle()
    press(p, screen, "the L", *ctrl_right(1), "space", "Down", "space", "Right", *ctrl_right(1), "space")

    def tool(key, cells, what):
        """Presses `key`, after which the sprite is `cells` on attribute 0; the cursor
        and the draw attribute stay, and the readout shows the cell now under the cursor."""
        screen.grid = [[0] * 32 for _ in range(32)]
        for (x, y), attribute in cells.items():
            screen.set_cell(x, y, attribute)
        screen.settle()
        press(p, screen, what, key)

    session.step = "h mirrors the sprite left to right"
    tool("h", {(31, 0): 3, (31, 1): 3, (30, 1): 4}, "the L down the right edge, its foot to the left")

    session.step = "r turns it a quarter clockwise: (x, y) goes to (31 - y, x)"
    tool("r", {(31, 31): 3, (30, 31): 3, (30, 30): 4}, "the L along the bottom edge, its foot up")

    session.step = "d shifts it right: the right column comes back at the left"
    tool("d", {(0, 31): 3, (31, 31): 3, (31, 30): 4}, "the bottom-right cell wrapped round to (0, 31)")

    session.step = "f with Caps Lock on fills the region under the cursor at (0, 31)"
    screen.cursor = (0, 31)
    screen.settle()
    press(p, screen, "the cursor at (0, 31), on attribute 3", "Next", "Home")
    p.key("Caps_Lock")
    # (0, 31) and (31, 31) hold 3 but are not joined (the grid does not wrap round
    # for a fill): only the cursor's cell takes attribute 4.
    tool("f", {(0, 31): 4, (31, 31): 3, (31, 30): 4}, "(0, 31) filled, (31, 31) not")
    p.key("Caps_Lock")

    session.step = "Ctrl+Z undoes the fill alone"
    tool("ctrl+z", {(0, 31): 3, (31, 31): 3, (31, 30): 4}, "the shifted L back")
    p.expect_still(screen.picture(), "the shifted L, settled")

