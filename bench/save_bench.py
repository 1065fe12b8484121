#!/usr/bin/env python3
"""The converter's file writes against its peers, as ratios measured in one run.

- `sheet` of 1,024 tiles of 32 x 32 against ImageMagick's `-crop 32x32 +repage` into
  PNG files and a PIL script that writes the same SPR bytes (which syncs nothing);
- the cost per tile of `sheet` at 64, 1,024, 4,096 and 16,384 tiles, and of 1,024 tiles
  into a folder already holding 8,000 other files against an empty one;
- the system calls of one SPR save (`spr` of a 32 x 32 PNG) under strace, beyond the
  sweep of the folder for dead saves' temporaries;
- the editor's F6 save against the floor of writing and syncing the same bytes
  (varnoke_save_bench, when given).

Rounds interleave the programs; medians are printed. The machine may be shared: the
date and the load average are printed beside the figures.

Usage: save_bench.py VARNOKE_CONVERT [VARNOKE_SAVE_BENCH] [ROUNDS]
"""

import os
import shutil
import statistics
import struct
import subprocess
import sys
import tempfile
import time
import zlib

PIL_PYTHON = "/usr/bin/python3"  # Debian's python3-pil
TILE = 32
SERIES_TILE = 16

PIL_SCRIPT = r"""
import sys
from PIL import Image
sheet = Image.open(sys.argv[1])
sheet.load()
out = sys.argv[2]
columns, rows = sheet.width // 32, sheet.height // 32
digits = len(str(columns * rows))
for n in range(columns * rows):
    left, top = (n % columns) * 32, (n // columns) * 32
    tile = sheet.crop((left, top, left + 32, top + 32)).transpose(Image.Transpose.TRANSPOSE)
    with open("%s/SHEET%0*d.SPR" % (out, digits, n + 1), "wb") as f:
        f.write(bytes([32, 32]) + tile.tobytes())
"""


def indexed_png(width, height):
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data) & 0xFFFFFFFF)
    row = bytes((x * 7) % 256 for x in range(width))
    rows = b"".join(b"\0" + row[y % 256:] + row[:y % 256] for y in range(height))
    return (b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", struct.pack(">IIBBBBB", width, height, 8, 3, 0, 0, 0))
            + chunk(b"PLTE", bytes(v for i in range(256) for v in (i, i, i))) + chunk(b"IDAT", zlib.compress(rows))
            + chunk(b"IEND", b""))


def sheet_png(work, tiles, tile=TILE):
    columns = 1
    while columns * columns < tiles:
        columns *= 2
    rows = tiles // columns
    path = os.path.join(work, "sheet%d-%d.png" % (tiles, tile))
    if not os.path.exists(path):
        with open(path, "wb") as f:
            f.write(indexed_png(columns * tile, rows * tile))
    return path


def timed(command, cwd):
    start = time.monotonic()
    done = subprocess.run(command, cwd=cwd, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
    # A palette warning on standard error is no failure.
    took = time.monotonic() - start
    if done.returncode != 0:
        sys.exit("failed: %s: %s" % (" ".join(command), done.stderr.decode(errors="replace")))
    return took


def fresh(folder, others=0):
    shutil.rmtree(folder, ignore_errors=True)
    os.mkdir(folder)
    for n in range(others):
        with open(os.path.join(folder, "other%05d.txt" % n), "wb") as f:
            f.write(b"x")
    subprocess.run(["sync"])


def sheet_command(converter, png, out, tiles, tile=TILE):
    return ([converter, "sheet", "--tile", "%dx%d" % (tile, tile)] + (["--force"] if tiles > 10000 else [])
            + [png, out])


def syscalls_of_one_save(converter, work, replacing=False):
    """System calls from the file services' first look at the output to the end, and those
    of the sweep among them (the folder opened and read for dead saves' temporaries)."""
    png = os.path.join(work, "one.png")
    with open(png, "wb") as f:
        f.write(indexed_png(32, 32))
    out = os.path.join(work, "one")
    if not replacing:
        fresh(out)
    trace = os.path.join(work, "trace.txt")
    subprocess.run(["strace", "-f", "-o", trace, converter, "spr", png, os.path.join(out, "ONE.SPR")],
                   check=True, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    # Each line starts with the process id, padded to five columns (two blanks after a
    # four-digit id).
    lines = [line.split(None, 1)[1] for line in open(trace) if " " in line and "+++" not in line]
    # From the file services' first look at the output (their resolving of its name).
    target = '"%s"' % os.path.join(out, "ONE.SPR")
    first = next(i for i, line in enumerate(lines) if target in line and "AT_SYMLINK_NOFOLLOW" in line)
    calls = [line for line in lines[first:] if not line.startswith("exit_group")]
    # The sweep: the folder opened, read, and closed when the program ends (it is kept
    # open for the syncs of the saves in it meanwhile).
    sweep_start = next(i for i, line in enumerate(calls) if line.startswith("openat") and "O_DIRECTORY" in line)
    folder = calls[sweep_start].rsplit("= ", 1)[1].strip()
    sweep = 1
    for line in calls[sweep_start + 1:]:
        if line.startswith(tuple("%s(%s," % (name, folder) for name in ("newfstatat", "fstat", "lseek", "getdents64"))):
            sweep += 1
        else:
            break
    if calls[-1].startswith("close(%s)" % folder):
        sweep += 1
    return len(calls), sweep, [line.split("(")[0] for line in calls]


def main():
    converter = os.path.abspath(sys.argv[1])
    save_bench = os.path.abspath(sys.argv[2]) if len(sys.argv) > 2 and sys.argv[2] != "-" else None
    rounds = int(sys.argv[3]) if len(sys.argv) > 3 else 3
    magick = shutil.which("convert")
    work = tempfile.mkdtemp(prefix="save-bench-", dir=os.getcwd())
    try:
        print("save bench, %s, load average %s" % (time.strftime("%Y-%m-%d %H:%M:%S"),
                                                   " ".join("%.2f" % v for v in os.getloadavg())))
        png = sheet_png(work, 1024)
        out = os.path.join(work, "out")
        script = os.path.join(work, "pil_sheet.py")
        with open(script, "w") as f:
            f.write(PIL_SCRIPT)
        varnoke, imagemagick, pil = [], [], []
        for _ in range(rounds):
            fresh(out)
            varnoke.append(timed(sheet_command(converter, png, out, 1024), work))
            if magick:
                fresh(out)
                imagemagick.append(timed([magick, png, "-crop", "32x32", "+repage", out + "/tile%04d.png"], work))
            fresh(out)
            pil.append(timed([PIL_PYTHON, script, png, out], work))
        v = statistics.median(varnoke)
        print("sheet of 1,024 tiles: varnoke-convert %.3f s, ImageMagick %s, PIL %.3f s (medians of %d)"
              % (v, "%.3f s" % statistics.median(imagemagick) if magick else "not installed",
                 statistics.median(pil), rounds))
        if magick:
            print("  varnoke / ImageMagick: %.2f (target < 1)" % (v / statistics.median(imagemagick)))
        print("  varnoke / PIL:         %.2f (target <= 3)" % (v / statistics.median(pil)))

        # Tiles of 16 x 16 for the series, since a sheet is at most 2,048 x 2,048.
        per_tile = {}
        start_only = []
        one = sheet_png(work, 1, SERIES_TILE)
        for _ in range(rounds):
            fresh(out)
            start_only.append(timed(sheet_command(converter, one, out, 1, SERIES_TILE), work))
        for tiles in (64, 1024, 4096, 16384):
            png = sheet_png(work, tiles, SERIES_TILE)
            took = []
            for _ in range(rounds):
                fresh(out)
                took.append(timed(sheet_command(converter, png, out, tiles, SERIES_TILE), work))
            per_tile[tiles] = statistics.median(took) / tiles
        crowded = []
        png = sheet_png(work, 1024, SERIES_TILE)
        for _ in range(rounds):
            fresh(out, 8000)
            crowded.append(timed(sheet_command(converter, png, out, 1024, SERIES_TILE), work))
        crowded_per_tile = statistics.median(crowded) / 1024
        print("sheet of 16 x 16 tiles, cost per tile: " + ", ".join("%d tiles %.3f ms" % (n, t * 1000) for n, t in per_tile.items())
              + "; 1,024 into 8,000 other files %.3f ms" % (crowded_per_tile * 1000))
        costs = list(per_tile.values())
        print("  largest / smallest per tile, 64 to 16,384: %.2f (target <= 1.3)" % (max(costs) / min(costs)))
        # The same without the start of the program, which a run of few tiles pays
        # for only a few: the time beyond a run of one tile, per further tile.
        start = statistics.median(start_only)
        marginal = {n: (t * n - start) / (n - 1) for n, t in per_tile.items()}
        print("  beyond the start (a run of one tile, %.1f ms): " % (start * 1000)
              + ", ".join("%d tiles %.3f ms" % (n, t * 1000) for n, t in marginal.items())
              + "; largest / smallest %.2f" % (max(marginal.values()) / min(marginal.values())))
        print("  into 8,000 files / into an empty folder:   %.2f (target <= 1.3)" % (crowded_per_tile / per_tile[1024]))

        for replacing in (False, True):
            calls, sweep, names = syscalls_of_one_save(converter, work, replacing)
            print("one SPR save %s: %d system calls from the output's resolving on, %d of them the folder's "
                  "sweep: %d beyond it (target <= 12; getpid among them is asked once per run)"
                  % ("replacing a file" if replacing else "of a new file", calls, sweep, calls - sweep))
            print("  " + " ".join(names))

        if save_bench:
            done = subprocess.run([save_bench], cwd=work, capture_output=True, text=True)
            sys.stdout.write(done.stdout)
    finally:
        shutil.rmtree(work, ignore_errors=True)


if __name__ == "__main__":
    main()
