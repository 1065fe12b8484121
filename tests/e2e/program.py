# One run of the real program in the end-to-end tests: its process, X key events and window captures.

import fcntl
import os
import re
import signal
import subprocess
import termios
import time

from outcome import Failure
from pictures import Palette, decode_ppm, Frame
from terminal import Terminal
from xserver import send_close_request


DEFAULT_TIMEOUT = 10.0
WINDOW_TITLE = "Varnoke"

# Modifiers are pressed by keycode: `xdotool keydown Shift_R` presses the left key as well.
MODIFIER_KEYCODES = {
    "Shift_L": "50", "Shift_R": "62",
    "Control_L": "37", "Control_R": "105",
    "Alt_L": "64", "Alt_R": "108",
}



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

    # The pointer

    def window_point(self, x, y):
        """The window coordinates of the middle of picture pixel (x, y), under the window's scaling and centring."""
        w, h = self.capture().window_size
        s = max(1, min(w // 320, h // 200))
        return (w - 320 * s) // 2 + x * s + s // 2, (h - 200 * s) // 2 + y * s + s // 2

    def click(self, x, y, button=1):
        """A click of `button` (1 the left, 3 the right) at picture pixel (x, y)."""
        wx, wy = self.window_point(x, y)
        self.x_tool("xdotool", "mousemove", "--window", self.window, "--sync", str(wx), str(wy), "click", str(button))

    def drag(self, points, button=1):
        """The button pressed at the first picture pixel, the pointer moved straight to each of the others, released at the last."""
        spots = [self.window_point(x, y) for x, y in points]
        args = ["xdotool", "mousemove", "--window", self.window, "--sync", str(spots[0][0]), str(spots[0][1]),
                "mousedown", str(button)]
        for wx, wy in spots[1:]:
            args += ["mousemove", "--window", self.window, "--sync", str(wx), str(wy)]
        self.x_tool(*args, "mouseup", str(button))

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
