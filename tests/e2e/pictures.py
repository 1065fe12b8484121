# The screen in the end-to-end tests: the palette, window captures scaled back to 320 x 200,
# expected pictures and PNG files of them for a failure report.

import struct
import zlib

from vga_data import DEFAULT_PALETTE, FONT
from outcome import Failure


SCREEN_W, SCREEN_H = 320, 200


# --- Colours ------------------------------------------------------------------

def level8(v):
    """A 6-bit level as the window shows it: v * 255 / 63, rounded."""
    return (v * 510 + 63) // 126


class Palette:
    """The palette in force, as 8-bit RGB per attribute, so captures map back to attributes."""

    def __init__(self, overrides=None):
        self.levels = [tuple(e) for e in DEFAULT_PALETTE]
        for attribute, colour in (overrides or {}).items():
            self.levels[attribute] = colour
        self.rgb = [bytes(level8(v) for v in e) for e in self.levels]
        self.lookup = {}
        for a in range(255, -1, -1):
            self.lookup[self.rgb[a]] = a  # lowest attribute of each colour wins

    def attribute_of(self, rgb):
        return self.lookup.get(bytes(rgb))


# --- Captures -----------------------------------------------------------------

def decode_ppm(data):
    """(width, height, rgb bytes at 8 bits) of a binary PPM."""
    fields, pos = [], 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6":
        raise Failure("capture is not a binary PPM")
    w, h, maxval = int(fields[1]), int(fields[2]), int(fields[3])
    body = data[pos:]
    if maxval == 255:
        rgb = body[:w * h * 3]
    elif maxval == 65535:
        rgb = body[0:w * h * 6:2]  # the high byte of each sample
    else:
        raise Failure("capture has %d levels per sample" % maxval)
    if len(rgb) != w * h * 3:
        raise Failure("capture is truncated")
    return w, h, bytes(rgb)


class Frame:
    """One capture of the window, scaled back to the 320 x 200 screen."""

    def __init__(self, w, h, raw):
        self.window_size = (w, h)
        self.raw = raw
        self.scale = min(w // SCREEN_W, h // SCREEN_H)
        self.uniform = True  # every screen pixel shows as a solid scale x scale block
        if self.scale < 1:
            raise Failure("window is %dx%d, smaller than the screen" % (w, h))
        s = self.scale
        ox, oy = (w - SCREEN_W * s) // 2, (h - SCREEN_H * s) // 2
        rows = []
        for y in range(SCREEN_H):
            top = ((oy + y * s) * w + ox) * 3
            line = raw[top:top + SCREEN_W * s * 3]
            pixels = b"".join(line[x * s * 3:x * s * 3 + 3] for x in range(SCREEN_W))
            if s > 1:
                widened = b"".join(pixels[i:i + 3] * s for i in range(0, len(pixels), 3))
                if widened != line:
                    self.uniform = False
                for k in range(1, s):
                    start = ((oy + y * s + k) * w + ox) * 3
                    if raw[start:start + SCREEN_W * s * 3] != line:
                        self.uniform = False
            rows.append(pixels)
        self.rgb = b"".join(rows)

    def pixel(self, x, y):
        i = (y * SCREEN_W + x) * 3
        return tuple(self.rgb[i:i + 3])

    def __eq__(self, other):
        return isinstance(other, Frame) and self.raw == other.raw

    def text(self, row, column, length, palette):
        """The characters of text cells (row, column..) read through the font; '?' for none."""
        out = []
        for k in range(column, column + length):
            out.append(self.character(row, k, palette)[0])
        return "".join(out)

    def character(self, row, column, palette):
        """(character, foreground attribute) of one text cell; the background must be attribute 0."""
        x0, y0 = 8 * (column - 1), 8 * (row - 1)
        black = palette.rgb[0]
        ink = None
        shape = []
        for dy in range(8):
            bits = 0
            for dx in range(8):
                p = bytes(self.pixel(x0 + dx, y0 + dy))
                if p != black:
                    if ink is None:
                        ink = p
                    elif p != ink:
                        return "?", None
                    bits |= 0x80 >> dx
            shape.append(bits)
        shape = tuple(shape)
        for code, glyph in FONT.items():
            if glyph == shape:
                return chr(code), (palette.attribute_of(ink) if ink else None)
        return "?", None


# --- Expected pictures ----------------------------------------------------------

class Picture:
    """An expected screen: one attribute per pixel, or don't-care."""

    def __init__(self, fill=0):
        self.attributes = bytearray([fill]) * (SCREEN_W * SCREEN_H)
        self.care = bytearray([1]) * (SCREEN_W * SCREEN_H)

    def set_pixel(self, x, y, attribute):
        if 0 <= x < SCREEN_W and 0 <= y < SCREEN_H:
            self.attributes[y * SCREEN_W + x] = attribute

    def fill_box(self, x1, y1, x2, y2, attribute):
        for y in range(min(y1, y2), max(y1, y2) + 1):
            for x in range(min(x1, x2), max(x1, x2) + 1):
                self.set_pixel(x, y, attribute)

    def outline(self, x1, y1, x2, y2, attribute):
        for x in range(x1, x2 + 1):
            self.set_pixel(x, y1, attribute)
            self.set_pixel(x, y2, attribute)
        for y in range(y1, y2 + 1):
            self.set_pixel(x1, y, attribute)
            self.set_pixel(x2, y, attribute)

    def ignore(self, x1, y1, x2, y2):
        for y in range(y1, y2 + 1):
            for x in range(x1, x2 + 1):
                self.care[y * SCREEN_W + x] = 0

    def text(self, row, column, text, ink):
        """Opaque 8 x 8 cells: glyph pixels in `ink`, the rest attribute 0."""
        if column + len(text) - 1 > 40:
            raise ValueError("text %r runs past column 40" % text)
        for i, ch in enumerate(text):
            glyph = FONT[ord(ch)]
            x0, y0 = 8 * (column - 1 + i), 8 * (row - 1)
            for dy in range(8):
                for dx in range(8):
                    on = glyph[dy] & (0x80 >> dx)
                    self.set_pixel(x0 + dx, y0 + dy, ink if on else 0)

    def invert_cell(self, row, column, ink):
        """A text cell with its pixels exclusive-or'd against `ink` (the line input's cursor)."""
        x0, y0 = 8 * (column - 1), 8 * (row - 1)
        for dy in range(8):
            for dx in range(8):
                i = (y0 + dy) * SCREEN_W + x0 + dx
                self.attributes[i] ^= ink

    def differences(self, frame, palette):
        """(x, y, expected attribute, seen rgb) of every cared-for pixel whose colour differs."""
        out = []
        rgb, colours = frame.rgb, palette.rgb
        for i in range(SCREEN_W * SCREEN_H):
            if self.care[i] and rgb[i * 3:i * 3 + 3] != colours[self.attributes[i]]:
                out.append((i % SCREEN_W, i // SCREEN_W, self.attributes[i], tuple(rgb[i * 3:i * 3 + 3])))
        return out

    def matches(self, frame, palette):
        if not frame.uniform:
            return False
        colours = palette.rgb
        expected = bytearray(b"".join(colours[a] for a in self.attributes))
        if 0 in self.care:
            for i in range(SCREEN_W * SCREEN_H):
                if not self.care[i]:
                    expected[i * 3:i * 3 + 3] = frame.rgb[i * 3:i * 3 + 3]
        return bytes(expected) == frame.rgb

    def rgb(self, palette, frame=None):
        """The picture as RGB; don't-care pixels taken from `frame` when given, else grey."""
        out = bytearray()
        for i, a in enumerate(self.attributes):
            if self.care[i]:
                out += palette.rgb[a]
            elif frame is not None:
                out += frame.rgb[i * 3:i * 3 + 3]
            else:
                out += b"\x80\x80\x80"
        return bytes(out)


# --- PNG output ----------------------------------------------------------------

def write_png(path, w, h, rgb):
    def chunk(kind, body):
        c = kind + body
        return struct.pack(">I", len(body)) + c + struct.pack(">I", zlib.crc32(c) & 0xFFFFFFFF)
    lines = b"".join(b"\0" + rgb[y * w * 3:(y + 1) * w * 3] for y in range(h))
    with open(path, "wb") as f:
        f.write(b"\x89PNG\r\n\x1a\n")
        f.write(chunk(b"IHDR", struct.pack(">IIBBBBB", w, h, 8, 2, 0, 0, 0)))
        f.write(chunk(b"IDAT", zlib.compress(lines, 6)))
        f.write(chunk(b"IEND", b""))


def scaled(rgb, w, h, s):
    out = bytearray()
    for y in range(h):
        line = b"".join(rgb[(y * w + x) * 3:(y * w + x) * 3 + 3] * s for x in range(w))
        out += line * s
    return bytes(out)
