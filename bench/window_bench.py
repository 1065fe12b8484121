#!/usr/bin/env python3
"""Window figures of the real program under Xvfb, beside a bare SDL2 program.

Measures, as medians of several runs: process start to the first present, resident
memory after start-up, CPU while idle at the edit screen, CPU while left Shift is
held and Right repeats, and the program's own key-down-to-present latency (from
its latency log). Usage: window_bench.py BUILD_DIR [RUNS]
"""
import os
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

CLK_TCK = os.sysconf("SC_CLK_TCK")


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
    with open(f"/proc/{pid}/stat") as f:
        fields = f.read().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / CLK_TCK


def rss_mb(pid):
    with open(f"/proc/{pid}/status") as f:
        for line in f:
            if line.startswith("VmRSS:"):
                return int(line.split()[1]) / 1024.0
    return float("nan")


def find_window(env, name, timeout=10.0):
    out = subprocess.run(["xdotool", "search", "--sync", "--onlyvisible", "--name", name],
                         env=env, capture_output=True, text=True, timeout=timeout).stdout.split()
    return out[0] if out else None


def xdo(env, *args):
    subprocess.run(["xdotool", *args], env=env, check=False, capture_output=True)


def wait_for_line(path, prefix, timeout=5.0):
    deadline = time.monotonic() + timeout
    while time.monotonic() < deadline:
        if os.path.exists(path):
            with open(path) as f:
                for line in f:
                    if line.startswith(prefix):
                        return line
        time.sleep(0.005)
    return None


def run_varnoke(binary, env, measure_load):
    """One run: returns a dict of figures for the real program."""
    work = tempfile.mkdtemp(prefix="varnoke-bench-")
    log = os.path.join(work, "latency.log")
    e = dict(env, VARNOKE_LATENCY_LOG=log)
    t0 = time.monotonic() * 1000.0
    proc = subprocess.Popen([binary], cwd=work, env=e, stdin=subprocess.DEVNULL,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    figures = {}
    try:
        window = find_window(e, "^Varnoke$")
        line = wait_for_line(log + ".live", "present ")
        if line:
            figures["first_present_ms"] = float(line.split()[1]) - t0
        time.sleep(0.5)
        figures["rss_mb"] = rss_mb(proc.pid)
        if measure_load and window:
            xdo(e, "windowfocus", "--sync", window)
            c0 = cpu_seconds(proc.pid)
            time.sleep(10.0)
            figures["idle_cpu_pct"] = (cpu_seconds(proc.pid) - c0) / 10.0 * 100.0
            xdo(e, "keydown", "Shift_L")
            c0 = cpu_seconds(proc.pid)
            end = time.monotonic() + 5.0
            while time.monotonic() < end:  # Right auto-repeating at a typical 30 Hz
                xdo(e, "key", "Right")
                time.sleep(1 / 30)
            figures["shift_cpu_pct"] = (cpu_seconds(proc.pid) - c0) / 5.0 * 100.0
            xdo(e, "keyup", "Shift_L")
            for _ in range(40):  # single key presses for the latency figures
                xdo(e, "key", "Left" if _ % 2 else "Right")
                time.sleep(0.05)
    finally:
        proc.terminate()
        try:
            proc.wait(timeout=5)
        except subprocess.TimeoutExpired:
            proc.kill()
    figures.update(read_latency(log))
    shutil.rmtree(work, ignore_errors=True)
    return figures


def read_latency(path):
    """Key-down to present latencies from the program's log: lines 'latency MS [vsync MS]'."""
    values = []
    if os.path.exists(path):
        with open(path) as f:
            for line in f:
                parts = line.split()
                if parts and parts[0] == "latency":
                    values.append(float(parts[1]))
    if not values:
        return {}
    return {"latency_median_ms": statistics.median(values), "latency_worst_ms": max(values)}


def run_bare(binary, env, args, measure_idle):
    t0 = time.monotonic() * 1000.0
    proc = subprocess.Popen([binary, *args], env=env, stdout=subprocess.PIPE,
                            stderr=subprocess.DEVNULL, text=True)
    figures = {}
    try:
        line = proc.stdout.readline()
        if line:
            figures["first_present_ms"] = float(line) - t0
        time.sleep(0.5)
        figures["rss_mb"] = rss_mb(proc.pid)
        if measure_idle:
            c0 = cpu_seconds(proc.pid)
            time.sleep(10.0)
            figures["idle_cpu_pct"] = (cpu_seconds(proc.pid) - c0) / 10.0 * 100.0
    finally:
        proc.terminate()
        proc.wait(timeout=5)
    return figures


def med(runs, key):
    values = [r[key] for r in runs if key in r]
    return statistics.median(values) if values else float("nan")


def main():
    build = sys.argv[1]
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    xvfb, display = start_xvfb()
    env = {k: v for k, v in os.environ.items() if not k.startswith("SDL_")}
    env["DISPLAY"] = display
    try:
        ours = [run_varnoke(os.path.join(build, "varnoke"), env, measure_load=(i < 3))
                for i in range(runs)]
        bare = [run_bare(os.path.join(build, "bench", "bare_sdl"), env, [], measure_idle=(i == 0))
                for i in range(runs)]
        bare_renderer = [run_bare(os.path.join(build, "bench", "bare_sdl"), env, ["--renderer"], False)
                         for i in range(3)]
    finally:
        xvfb.terminate()
    print(f"machine: {os.cpu_count()} cores; medians of {runs} runs under Xvfb")
    print(f"{'figure':52} {'varnoke':>10} {'bare SDL2':>10} {'target':>10}")
    rows = [
        ("start to first present (ms)", med(ours, "first_present_ms"), med(bare, "first_present_ms"), "<= 100"),
        ("resident memory after start-up (MB)", med(ours, "rss_mb"), med(bare, "rss_mb"), "<= 25"),
        ("  bare SDL2 through the accelerated renderer (MB)", float("nan"), med(bare_renderer, "rss_mb"), ""),
        ("CPU idle at the edit screen, 10 s (% of a core)", med(ours, "idle_cpu_pct"), med(bare, "idle_cpu_pct"), "<= 0.1"),
        ("CPU, left Shift held, Right repeating, 5 s (%)", med(ours, "shift_cpu_pct"), float("nan"), "<= 2"),
        ("key-down to present, median (ms)", med(ours, "latency_median_ms"), float("nan"), "<= 2"),
        ("key-down to present, worst (ms)", med(ours, "latency_worst_ms"), float("nan"), "<= 16.7"),
    ]
    for name, a, b, target in rows:
        fa = "-" if a != a else f"{a:.2f}"
        fb = "-" if b != b else f"{b:.2f}"
        print(f"{name:52} {fa:>10} {fb:>10} {target:>10}")


if __name__ == "__main__":
    main()
