#!/usr/bin/env python3
# The converter killed (SIGKILL) at random moments of its writes, many runs: a sheet of
# tiles and several inputs into one folder over earlier files of the same names, and an
# output over a writable file in a directory that refuses new files. After each kill
# every file is whole, the new one or the earlier one, never torn; the next run removes
# what the killed ones left and writes every file whole.
#
# Usage: kill_test.py VARNOKE_CONVERT SCRATCH_DIR [RUNS]
# Exit status: 0 passed, 1 failed.

import os
import random
import shutil
import signal
import struct
import subprocess
import sys
import time
import zlib

TILE = 8
SIDE = 128  # the sheet: 16 x 16 tiles of 8 x 8


def indexed_png(width, height, pixel):
    """An indexed PNG whose pixel (x, y) is pixel(x, y), with a grey palette."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    rows = b"".join(b"\0" + bytes(pixel(x, y) for x in range(width)) for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes(v for i in range(256) for v in (i, i, i))) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def spr(width, height, pixel):
    """The SPR file of a sprite: width, height, the cells column by column."""
    return bytes([width, height]) + bytes(pixel(x, y) for x in range(width) for y in range(height))


def sheet_pixel(x, y):
    return (x * 3 + y * 5 + 1) % 256


def sheet_case(converter, work):
    """A sheet cut into tiles SHEET001.SPR.., earlier copies of every other tile there
    (replaced as asked with --force, where the converter keeps files it did not write)."""
    with open(os.path.join(work, "sheet.png"), "wb") as f:
        f.write(indexed_png(SIDE, SIDE, sheet_pixel))
    columns = SIDE // TILE
    count = columns * columns
    expected = {}
    for n in range(count):
        left, top = (n % columns) * TILE, (n // columns) * TILE
        name = "SHEET%03d.SPR" % (n + 1)
        expected[name] = spr(TILE, TILE, lambda x, y: sheet_pixel(left + x, top + y))
    help_text = subprocess.run([converter, "sheet", "--help"], capture_output=True).stdout
    force = ["--force"] if b"--force" in help_text else []
    return ["sheet", "--tile", "%dx%d" % (TILE, TILE)] + force + ["sheet.png", "out"], expected


def batch_case(converter, work):
    """Several PNGs into one folder: each IN becomes out/<name>.SPR."""
    expected = {}
    ins = []
    for n in range(24):
        name = "in%02d" % n
        def pixel(x, y, n=n):
            return (x + 7 * y + 11 * n) % 256
        with open(os.path.join(work, name + ".png"), "wb") as f:
            f.write(indexed_png(16, 16, pixel))
        ins.append(name + ".png")
        expected[name + ".SPR"] = spr(16, 16, pixel)
    return ["spr"] + ins + ["out"], expected


def put_earlier(out, expected):
    shutil.rmtree(out, ignore_errors=True)
    os.mkdir(out)
    earlier = {}
    for i, name in enumerate(sorted(expected)):
        if i % 2 == 0:
            earlier[name] = b"the earlier " + name.encode() + b"\r\n"
            with open(os.path.join(out, name), "wb") as f:
                f.write(earlier[name])
    return earlier


def torn(out, expected, earlier):
    """The files that are neither whole new nor whole earlier (nor missing, when new)."""
    bad = []
    for name, new in expected.items():
        path = os.path.join(out, name)
        content = open(path, "rb").read() if os.path.exists(path) else None
        if content != new and content != earlier.get(name):
            bad.append("%s (%s bytes)" % (name, "no" if content is None else len(content)))
    return bad


def temporaries(out):
    return [name for name in os.listdir(out) if name.startswith(".varnoke=")]


def run_whole(converter, work, arguments):
    done = subprocess.run([converter] + arguments, cwd=work, capture_output=True)
    return done.returncode, done.stderr.decode(errors="replace")


def kill_runs(converter, work, arguments, expected, runs):
    out = os.path.join(work, "out")
    earlier = put_earlier(out, expected)
    start = time.monotonic()
    status, message = run_whole(converter, work, arguments)
    took = time.monotonic() - start
    if status != 0:
        return ["an undisturbed run failed with status %d: %s" % (status, message)]
    failures = []
    for run in range(runs):
        earlier = put_earlier(out, expected)
        process = subprocess.Popen([converter] + arguments, cwd=work, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        time.sleep(random.uniform(0, took * 1.2))
        process.send_signal(signal.SIGKILL)
        process.wait()
        bad = torn(out, expected, earlier)
        if bad:
            failures.append("%s, run %d: torn after SIGKILL: %s" % (arguments[0], run, ", ".join(bad[:5])))
        # The next run removes what this one left and writes every file whole.
        status, message = run_whole(converter, work, arguments)
        if status != 0:
            failures.append("%s, run %d: the next run failed: %s" % (arguments[0], run, message))
        elif torn(out, expected, {}) or temporaries(out):
            failures.append("%s, run %d: the next run left %s" % (arguments[0], run, temporaries(out)
                                                                 or torn(out, expected, {})))
    return failures


def refused_case(converter, work, runs):
    """A writable file in a directory that refuses new files: never written in place."""
    locked = os.path.join(work, "locked")
    shutil.rmtree(locked, ignore_errors=True)
    os.mkdir(locked)
    target = os.path.join(locked, "FROG.SPR")
    earlier = b"the earlier frog, longer than the new one\r\n" * 40
    with open(target, "wb") as f:
        f.write(earlier)
    as_root = os.geteuid() == 0
    if as_root:
        nobody = 65534
        os.chmod(work, 0o755)
        os.chown(target, nobody, nobody)  # the file the user's, the directory not
        os.chmod(locked, 0o755)
        demote = lambda: (os.setgid(nobody), os.setuid(nobody))  # noqa: E731
    else:
        os.chmod(locked, 0o555)
        demote = None
    arguments = ["spr", os.path.join(work, "in00.png"), target]
    failures = []
    try:
        done = subprocess.run([converter] + arguments, capture_output=True, preexec_fn=demote)
        if done.returncode != 1 or b"Permission denied (error 70)" not in done.stderr:
            failures.append("the save into a directory refusing new files gave status %d: %s"
                            % (done.returncode, done.stderr.decode(errors="replace")))
        for run in range(runs):
            process = subprocess.Popen([converter] + arguments, stdout=subprocess.DEVNULL,
                                       stderr=subprocess.DEVNULL, preexec_fn=demote)
            time.sleep(random.uniform(0, 0.01))
            process.send_signal(signal.SIGKILL)
            process.wait()
            if open(target, "rb").read() != earlier:
                failures.append("run %d: the file in the refusing directory changed" % run)
                break
    finally:
        os.chmod(locked, 0o755)
    return failures


def main():
    converter, scratch = os.path.abspath(sys.argv[1]), sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 40
    work = os.path.join(scratch, "convert-kill")
    shutil.rmtree(work, ignore_errors=True)
    os.makedirs(work)
    failures = []
    for case in (sheet_case, batch_case):
        arguments, expected = case(converter, work)
        failures += kill_runs(converter, work, arguments, expected, runs)
    failures += refused_case(converter, work, runs)
    for failure in failures:
        print("FAILED:", failure)
    if not failures:
        print("passed: %d kills each of a sheet, a batch and a refused save" % runs)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
