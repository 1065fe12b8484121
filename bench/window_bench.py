#!/usr/bin/env python3
"""Every performance figure of Varnoke as one table, beside a bare SDL2 program.

In a real window under Xvfb, as medians of several runs: process start to the first
complete edit-screen frame presented, resident memory after start-up, CPU while idle
at the edit screen (10 s), CPU while left Shift is held and Right repeats (5 s), and
key-down to present from the program's own latency records (VARNOKE_LATENCY_LOG).
The bare SDL2 program (bench/bare_sdl) gives the same figures for one present
through the window surface and through SDL's accelerated renderer. On the headless
host: one edit-screen set-up and one F6 against a memset of the picture, measured
side by side in one run (bench/varnoke_bench), medians over several runs.

Usage: window_bench.py BUILD_DIR [RUNS]
"""
import glob
import os
import re
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

SETTLE_S = 1.0          # after the first frame, before memory and CPU are read
IDLE_S = 10.0
SHIFT_S = 5.0
REPEAT_HZ = 30          # a typical keyboard auto-repeat rate
SINGLE_KEYS = 40        # single key presses for the latency figures
SINGLE_KEY_GAP_S = 0.1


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
    """The host's latency records: ('keydown', event, taken) and ('present', issued, done)."""
    records = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                parts = line.split()
                if len(parts) == 3 and parts[0] in ("keydown", "present"):
                    records.append((parts[0], float(parts[1]), float(parts[2])))
    return records


def key_latencies(records, since, until):
    """For each key-down event in [since, until): the first present issued after the host
    took the event (and before the next key-down was taken), as (event to issued,
    taken to issued, the present's own time). Key-downs that changed no pixel (the
    Shift key itself, Right at the last column) are left out."""
    keys = [r for r in records if r[0] == "keydown" and since <= r[1] < until]
    presents = [r for r in records if r[0] == "present"]
    out = []
    for i, (_, event, taken) in enumerate(keys):
        next_taken = keys[i + 1][2] if i + 1 < len(keys) else until
        shown = next((p for p in presents if taken <= p[1] < next_taken), None)
        if shown:
            out.append((shown[1] - event, shown[1] - taken, shown[2] - shown[1]))
    return out


def run_varnoke(binary, env, index):
    work = tempfile.mkdtemp(prefix="varnoke-bench-")
    log = os.path.join(work, "latency.log")
    e = dict(env, VARNOKE_LATENCY_LOG=log)
    figures = {}
    t0 = time.monotonic() * 1000.0
    proc = subprocess.Popen([binary], cwd=work, env=e, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    phases = {}
    try:
        window = find_window(e, "^Varnoke$")
        time.sleep(SETTLE_S)
        figures["rss_mb"] = rss_mb(proc.pid)
        figures["threads"] = threads(proc.pid)
        if window:
            xdo(e, "windowfocus", "--sync", window)
            time.sleep(0.3)
            figures["idle_cpu_pct"] = cpu_percent_over(proc.pid, IDLE_S)

            def shift_and_repeat(end):
                xdo(e, "keydown", "50")  # keycode 50: the left Shift key
                next_key = time.monotonic()
                while time.monotonic() < end:
                    xdo(e, "key", "Right")
                    next_key += 1.0 / REPEAT_HZ
                    time.sleep(max(0.0, next_key - time.monotonic()))
                xdo(e, "keyup", "50")

            phases["shift"] = time.monotonic() * 1000.0
            figures["shift_cpu_pct"] = cpu_percent_over(proc.pid, SHIFT_S, shift_and_repeat)
            time.sleep(0.5)
            phases["single"] = time.monotonic() * 1000.0
            for k in range(SINGLE_KEYS):  # the cursor stands in the last column after the run
                xdo(e, "key", "Left" if k % 2 == 0 else "Right")
                time.sleep(SINGLE_KEY_GAP_S)
            phases["end"] = time.monotonic() * 1000.0
    finally:
        stop(proc)
    records = read_log(log)
    presents = [r for r in records if r[0] == "present"]
    if presents:
        figures["first_frame_ms"] = presents[0][2] - t0
    if phases:
        single = key_latencies(records, phases["single"], phases["end"])
        held = key_latencies(records, phases["shift"], phases["single"])
        if single:
            figures["latency_median_ms"] = statistics.median(s[0] for s in single)
            figures["latency_worst_ms"] = max(s[0] for s in single)
            figures["taken_median_ms"] = statistics.median(s[1] for s in single)
            figures["present_median_ms"] = statistics.median(s[2] for s in single)
            figures["latency_count"] = len(single)
        if held:
            figures["held_latency_median_ms"] = statistics.median(s[0] for s in held)
            figures["held_latency_worst_ms"] = max(s[0] for s in held)
    shutil.rmtree(work, ignore_errors=True)
    return figures


# --- The bare SDL2 program --------------------------------------------------------------

def run_bare(binary, env, args, measure_idle, measure_keys):
    figures = {}
    t0 = time.monotonic() * 1000.0
    proc = subprocess.Popen([binary, *args], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    try:
        line = proc.stdout.readline().split()
        if len(line) == 2 and line[0] == "first":
            figures["first_frame_ms"] = float(line[1]) - t0
        time.sleep(SETTLE_S)
        figures["rss_mb"] = rss_mb(proc.pid)
        figures["threads"] = threads(proc.pid)
        if measure_idle:
            figures["idle_cpu_pct"] = cpu_percent_over(proc.pid, IDLE_S)
        if measure_keys:
            window = find_window(env, "^bare$")
            if window:
                xdo(env, "windowfocus", "--sync", window)
                time.sleep(0.3)
                for _ in range(SINGLE_KEYS):
                    xdo(env, "key", "Right")
                    time.sleep(SINGLE_KEY_GAP_S)
    finally:
        stop(proc)
    keys = []
    for line in proc.stdout.read().splitlines():
        parts = line.split()
        if len(parts) == 4 and parts[0] == "key":
            event, issued, done = map(float, parts[1:])
            keys.append((issued - event, done - issued))
    if keys:
        figures["latency_median_ms"] = statistics.median(k[0] for k in keys)
        figures["latency_worst_ms"] = max(k[0] for k in keys)
        figures["present_median_ms"] = statistics.median(k[1] for k in keys)
    return figures


# --- The headless ratios -------------------------------------------------------------------

def run_headless(binary, runs):
    setups, fills = [], []
    for _ in range(runs):
        out = subprocess.run([binary], capture_output=True, text=True).stdout
        s = re.search(r"set-up / memset:\s*([0-9.]+)", out)
        f = re.search(r"F6 / memset:\s*([0-9.]+)", out)
        if s and f:
            setups.append(float(s.group(1)))
            fills.append(float(f.group(1)))
    return setups, fills


# --- The table -------------------------------------------------------------------------------

def med(runs, key):
    values = [r[key] for r in runs if key in r]
    return statistics.median(values) if values else float("nan")


def cell(value, digits=2):
    return "-" if value != value else f"{value:.{digits}f}"


def main():
    build = os.path.abspath(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    varnoke = os.path.join(build, "varnoke")
    bare = os.path.join(build, "bench", "bare_sdl")

    setups, fills = run_headless(os.path.join(build, "bench", "varnoke_bench"), runs)

    xvfb, display = start_xvfb()
    env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
    env["DISPLAY"] = display
    try:
        ours = [run_varnoke(varnoke, env, i) for i in range(runs)]
        bare_surface = [run_bare(bare, env, [], measure_idle=(i < 3), measure_keys=(i == 0))
                        for i in range(runs)]
        bare_blocking = [run_bare(bare, env, ["--wait"], measure_idle=True, measure_keys=False)
                         for _ in range(min(runs, 3))]
        bare_renderer = [run_bare(bare, env, ["--renderer"], measure_idle=False, measure_keys=(i == 0))
                         for i in range(runs)]
    finally:
        xvfb.terminate()
        xvfb.wait()

    print(f"machine: {os.cpu_count()} cores; window figures are medians of {runs} runs under Xvfb,")
    print(f"headless ratios medians of {len(setups)} runs of interleaved timings")
    print()
    header = f"| {'figure':58} | {'varnoke':>9} | {'bare SDL2':>9} | {'target':>8} |"
    print(header)
    print("|" + "-" * 60 + "|" + "-" * 11 + "|" + "-" * 11 + "|" + "-" * 10 + "|")

    def row(name, ours_value, bare_value, target, digits=2):
        print(f"| {name:58} | {cell(ours_value, digits):>9} | {cell(bare_value, digits):>9} | {target:>8} |")

    nan = float("nan")
    row("CPU idle at the edit screen, 10 s (% of one core)", med(ours, "idle_cpu_pct"),
        med(bare_surface, "idle_cpu_pct"), "<= 0.1", 3)
    row("  bare SDL2 blocking in SDL_WaitEvent instead (%)", nan, med(bare_blocking, "idle_cpu_pct"), "", 3)
    row("CPU, left Shift held and Right repeating, 5 s (%)", med(ours, "shift_cpu_pct"), nan, "<= 2")
    row("key-down event to present issued, median (ms)", med(ours, "latency_median_ms"),
        med(bare_surface, "latency_median_ms"), "<= 2")
    row("key-down event to present issued, worst (ms)", med(ours, "latency_worst_ms"),
        med(bare_surface, "latency_worst_ms"), "<= 16.7")
    row("  host took the event to present issued, median (ms)", med(ours, "taken_median_ms"), nan, "")
    row("  the present's own time, median (ms)", med(ours, "present_median_ms"),
        med(bare_surface, "present_median_ms"), "")
    row("  with Shift held (passes paced to 60 Hz), median (ms)", med(ours, "held_latency_median_ms"), nan, "")
    row("  with Shift held (passes paced to 60 Hz), worst (ms)", med(ours, "held_latency_worst_ms"), nan, "")
    row("process start to first complete frame presented (ms)", med(ours, "first_frame_ms"),
        med(bare_surface, "first_frame_ms"), "<= 100", 1)
    row("resident memory after start-up, window surface (MB)", med(ours, "rss_mb"),
        med(bare_surface, "rss_mb"), "<= 25", 1)
    row("  through SDL's accelerated renderer (MB)", nan, med(bare_renderer, "rss_mb"), "", 1)
    row("  threads, window surface", med(ours, "threads"), med(bare_surface, "threads"), "", 0)
    row("  threads, accelerated renderer", nan, med(bare_renderer, "threads"), "", 0)
    row("  renderer: start to first present (ms)", nan, med(bare_renderer, "first_frame_ms"), "", 1)
    row("  renderer: key-down event to present issued, median (ms)", nan,
        med(bare_renderer, "latency_median_ms"), "", 2)
    row("  renderer: the present's own time, median (ms)", nan, med(bare_renderer, "present_median_ms"), "", 2)
    row("headless: one setUpEditScreen / memset of the picture",
        statistics.median(setups) if setups else nan, nan, "<= 10")
    row("headless: F6 (1,024 cells) / memset of the picture",
        statistics.median(fills) if fills else nan, nan, "<= 5")


if __name__ == "__main__":
    main()
