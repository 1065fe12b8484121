# What the end-to-end scenarios share: checks, the expected bytes of the file formats, and
# keys pressed with the screen awaited.

import os

from outcome import Failure
from screen_model import EXIT_TEXT_HEAD, EXIT_TEXT_TAIL, MERGE_CLOSING, MERGE_HEADER, EditScreen, number_text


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
