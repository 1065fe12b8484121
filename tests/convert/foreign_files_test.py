#!/usr/bin/python3
"""varnoke-convert with files that nobody here wrote: PNGs made by ImageMagick, our
PNGs read back by Python's PIL, a palette written by hand as GIMP writes it, and
the command line's help, version, errors and exit statuses, and standard input and
output in a pipe.

Usage: foreign_files_test.py PATH/TO/varnoke-convert VERSION
"""
import os
import random
import shutil
import subprocess
import sys
import tempfile
import unittest

from PIL import Image

CONVERTER = None
VERSION = None

# Entries of the VGA default palette in 8-bit levels, (v * 255 + 31) / 63 of the
# 6-bit DAC levels: 0 black, 1 blue 0,0,42, 2 green 0,42,0, 4 red 42,0,0, 15 white,
# 40 (63,0,0: the bright red of the hue groups).
VGA = {0: (0, 0, 0), 1: (0, 0, 170), 2: (0, 170, 0), 4: (170, 0, 0), 15: (255, 255, 255), 40: (255, 0, 0)}


def level8(v):
    return (v * 255 + 31) // 63


def run(*args, check=True):
    done = subprocess.run([CONVERTER, *args], capture_output=True, text=True, stdin=subprocess.DEVNULL)
    if check and done.returncode != 0:
        raise AssertionError(f"varnoke-convert {' '.join(args)} failed: {done.stderr}")
    return done


def piped(command, env=None):
    """A shell pipeline, failing as a whole when any part fails."""
    return subprocess.run(["bash", "-c", "set -o pipefail; " + command], capture_output=True, env=env)


def magick(*args):
    subprocess.run(["convert", *args], check=True, capture_output=True)


def spr_cells(path):
    """The cells of an SPR file as rows: width, height, then column by column."""
    data = open(path, "rb").read()
    width, height = data[0], data[1]
    assert len(data) == 2 + width * height
    return [[data[2 + height * x + y] for x in range(width)] for y in range(height)]


class ForeignFiles(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.at = lambda name: os.path.join(self.dir.name, name)

    def tearDown(self):
        self.dir.cleanup()

    def draw_vga_picture(self, out, *options):
        # 3 x 2 pixels: red, blue, green / white, black, bright red.
        magick("-size", "3x2", "xc:black",
               "-fill", "#aa0000", "-draw", "point 0,0",
               "-fill", "#0000aa", "-draw", "point 1,0",
               "-fill", "#00aa00", "-draw", "point 2,0",
               "-fill", "#ffffff", "-draw", "point 0,1",
               "-fill", "#ff0000", "-draw", "point 2,1",
               *options, out)

    def test_imagemagick_indexed_png_keeps_its_indices(self):
        for options, prefix, name in ((("-type", "Palette"), "", "palette.png"), ((), "PNG8:", "png8.png")):
            with self.subTest(name=prefix + name):
                path = self.at(name)
                self.draw_vga_picture(prefix + path, *options)
                picture = Image.open(path)
                self.assertEqual(picture.mode, "P")
                run("spr", path, self.at("out.spr"))
                indices = [[picture.getpixel((x, y)) for x in range(3)] for y in range(2)]
                self.assertEqual(spr_cells(self.at("out.spr")), indices)

    def test_imagemagick_rgb_png_maps_to_the_vga_entries(self):
        self.draw_vga_picture(self.at("rgb.png"), "-type", "TrueColor", "-define", "png:color-type=2")
        self.assertEqual(Image.open(self.at("rgb.png")).mode, "RGB")
        run("spr", self.at("rgb.png"), self.at("out.spr"))
        self.assertEqual(spr_cells(self.at("out.spr")), [[4, 1, 2], [15, 0, 40]])
        run("merge", self.at("rgb.png"), self.at("OUT.BAS"))
        lines = open(self.at("OUT.BAS"), "rb").read().split(b"\r\n")
        # 3 x 2: block bytes 10, count 2; word 0 = 24 + 65536 * 2; word 1 the bytes
        # 4, 1, 2, 15: 4 + 256 * 1 + 65536 * 2 + 16777216 * 15.
        self.assertEqual(lines[11:15], [b"DATA 2 ", b"", b"DATA 131096 ", b"DATA 251789572 "])

    def test_a_png_is_read_to_its_last_row_interlaced_or_not(self):
        # 160 x 160 pixels of the VGA colours in a scattered order, whose image data
        # comes in many pieces; interlaced, the last row is complete only in the last
        # of seven passes. The bottom-right 32 x 32 are the last pixels read.
        scattered = random.Random(22)
        cells = [[scattered.choice(sorted(VGA)) for x in range(160)] for y in range(160)]
        with open(self.at("picture.rgb"), "wb") as f:
            f.write(bytes(level for row in cells for attribute in row for level in VGA[attribute]))
        for interlace in ("None", "PNG"):
            with self.subTest(interlace=interlace):
                magick("-size", "160x160", "-depth", "8", "rgb:" + self.at("picture.rgb"), "-type", "TrueColor",
                       "-define", "png:color-type=2", "-interlace", interlace, self.at("big.png"))
                with Image.open(self.at("big.png")) as picture:
                    self.assertEqual(picture.info.get("interlace", 0), int(interlace == "PNG"))
                self.assertGreater(os.path.getsize(self.at("big.png")), 8192)
                run("spr", self.at("big.png"), self.at("out.spr"), "--selection", "128,128,32,32")
                self.assertEqual(spr_cells(self.at("out.spr")), [row[128:] for row in cells[128:]])

    def test_off_palette_colours_are_refused_unless_nearest(self):
        magick("-size", "2x1", "xc:#000000", "-fill", "#0101a8", "-draw", "point 1,0",
               "-type", "TrueColor", "-define", "png:color-type=2", self.at("off.png"))
        refused = run("spr", self.at("off.png"), self.at("out.spr"), check=False)
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(refused.stderr,
                         f"varnoke-convert: {self.at('off.png')}: 1 pixel matches no palette colour exactly "
                         "(--nearest takes the nearest)\n")
        self.assertFalse(os.path.exists(self.at("out.spr")))
        run("spr", self.at("off.png"), self.at("out.spr"), "--nearest")
        self.assertEqual(spr_cells(self.at("out.spr")), [[0, 1]])

    def test_our_png_read_by_pil(self):
        # A hand-written GIMP palette (as GIMP 2.10 writes one) for entries 0 to 2.
        with open(self.at("warm.gpl"), "w") as f:
            f.write("GIMP Palette\nName: Warm\nColumns: 3\n#\n"
                    " 20  12   4\tUmber\n252 168  84\tApricot\n255 255 255\tWhite\n")
        with open(self.at("in.spr"), "wb") as f:
            f.write(bytes([3, 2, 0, 15, 1, 2, 255, 200]))  # columns: (0, 15), (1, 2), (255, 200)
        run("png", self.at("in.spr"), self.at("out.png"), "--palette", self.at("warm.gpl"),
            "--scale", "2", "--transparent", "15")
        picture = Image.open(self.at("out.png"))
        self.assertEqual(picture.mode, "P")
        self.assertEqual(picture.size, (6, 4))
        self.assertEqual(picture.info.get("transparency") is not None, True)
        cells = [[0, 1, 255], [15, 2, 200]]
        for y in range(4):
            for x in range(6):
                self.assertEqual(picture.getpixel((x, y)), cells[y // 2][x // 2], (x, y))
        rgb = picture.getpalette()
        self.assertEqual(len(rgb), 768)
        entry = lambda a: tuple(rgb[3 * a:3 * a + 3])
        # 20, 12, 4 become the 6-bit 5, 3, 1 and so 20, 12, 4 again; 168 is 42 (170).
        self.assertEqual(entry(0), (level8(5), level8(3), level8(1)))
        self.assertEqual(entry(1), (level8(62), level8(42), level8(21)))
        self.assertEqual(entry(2), (255, 255, 255))
        self.assertEqual(entry(15), VGA[15])  # not in the file: the VGA default
        self.assertEqual(entry(40), VGA[40])
        # tRNS: attribute 15 alone transparent.
        transparency = picture.info["transparency"]
        alphas = transparency if isinstance(transparency, bytes) else bytes(
            0 if a == transparency else 255 for a in range(256))
        self.assertEqual(alphas[15], 0)
        self.assertTrue(all(a == 255 for i, a in enumerate(alphas) if i != 15))

    def test_our_png_read_by_imagemagick(self):
        with open(self.at("in.spr"), "wb") as f:
            f.write(bytes([2, 1, 4, 1]))
        run("png", self.at("in.spr"), self.at("out.png"))
        identify = subprocess.run(["identify", "-format", "%w %h %[type]\n", self.at("out.png")],
                                  capture_output=True, text=True, check=True)
        self.assertEqual(identify.stdout.split()[:2], ["2", "1"])
        pixels = subprocess.run(["convert", self.at("out.png"), "-depth", "8", "rgb:-"],
                                capture_output=True, check=True).stdout
        self.assertEqual(pixels, bytes(VGA[4] + VGA[1]))

    def test_a_pil_indexed_png_with_its_own_palette(self):
        # A palette of 16 entries as a paint program saves its own: 1 is a bright red
        # where the VGA default has its blue; the picture uses 0 and 1.
        colours = [VGA.get(a, (170, 170, 170)) for a in range(16)]
        colours[1] = (255, 0, 0)
        picture = Image.new("P", (2, 1))
        picture.putpalette([level for colour in colours for level in colour])
        picture.putpixel((1, 0), 1)
        picture.save(self.at("ship.png"))
        done = run("spr", self.at("ship.png"), self.at("SHIP.SPR"))
        self.assertEqual(done.stderr.splitlines(), [
            f"varnoke-convert: warning: {self.at('ship.png')}: the PNG's own palette has 255,0,0 at entry 1, the "
            f"VGA default 0,0,170: the attributes are kept, not the colours (varnoke-convert palette "
            f"{self.at('ship.png')} PALETTE writes the PNG's palette as a PALETTE file)"])
        self.assertEqual(spr_cells(self.at("SHIP.SPR")), [[0, 1]])
        run("palette", self.at("ship.png"), self.at("PALETTE"))
        self.assertIn(b"1 63\r\n", open(self.at("PALETTE"), "rb").read())
        self.assertEqual(run("spr", self.at("ship.png"), self.at("SHIP.SPR"), "--palette", self.at("PALETTE")).stderr,
                         "")
        # The command the warning names, run by a shell in the folder as it stands,
        # writes that PALETTE file for a name as given there, whatever it holds.
        for name in ("plain.png", "my ship's.png", "-ship.png", "--ship.png"):
            with self.subTest(name=name):
                shutil.copyfile(self.at("ship.png"), self.at(name))
                if os.path.exists(self.at("PALETTE")):
                    os.remove(self.at("PALETTE"))
                done = subprocess.run([CONVERTER, "merge", "--", name, "SHIP.BAS"], cwd=self.dir.name,
                                      capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr)
                command = done.stderr.split("(", 1)[1].split(" writes the PNG's palette")[0]
                self.assertTrue(command.endswith(" PALETTE"), command)
                told = subprocess.run(["sh", "-c", command.replace("varnoke-convert", CONVERTER, 1)],
                                      cwd=self.dir.name, capture_output=True, text=True)
                self.assertEqual(told.returncode, 0, f"{command}: {told.stderr}")
                self.assertIn(b"1 63\r\n", open(self.at("PALETTE"), "rb").read())

    def test_command_line(self):
        for command in ("png", "spr", "merge", "palette", "basic", "info"):
            with self.subTest(command=command):
                helped = run(command, "--help")
                self.assertEqual(helped.returncode, 0)
                self.assertIn("--help", helped.stdout)
        missing = run("spr", self.at("in.spr"), check=False)
        self.assertEqual(missing.returncode, 2)
        self.assertEqual(len(missing.stderr.splitlines()), 1)
        nothing = run(check=False)
        self.assertNotEqual(nothing.returncode, 0)
        absent = run("info", self.at("absent.spr"), check=False)
        self.assertEqual(absent.returncode, 1)
        self.assertEqual(absent.stderr, f"varnoke-convert: {self.at('absent.spr')}: No such file or directory\n")
        self.assertEqual(run("--version").stdout, f"varnoke-convert {VERSION}\n")

    def test_standard_input_and_output_in_a_pipe(self):
        # Each file through a pipe is byte for byte the file written by name.
        self.draw_vga_picture(self.at("rgb.png"), "-type", "TrueColor", "-define", "png:color-type=2")
        with open(self.at("in.hex"), "w") as f:
            f.write("ff0000\n")
        run("spr", self.at("rgb.png"), self.at("named.spr"))
        run("merge", self.at("rgb.png"), self.at("NAMED.BAS"))
        run("png", self.at("named.spr"), self.at("named.png"), "--scale", "3")
        run("palette", self.at("in.hex"), self.at("named.gpl"))
        run("basic", self.at("NAMED.BAS"), self.at("named.bas"))
        q = lambda name: "'" + self.at(name) + "'"
        pipes = {
            "spr": f"convert {q('rgb.png')} PNG24:- | {CONVERTER} spr - - | cmp - {q('named.spr')}",
            "merge": f"cat {q('rgb.png')} | {CONVERTER} merge - - | cmp - {q('NAMED.BAS')}",
            "png": f"{CONVERTER} png - - --scale 3 < {q('named.spr')} | cmp - {q('named.png')}",
            "palette": f"{CONVERTER} palette - - --from hex --to gpl < {q('in.hex')} | cmp - {q('named.gpl')}",
            "basic": f"{CONVERTER} basic {q('NAMED.BAS')} - | cmp - {q('named.bas')}",
            "spr from merge": f"{CONVERTER} merge {q('named.spr')} - | {CONVERTER} spr - - | cmp - {q('named.spr')}",
        }
        # The scratch directories of the outputs to standard output are made here.
        scratch = dict(os.environ, TMPDIR=self.dir.name)
        for name, command in pipes.items():
            with self.subTest(pipe=name):
                done = piped(command, scratch)
                self.assertEqual(done.returncode, 0, done.stderr)
                self.assertEqual(done.stdout, b"")
        info = piped(f"{CONVERTER} info - < {q('named.spr')}")
        self.assertEqual(info.stdout, b"standard input: SPR file, 3 x 2 cells\nattributes used (6): 0 1 2 4 15 40\n")
        # A refused input writes nothing to standard output; the message names the stream.
        refused = piped(f"{CONVERTER} spr - - < /dev/null", scratch)
        self.assertEqual(refused.returncode, 1)
        self.assertEqual(refused.stdout, b"")
        self.assertEqual(refused.stderr, b"varnoke-convert: standard input: neither a PNG nor a merge file, and not an "
                                         b"SPR file: an SPR file needs at least its width and height bytes; this has 0\n")
        # A palette on standard input serves each of several inputs: entry 5 as 0, 0, 63,
        # which the VGA default has only at 32.
        for name in ("blue.png", "navy.png"):
            magick("-size", "1x1", "xc:#0000ff", "-type", "TrueColor", "-define", "png:color-type=2", self.at(name))
        os.mkdir(self.at("out"))
        done = piped(f"printf '5 4128768\\r\\n' | {CONVERTER} spr {q('blue.png')} {q('navy.png')} {q('out')} "
                     f"--palette -")
        self.assertEqual(done.returncode, 0, done.stderr)
        for name in ("blue.SPR", "navy.SPR"):
            with open(self.at("out/" + name), "rb") as f:
                self.assertEqual(f.read(), bytes([1, 1, 5]), name)
        # No scratch directory is left behind by the outputs to standard output.
        self.assertEqual([n for n in os.listdir(self.dir.name) if n.startswith("varnoke-convert-")], [])

    def test_sixteen_bit_levels_count_as_the_bytes_give_them(self):
        # VGA red, 42 of 63, is 170 in 8 bits and 0xaaaa in 16: with no gamma applied
        # it is attribute 4 exactly.
        magick("-size", "2x1", "xc:#aaaa00000000", "-fill", "#00000000aaaa", "-draw", "point 1,0",
               "-depth", "16", "PNG48:" + self.at("deep.png"))
        run("spr", self.at("deep.png"), self.at("out.spr"))
        self.assertEqual(spr_cells(self.at("out.spr")), [[4, 1]])

    def test_info_and_basic(self):
        with open(self.at("in.spr"), "wb") as f:
            f.write(bytes([2, 2, 1, 3, 2, 4]))
        run("merge", self.at("in.spr"), self.at("SPRITE.BAS"))
        info = run("info", self.at("SPRITE.BAS")).stdout
        self.assertEqual(info, f"{self.at('SPRITE.BAS')}: BASIC merge file, 2 x 2 cells\n"
                               "attributes used (4): 1 2 3 4\n"
                               "count 2: agrees with the header, as the editor writes it\n")
        with open(self.at("PALETTE"), "wb") as f:
            f.write(b"4 63\r\n")
        run("basic", self.at("SPRITE.BAS"), self.at("show.bas"), "--palette", self.at("PALETTE"))
        program = open(self.at("show.bas"), "rb").read().decode().split("\r\n")
        self.assertIn("SCREEN 13", program)
        self.assertIn("PALETTE 4, 63", program)
        self.assertIn("PUT (159, 99), sprite(0), PSET", program)
        self.assertIn(f"'$INCLUDE: '{self.at('SPRITE.BAS')}'", program)
        run("basic", self.at("SPRITE.BAS"), self.at("show-fb.bas"), "--dialect", "fb")
        self.assertIn(f'#include "{self.at("SPRITE.BAS")}"',
                      open(self.at("show-fb.bas"), "rb").read().decode().split("\r\n"))


if __name__ == "__main__":
    CONVERTER = sys.argv.pop(1)
    VERSION = sys.argv.pop(1)
    unittest.main(verbosity=1)
