#!/usr/bin/env python3
# Checks the pictures made at build time against the icon's SPR file, read here by
# its format (width, height, then the cells column by column) through the default
# palette: each icon is the sprite scaled by whole pixels, the screenshot shows it
# in the edit screen's 1:1 preview, and the screenshot in docs/ is the one the build
# made. Last, the editor, driven by the drawing tool, draws the SPR file again byte
# for byte.
#
# Usage: pictures_test.py PICTURES_DIR ICON.SPR COMMITTED_SCREENSHOT DRAW_ICON_BINARY

import os
import subprocess
import sys
import tempfile

from PIL import Image

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
from vga_data import DEFAULT_PALETTE  # noqa: E402

PREVIEW_LEFT, PREVIEW_TOP = 195, 1  # the preview's top-left pixel on the edit screen
SCREENSHOT_SCALE = 2


def level8(v):
    return (v * 510 + 63) // 126


def sprite_colours(spr):
    """colour[y][x] of a 32 x 32 SPR file through the default palette."""
    w, h = spr[0], spr[1]
    if (w, h) != (32, 32) or len(spr) != 2 + w * h:
        raise AssertionError("the icon's SPR file is %d x %d, %d bytes; it must be 32 x 32, 1026 bytes" % (w, h, len(spr)))
    return [[tuple(level8(v) for v in DEFAULT_PALETTE[spr[2 + h * x + y]]) for x in range(w)] for y in range(h)]


def differences(image, colours, left, top, scale):
    out = []
    px = image.load()
    for y in range(32 * scale):
        for x in range(32 * scale):
            seen = px[left + x, top + y][:3]
            expected = colours[y // scale][x // scale]
            if seen != expected:
                out.append("(%d, %d): %s, not %s" % (left + x, top + y, seen, expected))
    return out


def main(pictures, spr_path, committed, draw_icon):
    failures = []
    with open(spr_path, "rb") as f:
        spr = f.read()
    colours = sprite_colours(spr)

    for size in (32, 64, 128, 256):
        icon = Image.open(os.path.join(pictures, "icon-%d.png" % size)).convert("RGB")
        if icon.size != (size, size):
            failures.append("icon-%d.png is %s" % (size, icon.size))
            continue
        wrong = differences(icon, colours, 0, 0, size // 32)
        if wrong:
            failures.append("icon-%d.png differs from the sprite at %d pixels, first %s" % (size, len(wrong), wrong[0]))

    shot = Image.open(os.path.join(pictures, "screenshot.png")).convert("RGB")
    if shot.size != (320 * SCREENSHOT_SCALE, 200 * SCREENSHOT_SCALE):
        failures.append("screenshot.png is %s" % (shot.size,))
    else:
        wrong = differences(shot, colours, PREVIEW_LEFT * SCREENSHOT_SCALE, PREVIEW_TOP * SCREENSHOT_SCALE,
                            SCREENSHOT_SCALE)
        if wrong:
            failures.append("the screenshot's preview differs from the sprite at %d pixels, first %s" % (len(wrong), wrong[0]))
    kept = Image.open(committed).convert("RGB")
    if kept.size != shot.size or kept.tobytes() != shot.tobytes():
        failures.append("%s is not the screenshot the build made (%s); copy it from %s"
                        % (committed, kept.size, os.path.join(pictures, "screenshot.png")))

    with tempfile.TemporaryDirectory() as directory:
        done = subprocess.run([draw_icon, directory], capture_output=True, timeout=60)
        if done.returncode != 0:
            failures.append("draw_icon failed: %s" % done.stderr.decode(errors="replace").strip())
        else:
            with open(os.path.join(directory, "VARNOKE.SPR"), "rb") as f:
                drawn = f.read()
            if drawn != spr:
                failures.append("the editor now draws a different VARNOKE.SPR than %s" % spr_path)
            if sorted(os.listdir(directory)) != ["VARNOKE.SPR"]:
                failures.append("drawing left %s" % sorted(os.listdir(directory)))

    for f in failures:
        print("FAILED", f)
    if not failures:
        print("passed: four icons, the screenshot and the drawing")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(*sys.argv[1:5]))
