#!/usr/bin/env python3
"""Every performance figure of Varnoke as one table, each as a ratio to a floor
measured in the same run: a bare SDL2 program and a bare Xlib program doing the
same presents.

In a real window under Xvfb, as medians of several rounds: process start to the first
complete edit-screen frame presented, resident memory after start-up, CPU while idle
at the edit screen (10 s), CPU while left Shift is held and Right repeats (5 s), and
the time from a key going down to the last present that the key causes (its whole
answer on the screen), for a plain arrow, Right with left Shift held (drawing a
line), Ctrl+Right, F6, F5, Ctrl+Z undoing that F5, Ctrl+Z undoing one plotted
cell, and each sprite tool's letter changing every cell (beside F5, which does too);
and from a left click on a grid cell to its last present, beside the plain arrow.
Keys and clicks go down through XTest from this process, so the time
just before each one is known exactly; the presents come from the records of
bench/timed_varnoke (the program as it ships, with its SDL host's timings
recorded), on the same monotonic clock.
The floors are bench/bare_sdl (blocking in SDL_WaitEvent, presenting through the
window surface as the varnoke host does) and bench/bare_xlib (blocking in
XNextEvent, presenting through MIT-SHM and XSync as SDL does on X11). Each round
runs varnoke and both floors in turn, under the same keys; each program recolours
its whole window for every key going down, so the floors give the cost of a present
without the program. A ratio is varnoke's figure over the floor's in the same round,
the median over the rounds (a worst: the worst of all rounds over the floor's
worst). Beside them, once: bare SDL2 through its accelerated renderer, and waiting
10 ms at a time. On the headless host: one edit-screen set-up and one F6 against a
memset of the picture, and one Ctrl+Z undoing an F5 against that F5, measured side
by side in one run (bench/varnoke_bench), medians over several runs.

The absolute figures are printed as well, with the date and the load average: they
move with the machine and its load, the ratios much less.

Usage: window_bench.py BUILD_DIR [RUNS]
"""
import ctypes
import ctypes.util
import glob
import math
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time
from datetime import datetime, timezone

SETTLE_S = 1.0          # after the first frame, before memory and CPU are read
IDLE_S = 10.0
SHIFT_S = 5.0
REPEAT_HZ = 30          # a typical keyboard auto-repeat rate
SINGLE_KEYS = 40        # single key presses for each key's latency figures
SINGLE_KEY_GAP_S = 0.1
KEY_HOLD_S = 0.005      # a key sent goes up again after this long
HELD_KEY_HOLD_S = 0.025  # a repeating key: down for most of each repeat
MODIFIER_LEAD_S = 0.02  # a modifier goes down this long before the key it modifies
LAST_COLUMN = 31
TOOL_KEYS = 20          # presses of each sprite tool's key
# The sprite tools' figures by their keys: the fill and the colour replaced on a grid
# of one attribute, the moves on a grid in which no cell equals the one it gets.
FILL_TOOLS = (("fill", "f"), ("replace", "c"))
MOVE_TOOLS = (("mirror", "h"), ("flip", "v"), ("rotate_cw", "r"), ("rotate_ccw", "l"),
              ("shift_up", "w"), ("shift_left", "a"), ("shift_down", "s"), ("shift_right", "d"))
TOOLS = FILL_TOOLS + MOVE_TOOLS
# A 32 x 32 SPR file (width, height, the cells column by column) of attribute
# x + 32 * (y mod 8): mirrored, flipped, turned or shifted by one, every cell changes.
PATTERN_NAME = "p"
PATTERN_SPR = bytes([32, 32]) + bytes((x + 32 * (y % 8)) % 256 for x in range(32) for y in range(32))


# --- Processes and X ------------------------------------------------------------------

def start_xvfb():
    read_fd, write_fd = os.pipe()
    proc = subprocess.Popen(
        ["Xvfb", "-displayfd", str(write_fd), "-screen", "0", "1280x1024x24", "-nolisten", "tcp"],
        pass_fds=(write_fd,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    os.close(write_fd)
    number = b""
    while not number.endswith(b"\n"):
        chunk = os.read(read_fd, 16)
        if not chunk:
            raise RuntimeError("Xvfb did not start")
        number += chunk
    os.close(read_fd)
    return proc, ":" + number.decode().strip()


def cpu_seconds(pid):
    """CPU time of every thread of the process, from the scheduler's nanosecond counters."""
    total = 0
    for stat in glob.glob(f"/proc/{pid}/task/*/schedstat"):
        try:
            with open(stat) as f:
                total += int(f.read().split()[0])
        except (OSError, ValueError, IndexError):
            pass  # a thread that ended meanwhile
    return total / 1e9


def threads(pid):
    return len(os.listdir(f"/proc/{pid}/task"))


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def cpu_percent_over(pid, seconds, action=None):
    c0, t0 = cpu_seconds(pid), time.monotonic()
    if action:
        action(t0 + seconds)
    else:
        time.sleep(seconds)
    return (cpu_seconds(pid) - c0) / (time.monotonic() - t0) * 100.0


def find_window(env, name, timeout=10.0):
    try:
        out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", name],
                             env=env, capture_output=True, text=True, timeout=timeout).stdout.split()
    except subprocess.TimeoutExpired:
        return None
    return out[0] if out else None


def xdo(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=False, capture_output=True)


def stop(proc):
    proc.terminate()
    try:
        proc.wait(timeout=5)
    except subprocess.TimeoutExpired:
        proc.kill()
        proc.wait()


# --- The program ----------------------------------------------------------------------

def read_log(path):
    """timed_varnoke's records as ('keydown', taken, taken) and ('present', issued, done)."""
    records = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 2 and parts[0] in ("keydown", "pointerdown"):
                    records.append(("keydown", float(parts[1]), float(parts[1])))
                elif len(parts) == 3 and parts[0] == "present":
                    records.append(("present", float(parts[1]), float(parts[2])))
    return records


class XTest:
    """Key presses through the X server's XTest extension, sent from this process so
    that the time just before a press is known to within microseconds (an xdotool
    process would add milliseconds of start-up to every key)."""

    def __init__(self, display):
        self.x11 = ctypes.CDLL(ctypes.util.find_library("X11") or "libX11.so.6")
        self.xtst = ctypes.CDLL(ctypes.util.find_library("Xtst") or "libXtst.so.6")
        self.x11.XOpenDisplay.restype = ctypes.c_void_p
        self.x11.XOpenDisplay.argtypes = [ctypes.c_char_p]
        self.x11.XStringToKeysym.restype = ctypes.c_ulong
        self.x11.XStringToKeysym.argtypes = [ctypes.c_char_p]
        self.x11.XKeysymToKeycode.restype = ctypes.c_ubyte
        self.x11.XKeysymToKeycode.argtypes = [ctypes.c_void_p, ctypes.c_ulong]
        self.x11.XFlush.argtypes = [ctypes.c_void_p]
        self.x11.XCloseDisplay.argtypes = [ctypes.c_void_p]
        self.xtst.XTestFakeKeyEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeButtonEvent.argtypes = [ctypes.c_void_p, ctypes.c_uint, ctypes.c_int, ctypes.c_ulong]
        self.xtst.XTestFakeMotionEvent.argtypes = [ctypes.c_void_p, ctypes.c_int, ctypes.c_int, ctypes.c_int,
                                                   ctypes.c_ulong]
        self.display = self.x11.XOpenDisplay(display.encode())
        if not self.display:
            raise RuntimeError(f"cannot open display {display}")

    def key(self, name, down):
        code = self.x11.XKeysymToKeycode(self.display, self.x11.XStringToKeysym(name.encode()))
        self.xtst.XTestFakeKeyEvent(self.display, code, 1 if down else 0, 0)
        self.x11.XFlush(self.display)

    def motion(self, x, y):
        """The pointer to (x, y) on the screen."""
        self.xtst.XTestFakeMotionEvent(self.display, -1, x, y, 0)
        self.x11.XFlush(self.display)

    def button(self, number, down):
        self.xtst.XTestFakeButtonEvent(self.display, number, 1 if down else 0, 0)
        self.x11.XFlush(self.display)

    def close(self):
        self.x11.XCloseDisplay(self.display)


class Presses:
    """Keys sent through XTest, each with the monotonic time (ms) just before it went
    down and a label: the figure it is timed for, or None for a key sent untimed (a
    modifier, or a key that brings the cursor back). A timed key is the only key that
    goes down until the next key is sent."""

    def __init__(self, xtest):
        self.xtest = xtest
        self.sent = []

    def down(self, label, name):
        self.sent.append((time.monotonic() * 1000.0, label))
        self.xtest.key(name, True)

    def up(self, name):
        self.xtest.key(name, False)

    def mark(self):
        """Ends the window of the key sent last, sending nothing."""
        self.sent.append((time.monotonic() * 1000.0, None))

    def click(self, label, x, y):
        """The pointer moved to screen point (x, y) untimed, then the left button pressed
        there, timed as a key is, and released."""
        self.xtest.motion(x, y)
        time.sleep(MODIFIER_LEAD_S)
        self.sent.append((time.monotonic() * 1000.0, label))
        self.xtest.button(1, True)
        time.sleep(KEY_HOLD_S)
        self.xtest.button(1, False)

    def press(self, label, name, hold_s=None):
        self.down(label, name)
        time.sleep(KEY_HOLD_S if hold_s is None else hold_s)
        self.up(name)

    def windows(self, until=math.inf):
        """Each timed press as (label, from, to): from the time just before it went down
        until the next key was sent, or `until` for the key sent last."""
        for i, (sent_ms, label) in enumerate(self.sent):
            if label is not None:
                yield label, sent_ms, self.sent[i + 1][0] if i + 1 < len(self.sent) else until


def key_responses(records, windows):
    """For each timed press: every present issued in its window (Presses.windows), as
    {label: [(to the first present returned, to the last present returned, from the
    host taking the key-down to the last present returned, the last present's own
    time)]}. A present has returned once the X server has the picture. Presses that
    changed no pixel are left out."""
    keys = [r for r in records if r[0] == "keydown"]
    presents = [r for r in records if r[0] == "present"]
    out = {}
    for label, sent_ms, next_ms in windows:
        down = next((k for k in keys if sent_ms <= k[2] < next_ms), None)
        shown = [p for p in presents if sent_ms <= p[1] < next_ms]
        if down is not None and shown:
            out.setdefault(label, []).append(
                (shown[0][2] - sent_ms, shown[-1][2] - sent_ms, shown[-1][2] - down[2], shown[-1][2] - shown[-1][1]))
    return out


def shift_and_repeat(presses, end):
    """Left Shift held while Right repeats at REPEAT_HZ, drawing lines: Right goes down
    every 1/REPEAT_HZ s and up HELD_KEY_HOLD_S later, down most of the time as a held
    key is. At the last column Home and Down (untimed, at the same rate) start the next
    line, so that every timed Right moves onto a cell not yet drawn."""
    presses.down(None, "Shift_L")
    next_key = time.monotonic() + 1.0 / REPEAT_HZ
    column = 0
    while time.monotonic() < end:
        time.sleep(max(0.0, next_key - time.monotonic()))
        if column < LAST_COLUMN:
            presses.press("shift", "Right", HELD_KEY_HOLD_S)
            column += 1
        else:
            presses.press(None, "Home")
            time.sleep(1.0 / REPEAT_HZ)
            presses.press(None, "Down")
            column = 0
        next_key += 1.0 / REPEAT_HZ
    time.sleep(1.0 / REPEAT_HZ)
    presses.mark()
    presses.up("Shift_L")


def single_keys(presses):
    """Each timed key SINGLE_KEYS times, SINGLE_KEY_GAP_S apart: plain arrows (Right
    and Left in turn), Ctrl+Right, F6 after an untimed Ctrl+Right (so that each F6
    fills with a new attribute), F5 with the Ctrl+Z that undoes it (the filled grid
    cleared and brought back), and Ctrl+Z undoing a cell that an untimed Space plotted
    on the cleared grid."""
    presses.press(None, "Home")
    time.sleep(SINGLE_KEY_GAP_S)
    for k in range(SINGLE_KEYS):
        presses.press("arrow", "Right" if k % 2 == 0 else "Left")
        time.sleep(SINGLE_KEY_GAP_S)

    def with_ctrl(label, name):
        presses.down(None, "Control_L")
        time.sleep(MODIFIER_LEAD_S)
        presses.press(label, name)
        time.sleep(SINGLE_KEY_GAP_S)
        presses.mark()
        presses.up("Control_L")
        time.sleep(MODIFIER_LEAD_S)

    for _ in range(SINGLE_KEYS):
        with_ctrl("ctrl_right", "Right")
    for _ in range(SINGLE_KEYS):
        with_ctrl(None, "Right")
        presses.press("f6", "F6")
        time.sleep(SINGLE_KEY_GAP_S)
    for _ in range(SINGLE_KEYS):
        presses.press("f5", "F5")
        time.sleep(SINGLE_KEY_GAP_S)
        with_ctrl("undo_f5", "z")
    presses.press(None, "F5")
    time.sleep(SINGLE_KEY_GAP_S)
    for _ in range(SINGLE_KEYS):
        presses.press(None, "space")
        time.sleep(SINGLE_KEY_GAP_S)
        with_ctrl("undo_cell", "z")
    tool_keys(presses, with_ctrl)


def tool_keys(presses, with_ctrl):
    """Each sprite tool's key TOOL_KEYS times, each changing every cell: the fill
    and the colour replaced after an F6 and an untimed Ctrl+Right, so that the whole
    grid is one region of an attribute other than the draw attribute; then, on the
    pattern loaded with F3, the moves in turn."""
    for label, name in FILL_TOOLS:
        presses.press(None, "F6")
        time.sleep(SINGLE_KEY_GAP_S)
        for _ in range(TOOL_KEYS):
            with_ctrl(None, "Right")
            presses.press(label, name)
            time.sleep(SINGLE_KEY_GAP_S)
    for name in ("F3", PATTERN_NAME, "Return"):
        presses.press(None, name)
        time.sleep(SINGLE_KEY_GAP_S)
    for _ in range(TOOL_KEYS):
        for label, name in MOVE_TOOLS:
            presses.press(label, name)
            time.sleep(SINGLE_KEY_GAP_S)


def window_geometry(env, window):
    """The window's position on the screen and its size, as xdotool reports them."""
    out = subprocess.run(["xdotool", "getwindowgeometry", "--shell", window], env=env, capture_output=True,
                         text=True).stdout
    values = dict(line.split("=", 1) for line in out.split() if "=" in line)
    return tuple(int(values[k]) for k in ("X", "Y", "WIDTH", "HEIGHT"))


def pointer_presses(presses, geometry):
    """A click on a grid cell SINGLE_KEYS times, SINGLE_KEY_GAP_S apart, on two cells
    in turn (each click plots its cell and moves the cursor there, as an arrow moves
    it): the picture is scaled by the largest whole factor and centred, as the host
    shows it."""
    left, top, width, height = geometry
    scale = max(1, min(width // 320, height // 200))
    origin_x, origin_y = left + (width - 320 * scale) // 2, top + (height - 200 * scale) // 2
    for k in range(SINGLE_KEYS):
        cell_x, cell_y = 2 + k % 2, 20
        presses.click("pointer", origin_x + (6 * cell_x + 3) * scale, origin_y + (6 * cell_y + 3) * scale)
        time.sleep(SINGLE_KEY_GAP_S)


def bare_records(output):
    """bench/bare_sdl's and bench/bare_xlib's lines as the host's latency records: the
    first present, then for each key its taking and its present."""
    records = []
    for line in output.splitlines():
        parts = line.split()
        if len(parts) == 2 and parts[0] == "first":
            records.append(("present", float(parts[1]), float(parts[1])))
        elif len(parts) == 4 and parts[0] == "key":
            records.append(("keydown", float(parts[1]), float(parts[2])))
            records.append(("present", float(parts[2]), float(parts[3])))
    return records


def run_program(command, window_name, env, xtest, measure_idle=True, measure_keys=True, log=None):
    """One run of a program in a window: start to the first present, memory and threads
    after start-up, CPU idle and with Shift held and Right repeating, and the key
    figures. With `log` the program writes its records there (timed_varnoke, given it
    as its argument); otherwise they come from its standard output (the bare programs)."""
    figures = {}
    t0 = time.monotonic() * 1000.0
    proc = subprocess.Popen(command + ([log] if log else []), cwd=os.path.dirname(log) if log else None, env=env,
                            stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL if log else subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    presses = Presses(xtest)
    end = None
    output = ""
    try:
        if not log:
            output = proc.stdout.readline()  # the first present, printed once the window shows
        window = find_window(env, window_name)
        time.sleep(SETTLE_S)
        figures["rss_mb"] = rss_mb(proc.pid)
        figures["threads"] = threads(proc.pid)
        if window:
            xdo(env, "windowfocus", "--sync", window)
            time.sleep(0.3)
            if measure_idle:
                figures["idle_cpu_pct"] = cpu_percent_over(proc.pid, IDLE_S)
            if measure_keys:
                figures["shift_cpu_pct"] = cpu_percent_over(proc.pid, SHIFT_S,
                                                             lambda until: shift_and_repeat(presses, until))
                time.sleep(0.5)
                single_keys(presses)
                time.sleep(0.5)
                pointer_presses(presses, window_geometry(env, window))
                time.sleep(0.5)
                end = time.monotonic() * 1000.0
    finally:
        stop(proc)
    records = read_log(log) if log else bare_records(output + proc.stdout.read())
    presents = [r for r in records if r[0] == "present"]
    if presents:
        figures["first_frame_ms"] = presents[0][2] - t0
    if end is not None:
        for label, values in key_responses(records, presses.windows(end)).items():
            figures[f"{label}_first_median_ms"] = statistics.median(v[0] for v in values)
            figures[f"{label}_median_ms"] = statistics.median(v[1] for v in values)
            figures[f"{label}_worst_ms"] = max(v[1] for v in values)
            figures[f"{label}_taken_median_ms"] = statistics.median(v[2] for v in values)
            figures[f"{label}_present_median_ms"] = statistics.median(v[3] for v in values)
            figures[f"{label}_count"] = len(values)
        for ratio, key, base in (("shift_to_arrow", "shift", "arrow"), ("undo_cell_to_arrow", "undo_cell", "arrow"),
                                 ("pointer_to_arrow", "pointer", "arrow"),
                                 ("undo_f5_to_f5", "undo_f5", "f5"),
                                 *((f"{label}_to_f5", label, "f5") for label, _ in TOOLS)):
            if f"{key}_median_ms" in figures and f"{base}_median_ms" in figures:
                figures[ratio] = figures[f"{key}_median_ms"] / figures[f"{base}_median_ms"]
    return figures


def run_varnoke(binary, env, xtest):
    work = tempfile.mkdtemp(prefix="varnoke-bench-")
    with open(os.path.join(work, PATTERN_NAME.upper() + ".SPR"), "wb") as f:
        f.write(PATTERN_SPR)
    try:
        return run_program([binary], "^Varnoke$", env, xtest, log=os.path.join(work, "timings.log"))
    finally:
        shutil.rmtree(work, ignore_errors=True)


# --- The headless ratios -------------------------------------------------------------------

def run_headless(binary, runs):
    setups, fills, undos = [], [], []
    for _ in range(runs):
        out = subprocess.run([binary], capture_output=True, text=True).stdout
        s = re.search(r"set-up / memset:\s*([0-9.]+)", out)
        f = re.search(r"F6 / memset:\s*([0-9.]+)", out)
        u = re.search(r"undo F5 / F5:\s*([0-9.]+)", out)
        if s and f and u:
            setups.append(float(s.group(1)))
            fills.append(float(f.group(1)))
            undos.append(float(u.group(1)))
    return setups, fills, undos


# --- The table -------------------------------------------------------------------------------

def med(runs, key):
    values = [r[key] for r in runs if key in r]
    return statistics.median(values) if values else float("nan")


def worst(runs, key):
    values = [r[key] for r in runs if key in r]
    return max(values) if values else float("nan")


def ratio(ours, floor, key, of=med):
    """varnoke's figure over the floor's: of medians, the median of the rounds' ratios
    (each round ran both in turn); of worsts, the worst over the floor's worst. NaN
    (printed as "-") where the floor is 0 or missing."""
    if of is worst:
        a, b = worst(ours, key), worst(floor, key)
        return a / b if b > 0 else float("nan")
    ratios = [o[key] / f[key] for o, f in zip(ours, floor) if key in o and key in f and f[key] > 0]
    return statistics.median(ratios) if ratios else float("nan")


def cell(value, digits=2):
    return "-" if value != value else f"{value:.{digits}f}"


def load_average():
    return "{:.2f} {:.2f} {:.2f}".format(*os.getloadavg())


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    varnoke = os.path.join(build, "bench", "timed_varnoke")
    bare_sdl = os.path.join(build, "bench", "bare_sdl")
    bare_xlib = os.path.join(build, "bench", "bare_xlib")
    started = datetime.now(timezone.utc)
    load_before = load_average()

    setups, fills, undos = run_headless(os.path.join(build, "bench", "varnoke_bench"), runs)

    xvfb, display = start_xvfb()
    env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
    env["DISPLAY"] = display
    xtest = XTest(display)
    ours, sdl, xlib = [], [], []
    try:
        # Each round runs the three in turn, so that a ratio compares runs under the
        # same load.
        for _ in range(runs):
            ours.append(run_varnoke(varnoke, env, xtest))
            sdl.append(run_program([bare_sdl, "--wait"], "^bare$", env, xtest))
            xlib.append(run_program([bare_xlib], "^bare xlib$", env, xtest))
        # For reference, once each: SDL's accelerated renderer, and a loop that wakes
        # every 10 ms.
        renderer = [run_program([bare_sdl, "--renderer"], "^bare$", env, xtest, measure_idle=False)]
        waking = [run_program([bare_sdl], "^bare$", env, xtest, measure_keys=False)]
    finally:
        xtest.close()
        xvfb.terminate()
        xvfb.wait()

    print(f"{started:%Y-%m-%d %H:%M} UTC, {os.cpu_count()} cores, load average (1, 5, 15 min) "
          f"{load_before} before and {load_average()} after")
    print(f"window figures: medians of {runs} rounds under Xvfb, each round varnoke, bare SDL2 and bare Xlib in "
          f"turn; headless ratios: medians of {len(setups)} runs of interleaved timings")
    print()
    header = (f"| {'figure':62} | {'/ SDL2':>7} | {'/ Xlib':>7} | {'varnoke':>8} | {'SDL2':>8} | {'Xlib':>8} "
              f"| {'target':>8} |")
    print(header)
    print("|" + "|".join("-" * len(c) for c in header.split("|")[1:-1]) + "|")

    nan = float("nan")

    def row(name, key, target, digits=2, of=med, ratios=True):
        to_sdl, to_xlib = (ratio(ours, sdl, key, of), ratio(ours, xlib, key, of)) if ratios else (nan, nan)
        print(f"| {name:62} | {cell(to_sdl):>7} | {cell(to_xlib):>7} "
              f"| {cell(of(ours, key), digits):>8} | {cell(of(sdl, key), digits):>8} | {cell(of(xlib, key), digits):>8} "
              f"| {target:>8} |")

    def note(name, value, target="", digits=2):
        print(f"| {name:62} | {'':>7} | {'':>7} | {cell(value, digits):>8} | {'':>8} | {'':>8} | {target:>8} |")

    row("CPU idle at the edit screen, 10 s (% of one core)", "idle_cpu_pct", "<= 0.1", 3)
    row("CPU, left Shift held and Right repeating, 5 s (%)", "shift_cpu_pct", "<= 2")
    row("plain arrow: key down to last present done, median (ms)", "arrow_median_ms", "<= 2")
    row("plain arrow: key down to last present done, worst (ms)", "arrow_worst_ms", "<= 16.7", of=worst)
    row("  key down to first present done, median (ms)", "arrow_first_median_ms", "")
    row("  host took the key-down to last present done, median (ms)", "arrow_taken_median_ms", "")
    row("  the present's own time, median (ms)", "arrow_present_median_ms", "")
    row("Shift+Right held: key down to last present done, median (ms)", "shift_median_ms", "<= 2")
    row("Shift+Right held: key down to last present done, worst (ms)", "shift_worst_ms", "", of=worst)
    row("  key down to first present done, median (ms)", "shift_first_median_ms", "")
    note("  / plain arrow's median in the same run", med(ours, "shift_to_arrow"), "<= 3")
    row("Ctrl+Right: key down to last present done, median (ms)", "ctrl_right_median_ms", "")
    row("Ctrl+Right: key down to last present done, worst (ms)", "ctrl_right_worst_ms", "", of=worst)
    row("F6: key down to last present done, median (ms)", "f6_median_ms", "")
    row("F6: key down to last present done, worst (ms)", "f6_worst_ms", "", of=worst)
    row("  the present's own time, median (ms)", "f6_present_median_ms", "")
    row("F5: key down to last present done, median (ms)", "f5_median_ms", "")
    row("Ctrl+Z after F5: key down to last present done, median (ms)", "undo_f5_median_ms", "")
    note("  / F5's median in the same run", med(ours, "undo_f5_to_f5"), "about 1")
    row("Ctrl+Z, one cell: key down to last present done, median (ms)", "undo_cell_median_ms", "")
    row("Ctrl+Z, one cell: key down to last present done, worst (ms)", "undo_cell_worst_ms", "", of=worst)
    note("  / plain arrow's median in the same run", med(ours, "undo_cell_to_arrow"), "<= 1.5")
    row("pointer press on a cell: press to last present done, median (ms)", "pointer_median_ms", "")
    row("pointer press on a cell: press to last present done, worst (ms)", "pointer_worst_ms", "", of=worst)
    note("  / plain arrow's median in the same run", med(ours, "pointer_to_arrow"), "<= 1.5")
    for label, name in TOOLS:
        row(f"{name} ({label}): key down to last present done, median (ms)", f"{label}_median_ms", "")
        note("  / F5's median in the same run", med(ours, f"{label}_to_f5"), "<= 1.5")
    row("process start to first complete frame presented (ms)", "first_frame_ms", "<= 100", 1)
    row("resident memory after start-up (MB)", "rss_mb", "<= 25", 1)
    row("  threads", "threads", "", 0, ratios=False)
    print()
    print("For reference, bare SDL2 alone (one run each):")
    print(f"  waking every 10 ms instead of blocking: CPU idle {cell(med(waking, 'idle_cpu_pct'), 3)} %")
    print(f"  through SDL's accelerated renderer: {cell(med(renderer, 'rss_mb'), 1)} MB, "
          f"{cell(med(renderer, 'threads'), 0)} threads, start to first present "
          f"{cell(med(renderer, 'first_frame_ms'), 1)} ms, key down to present done "
          f"{cell(med(renderer, 'arrow_median_ms'))} ms (median), the present's own time "
          f"{cell(med(renderer, 'arrow_present_median_ms'))} ms")
    print()
    print(f"headless: one setUpEditScreen / memset of the picture: "
          f"{cell(statistics.median(setups) if setups else nan)} (target <= 10)")
    print(f"headless: F6 (1,024 cells) / memset of the picture:    "
          f"{cell(statistics.median(fills) if fills else nan)} (target <= 5)")
    print(f"headless: Ctrl+Z after F5 / F5:                      "
          f"{cell(statistics.median(undos) if undos else nan)} (target about 1)")
    print()
    print("worst: of all rounds; presses answered, median per run (varnoke): " +
          ", ".join(f"{label} {med(ours, label + '_count'):.0f}" for label in ("arrow", "shift", "ctrl_right", "f6", "f5",
                                                                             "undo_f5", "undo_cell", "pointer",
                                                                             *(t for t, _ in TOOLS))))


if __name__ == "__main__":
    main()
