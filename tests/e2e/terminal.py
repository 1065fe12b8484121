# The program's terminal in the end-to-end tests: a pseudo-terminal and the screen its output draws.

import fcntl
import os
import re
import struct
import termios
import threading
import time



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
