#!/usr/bin/env python3
# Runs one end-to-end scenario of the real varnoke program: Xvfb, a pseudo-terminal, X key events, window captures.
#
# Usage: harness.py VARNOKE_BINARY SCENARIO OUTPUT_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb or X tools on this machine).
# A failing comparison saves the capture, the expected picture and their difference as
# PNG files in OUTPUT_DIR and names the first differing pixels.

import ctypes
import ctypes.util
import fcntl
import os
import re
import select
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import termios
import threading
import time
import zlib

from vga_data import DEFAULT_PALETTE, FONT

SKIP_STATUS = 77
SCREEN_W, SCREEN_H = 320, 200
DEFAULT_TIMEOUT = 10.0
WINDOW_TITLE = "Varnoke"

# Modifiers are pressed by keycode: `xdotool keydown Shift_R` presses the left key as well.
MODIFIER_KEYCODES = {
    "Shift_L": "50", "Shift_R": "62",
    "Control_L": "37", "Control_R": "105",
    "Alt_L": "64", "Alt_R": "108",
}


class Skip(Exception):
    pass


class Failure(AssertionError):
    pass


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


# --- The terminal ----------------------------------------------------------------

class TerminalScreen:
    """An 80 x 25 terminal fed with the program's output: enough of a VT100 for clears, moves and lines."""

    def __init__(self, rows=25, columns=80):
        self.rows, self.columns = rows, columns
        self.cells = [[" "] * columns for _ in range(rows)]
        self.row = self.col = 0
        self.pending_wrap = False
        self.saved = (0, 0)

    def lines(self):
        return ["".join(r).rstrip() for r in self.cells]

    def feed(self, data):
        text = data.decode("latin-1")
        i = 0
        while i < len(text):
            ch = text[i]
            i += 1
            if ch == "\x1b":
                i = self.escape(text, i)
            elif ch == "\r":
                self.col, self.pending_wrap = 0, False
            elif ch in "\n\x0b\x0c":
                self.line_feed()
            elif ch == "\b":
                self.col, self.pending_wrap = max(0, self.col - 1), False
            elif ch == "\t":
                self.col = min(self.columns - 1, (self.col // 8 + 1) * 8)
            elif ch < " " or ch == "\x7f":
                pass
            else:
                if self.pending_wrap:
                    self.col, self.pending_wrap = 0, False
                    self.line_feed()
                self.cells[self.row][self.col] = ch
                if self.col == self.columns - 1:
                    self.pending_wrap = True
                else:
                    self.col += 1

    def line_feed(self):
        self.pending_wrap = False
        if self.row == self.rows - 1:
            self.cells.pop(0)
            self.cells.append([" "] * self.columns)
        else:
            self.row += 1

    def clear(self, top, left, bottom, right):
        for r in range(top, bottom + 1):
            for c in range(self.columns):
                if (r, c) >= (top, left) and (r, c) <= (bottom, right):
                    self.cells[r][c] = " "

    def escape(self, text, i):
        if i >= len(text):
            return i
        ch = text[i]
        if ch == "[":
            m = re.compile(r"([?>=!]?)([0-9;]*)([ -/]*)([@-~])").match(text, i + 1)
            if not m:
                return i + 1
            private, params, final = m.group(1), m.group(2), m.group(4)
            args = [int(p) if p else 0 for p in params.split(";")] if params else []
            if not private:
                self.control(final, args)
            return m.end()
        if ch == "]":  # operating system command, up to BEL or ST
            end = len(text)
            for stop in ("\x07", "\x1b\\"):
                k = text.find(stop, i)
                if k >= 0:
                    end = min(end, k + len(stop))
            return end
        if ch in "()*+":
            return i + 2
        if ch == "c":
            self.__init__(self.rows, self.columns)
        elif ch == "7":
            self.saved = (self.row, self.col)
        elif ch == "8":
            self.row, self.col = self.saved
        elif ch == "D":
            self.line_feed()
        elif ch == "E":
            self.col = 0
            self.line_feed()
        elif ch == "M":
            self.row = max(0, self.row - 1)
        return i + 1

    def control(self, final, args):
        def arg(k, default):
            return args[k] if len(args) > k and args[k] else default
        self.pending_wrap = False
        last_row, last_col = self.rows - 1, self.columns - 1
        if final in "Hf":
            self.row = min(last_row, arg(0, 1) - 1)
            self.col = min(last_col, arg(1, 1) - 1)
        elif final == "A":
            self.row = max(0, self.row - arg(0, 1))
        elif final in "Be":
            self.row = min(last_row, self.row + arg(0, 1))
        elif final in "Ca":
            self.col = min(last_col, self.col + arg(0, 1))
        elif final == "D":
            self.col = max(0, self.col - arg(0, 1))
        elif final in "G`":
            self.col = min(last_col, arg(0, 1) - 1)
        elif final == "d":
            self.row = min(last_row, arg(0, 1) - 1)
        elif final == "J":
            mode = arg(0, 0)
            if mode == 0:
                self.clear(self.row, self.col, last_row, last_col)
            elif mode == 1:
                self.clear(0, 0, self.row, self.col)
            else:
                self.clear(0, 0, last_row, last_col)
        elif final == "K":
            mode = arg(0, 0)
            left, right = {0: (self.col, last_col), 1: (0, self.col)}.get(mode, (0, last_col))
            for c in range(left, right + 1):
                self.cells[self.row][c] = " "
        elif final == "s":
            self.saved = (self.row, self.col)
        elif final == "u":
            self.row, self.col = self.saved


class Terminal:
    """A pseudo-terminal of 80 x 25 whose output is collected as the program writes it."""

    def __init__(self):
        self.master, self.slave = os.openpty()
        fcntl.ioctl(self.slave, termios.TIOCSWINSZ, struct.pack("HHHH", 25, 80, 0, 0))
        self.output = bytearray()
        self.closed = False
        self.changed = threading.Condition()
        self.reader = threading.Thread(target=self.read_all, daemon=True)

    def start(self):
        os.close(self.slave)
        self.reader.start()

    def read_all(self):
        while True:
            try:
                data = os.read(self.master, 4096)
            except OSError:
                data = b""
            with self.changed:
                if not data:
                    self.closed = True
                    self.changed.notify_all()
                    return
                self.output += data
                self.changed.notify_all()

    def wait_for(self, needle, timeout):
        deadline = time.monotonic() + timeout
        with self.changed:
            while needle not in self.output:
                left = deadline - time.monotonic()
                if self.closed or left <= 0:
                    return False
                self.changed.wait(left)
        return True

    def wait_closed(self, timeout):
        with self.changed:
            self.changed.wait_for(lambda: self.closed, timeout)

    def type(self, data):
        os.write(self.master, data)

    def text(self):
        with self.changed:
            return bytes(self.output)

    def screen(self):
        s = TerminalScreen()
        s.feed(self.text())
        return s


# --- The X server -----------------------------------------------------------------

class XServer:
    """Xvfb on a free display number, 1280 x 1024 at depth 24 (where captures are pixel-exact)."""

    def __init__(self, log_path):
        read_end, write_end = os.pipe()
        self.log = open(log_path, "wb")
        self.process = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-screen", "0", "1280x1024x24", "-nolisten", "tcp", "-noreset"],
            pass_fds=(write_end,), stdin=subprocess.DEVNULL, stdout=self.log, stderr=self.log)
        os.close(write_end)
        number = b""
        deadline = time.monotonic() + 15
        while not number.endswith(b"\n"):
            left = deadline - time.monotonic()
            if left <= 0 or not select.select([read_end], [], [], left)[0]:
                break
            piece = os.read(read_end, 16)
            if not piece:
                break
            number += piece
        os.close(read_end)
        if not number.strip().isdigit():
            self.stop()
            raise Failure("Xvfb did not start (see %s)" % log_path)
        self.display = ":" + number.decode().strip()

    def stop(self):
        if self.process.poll() is None:
            self.process.terminate()
            try:
                self.process.wait(5)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait()
        self.log.close()


def unused_display():
    """A display name that no X server answers."""
    for n in range(4711, 4811):
        if not os.path.exists("/tmp/.X11-unix/X%d" % n) and not os.path.exists("/tmp/.X%d-lock" % n):
            return ":%d" % n
    raise Skip("no unused display number")


def send_close_request(display, window):
    """Sends the window a WM_DELETE_WINDOW message through Xlib (there is no window manager to do it)."""
    x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
    x11.XOpenDisplay.restype = ctypes.c_void_p
    x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x11.XInternAtom.restype = ctypes.c_ulong
    x11.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    x11.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long, ctypes.c_void_p]
    x11.XFlush.argtypes = [ctypes.c_void_p]
    x11.XCloseDisplay.argtypes = [ctypes.c_void_p]

    class ClientMessage(ctypes.Structure):
        _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                    ("display", ctypes.c_void_p), ("window", ctypes.c_ulong), ("message_type", ctypes.c_ulong),
                    ("format", ctypes.c_int), ("data", ctypes.c_long * 5)]

    class XEvent(ctypes.Union):
        _fields_ = [("xclient", ClientMessage), ("pad", ctypes.c_long * 24)]

    connection = x11.XOpenDisplay(display.encode())
    if not connection:
        raise Failure("cannot open display %s" % display)
    event = XEvent()
    event.xclient.type = 33  # ClientMessage
    event.xclient.window = window
    event.xclient.message_type = x11.XInternAtom(connection, b"WM_PROTOCOLS", 0)
    event.xclient.format = 32
    event.xclient.data[0] = x11.XInternAtom(connection, b"WM_DELETE_WINDOW", 0)
    x11.XSendEvent(connection, window, 0, 0, ctypes.byref(event))
    x11.XFlush(connection)
    x11.XCloseDisplay(connection)


# --- The program ---------------------------------------------------------------------

def make_controlling_terminal():
    fcntl.ioctl(0, termios.TIOCSCTTY, 0)


class Program:
    """One run of varnoke in a directory, with a pseudo-terminal as its terminal."""

    def __init__(self, session, directory, display):
        self.session = session
        self.directory = directory
        self.display = display
        self.palette = Palette()
        self.window = None
        self.last_frame = None
        self.terminal = Terminal()
        env = {k: v for k, v in os.environ.items()
               if k in ("PATH", "HOME", "LANG", "LC_ALL", "TMPDIR") or k.endswith("SAN_OPTIONS")}
        env["TERM"] = "xterm"
        if display is not None:
            env["DISPLAY"] = display
        self.process = subprocess.Popen(
            [session.binary], cwd=directory, env=env,
            stdin=self.terminal.slave, stdout=self.terminal.slave, stderr=self.terminal.slave,
            start_new_session=True, preexec_fn=make_controlling_terminal)
        self.terminal.start()

    # Processes

    def x_tool(self, *args, timeout=10.0):
        env = dict(os.environ, DISPLAY=self.display)
        try:
            done = subprocess.run(list(args), env=env, capture_output=True, timeout=timeout)
        except subprocess.TimeoutExpired:
            raise Failure("%s did not finish within %.0f s" % (" ".join(args), timeout))
        if done.returncode != 0:
            raise Failure("%s failed: %s" % (" ".join(args), done.stderr.decode(errors="replace").strip()))
        return done.stdout

    def wait_for_window(self, timeout=DEFAULT_TIMEOUT):
        """Waits until the window is mapped and focused; fails if the program ends first."""
        env = dict(os.environ, DISPLAY=self.display)
        search = subprocess.Popen(["xdotool", "search", "--sync", "--onlyvisible", "--name", "^%s$" % WINDOW_TITLE],
                                  env=env, stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
        deadline = time.monotonic() + timeout
        try:
            while True:
                try:
                    out, _ = search.communicate(timeout=0.1)
                    break
                except subprocess.TimeoutExpired:
                    pass
                if self.process.poll() is not None:
                    raise Failure("the program ended with status %d before its window appeared; terminal:\n%s"
                                  % (self.process.returncode, self.terminal_report()))
                if time.monotonic() > deadline:
                    raise Failure("no window titled %r within %.0f s" % (WINDOW_TITLE, timeout))
        finally:
            if search.poll() is None:
                search.kill()
                search.wait()
        ids = out.split()
        if not ids:
            raise Failure("xdotool found no window titled %r" % WINDOW_TITLE)
        self.window = ids[0].decode()
        self.x_tool("xdotool", "windowfocus", "--sync", self.window)

    def wait_exit(self, timeout=DEFAULT_TIMEOUT):
        try:
            status = self.process.wait(timeout)
        except subprocess.TimeoutExpired:
            raise Failure("the program did not end within %.0f s" % timeout)
        self.terminal.wait_closed(5)
        return status

    def expect_exit(self, status, timeout=DEFAULT_TIMEOUT):
        """Waits for the program to end and checks its exit status."""
        seen = self.wait_exit(timeout)
        if seen != status:
            raise Failure("the program ended with status %d, not %d; terminal:\n%s"
                          % (seen, status, self.terminal_report()))

    def stop(self):
        if self.process.poll() is None:
            os.killpg(self.process.pid, signal.SIGKILL)
            self.process.wait()
        self.terminal.wait_closed(2)
        for fd in (self.terminal.master,):
            try:
                os.close(fd)
            except OSError:
                pass

    def terminal_report(self):
        return "\n".join("  |" + line for line in self.terminal.screen().lines()).rstrip("|\n ") or "  (nothing)"

    # Keys

    def key(self, *names, delay=25):
        """Presses and releases each key in turn, as a person types them."""
        self.x_tool("xdotool", "key", "--delay", str(delay), *names)

    def keydown(self, name):
        self.x_tool("xdotool", "keydown", MODIFIER_KEYCODES.get(name, name))

    def keyup(self, name):
        self.x_tool("xdotool", "keyup", MODIFIER_KEYCODES.get(name, name))

    def type(self, text, delay=25):
        self.x_tool("xdotool", "type", "--delay", str(delay), text)

    # Captures

    def capture(self):
        if self.window is None:
            raise Failure("no window to capture")
        if self.process.poll() is not None:
            raise Failure("the program ended with status %d; terminal:\n%s"
                          % (self.process.returncode, self.terminal_report()))
        try:
            capture = self.x_tool("import", "-window", self.window, "-depth", "8", "ppm:-", timeout=5)
        except Failure:
            if self.process.poll() is not None:  # the window went away with the program
                raise Failure("the program ended with status %d; terminal:\n%s"
                              % (self.process.returncode, self.terminal_report()))
            raise
        w, h, raw = decode_ppm(capture)
        self.last_frame = Frame(w, h, raw)
        return self.last_frame

    def wait_stable(self, timeout=DEFAULT_TIMEOUT):
        """The next frame that a second capture a moment later repeats exactly."""
        deadline = time.monotonic() + timeout
        previous = self.capture()
        while time.monotonic() < deadline:
            time.sleep(0.05)
            frame = self.capture()
            if frame == previous:
                return frame
            previous = frame
        raise Failure("the window kept changing for %.0f s" % timeout)

    def wait_for(self, problem, what, timeout=DEFAULT_TIMEOUT):
        """Waits until `problem(frame)` finds nothing wrong (returns None); on the deadline saves the capture and fails."""
        deadline = time.monotonic() + timeout
        while True:
            frame = self.capture()
            trouble = problem(frame)
            if trouble is None:
                return frame
            if time.monotonic() > deadline:
                break
            time.sleep(0.03)
        raise Failure(self.session.report_problem(what, trouble, frame))

    def request_close(self):
        """Asks the window to close, as a window manager does for its close button."""
        send_close_request(self.display, int(self.window, 0))

    def focus_elsewhere(self):
        """Moves the keyboard focus to the root window, as switching to another program does."""
        root = re.search(r"Window id: (0x[0-9a-fA-F]+)", self.x_tool("xwininfo", "-root").decode()).group(1)
        self.x_tool("xdotool", "windowfocus", "--sync", root)

    def focus(self):
        self.x_tool("xdotool", "windowfocus", "--sync", self.window)

    def resize(self, w, h):
        """Moves the window to the screen's corner (a capture shows only what is on the screen) and resizes it."""
        self.x_tool("xdotool", "windowmove", "--sync", self.window, "0", "0")
        self.x_tool("xdotool", "windowsize", "--sync", self.window, str(w), str(h))

    def expect(self, picture, what, timeout=DEFAULT_TIMEOUT):
        """Waits until the window shows `picture`; on the deadline saves PNGs and fails."""
        deadline = time.monotonic() + timeout
        while True:
            frame = self.capture()
            if picture.matches(frame, self.palette):
                return frame
            if time.monotonic() > deadline:
                break
            time.sleep(0.03)
        raise Failure(self.session.report_mismatch(what, picture, frame, self.palette))

    def expect_still(self, picture, what, timeout=DEFAULT_TIMEOUT):
        """As expect, then the picture must also hold on a stable frame (nothing more is coming)."""
        self.expect(picture, what, timeout)
        frame = self.wait_stable(timeout)
        if not picture.matches(frame, self.palette):
            raise Failure(self.session.report_mismatch(what + " (after settling)", picture, frame, self.palette))
        return frame


# --- A scenario's session -------------------------------------------------------------------

class Session:
    """What one scenario needs: the binary, an X server when asked for, scratch directories, an output folder."""

    def __init__(self, binary, scenario, output_dir):
        self.binary = os.path.abspath(binary)
        self.scenario = scenario
        self.output_dir = output_dir
        self.xserver = None
        self.programs = []
        self.directories = []
        self.failures_saved = 0
        self.step = ""

    def x(self):
        if self.xserver is None:
            self.xserver = XServer(os.path.join(self.output_dir, "e2e-%s-xvfb.log" % self.scenario))
        return self.xserver.display

    def directory(self, files=None):
        """A new empty directory, with `files` (name -> bytes) written into it."""
        d = tempfile.mkdtemp(prefix="varnoke-e2e-%s-" % self.scenario)
        self.directories.append(d)
        for name, content in (files or {}).items():
            with open(os.path.join(d, name), "wb") as f:
                f.write(content)
        return d

    def start(self, files=None, directory=None, display="x"):
        """Starts the program; display "x" is this session's Xvfb, None no display at all."""
        d = directory or self.directory(files)
        shown = self.x() if display == "x" else display
        p = Program(self, d, shown)
        self.programs.append(p)
        return p

    def start_editor(self, files=None, palette=None):
        """Starts the program under Xvfb and waits for its window."""
        p = self.start(files)
        if palette:
            p.palette = Palette(palette)
        p.wait_for_window()
        return p

    def report_mismatch(self, what, picture, frame, palette):
        self.failures_saved += 1
        stem = os.path.join(self.output_dir, "e2e-%s-%d" % (self.scenario, self.failures_saved))
        diffs = picture.differences(frame, palette)
        lines = ["%s: the window does not show what was expected" % what]
        if not frame.uniform:
            lines.append("  the window is not an exact %dx scaling of a 320 x 200 picture" % frame.scale)
        for x, y, a, seen in diffs[:12]:
            guess = palette.attribute_of(seen)
            lines.append("  pixel (%d, %d): expected attribute %d %s, seen %s%s" % (
                x, y, a, tuple(palette.rgb[a]), seen, "" if guess is None else " (attribute %d)" % guess))
        if len(diffs) > 12:
            lines.append("  ... %d differing pixels in all" % len(diffs))
        w, h = frame.window_size
        write_png(stem + "-seen.png", w, h, frame.raw)
        write_png(stem + "-expected.png", SCREEN_W * 3, SCREEN_H * 3,
                  scaled(picture.rgb(palette), SCREEN_W, SCREEN_H, 3))
        marks = bytearray(frame.rgb)
        for x, y, _, _ in diffs:
            i = (y * SCREEN_W + x) * 3
            marks[i:i + 3] = b"\xff\x00\xff"
        write_png(stem + "-differences.png", SCREEN_W * 3, SCREEN_H * 3, scaled(bytes(marks), SCREEN_W, SCREEN_H, 3))
        lines.append("  saved %s-seen.png, -expected.png and -differences.png (magenta: differing pixels)" % stem)
        return "\n".join(lines)

    def report_problem(self, what, trouble, frame):
        self.failures_saved += 1
        stem = os.path.join(self.output_dir, "e2e-%s-%d" % (self.scenario, self.failures_saved))
        w, h = frame.window_size
        write_png(stem + "-seen.png", w, h, frame.raw)
        return "%s: %s\n  saved %s-seen.png" % (what, trouble, stem)

    def close(self, keep_directories):
        for p in self.programs:
            p.stop()
        if self.xserver:
            self.xserver.stop()
        for d in self.directories:
            if keep_directories:
                print("scratch directory kept: %s" % d)
            else:
                shutil.rmtree(d, ignore_errors=True)


def missing_tools():
    return [t for t in ("Xvfb", "xdotool", "import") if shutil.which(t) is None]


def main(argv):
    if len(argv) != 4:
        print("usage: harness.py VARNOKE_BINARY SCENARIO OUTPUT_DIR", file=sys.stderr)
        return 2
    binary, name, output_dir = argv[1:]
    import scenarios
    scenario = scenarios.SCENARIOS.get(name)
    if scenario is None:
        print("unknown scenario %r; known: %s" % (name, ", ".join(sorted(scenarios.SCENARIOS))), file=sys.stderr)
        return 2
    missing = missing_tools()
    if missing:
        print("skipped: %s not installed (scripts/deps.sh installs them)" % ", ".join(missing))
        return SKIP_STATUS
    os.makedirs(output_dir, exist_ok=True)
    session = Session(binary, name, output_dir)
    started = time.monotonic()
    passed = False
    try:
        scenario(session)
        passed = True
    except Skip as e:
        print("skipped: %s" % e)
        return SKIP_STATUS
    except Failure as e:
        print("FAILED %s%s\n%s" % (name, " at: " + session.step if session.step else "", e))
    finally:
        session.close(keep_directories=not passed)
    if passed:
        print("passed %s in %.1f s" % (name, time.monotonic() - started))
        return 0
    return 1


if __name__ == "__main__":
    import harness  # one copy of this module for the scenarios and for main
    sys.exit(harness.main(sys.argv))
