# The VGA BIOS default palette of the 320 x 200 x 256 mode and the IBM PC BIOS 8 x 8 font
# (code page 437) for the printable ASCII codes, read from the reference tables in
# tests/data (their sources are named there), so that the end-to-end tests judge the
# program against the same independent copy as the unit tests.

import os

DATA = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "data")


def read_table(name, base):
    """Index -> values of a table of lines "index v1 .. vN"; comments and blank lines skipped."""
    table = {}
    with open(os.path.join(DATA, name), encoding="ascii") as f:
        for line in f:
            fields = line.split()
            if fields and not fields[0].startswith("#"):
                table[int(fields[0])] = tuple(int(v, base) for v in fields[1:])
    return table


# Entry i: (red, green, blue), 6-bit levels 0..63.
DEFAULT_PALETTE = tuple(entry for _, entry in sorted(read_table("vga-default-palette.txt", 10).items()))

# Code -> eight rows from the top, bit 7 the leftmost pixel; the printable ASCII codes
# alone, so that a shape read off the screen names one character.
FONT = {code: rows for code, rows in read_table("font-8x8-cp437.txt", 16).items() if 32 <= code <= 126}
