#!/usr/bin/env python3
# Runs one end-to-end scenario of the real varnoke program: Xvfb, a pseudo-terminal, X key events, window captures.
#
# Usage: harness.py VARNOKE_BINARY SCENARIO OUTPUT_DIR
# Exit status: 0 passed, 1 failed, 77 skipped (no Xvfb or X tools on this machine).
# A failing comparison saves the capture, the expected picture and their difference as
# PNG files in OUTPUT_DIR and names the first differing pixels.

import os
import shutil
import subprocess
import sys
import tempfile
import time

from outcome import SKIP_STATUS, Skip, Failure
from pictures import SCREEN_W, SCREEN_H, Palette, write_png, scaled
from xserver import XServer
from program import Program


# --- A scenario's session -------------------------------------------------------------------

class Session:
    """What one scenario needs: the binary, an X server when asked for, scratch directories, an output folder."""

    def __init__(self, binary, scenario, output_dir):
        self.binary = os.path.abspath(binary)
        self.scenario = scenario
        self.output_dir = output_dir
        self.xserver = None
        self.window_manager = None
        self.programs = []
        self.directories = []
        self.failures_saved = 0
        self.step = ""

    def x(self):
        if self.xserver is None:
            self.xserver = XServer(os.path.join(self.output_dir, "e2e-%s-xvfb.log" % self.scenario))
        return self.xserver.display

    def start_window_manager(self):
        """A window manager on this session's Xvfb (openbox), for what only one does: full screen."""
        if shutil.which("openbox") is None:
            raise Skip("openbox not installed (scripts/test.sh installs it)")
        self.window_manager = subprocess.Popen(["openbox"], env=dict(os.environ, DISPLAY=self.x()),
                                               stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        time.sleep(0.3)  # it takes the root window before the program maps its own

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
        if self.window_manager is not None:
            self.window_manager.kill()
            self.window_manager.wait()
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
