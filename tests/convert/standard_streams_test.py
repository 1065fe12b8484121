#!/usr/bin/python3
"""varnoke-convert's standard streams and limits as the real program meets them: a
full or closed standard output, a terminal on standard output (binary refused) or
on standard error (progress shown), and the memory that a large palette file may
take under a `ulimit -v`.

Usage: standard_streams_test.py PATH/TO/varnoke-convert
"""
import os
import pty
import resource
import shlex
import subprocess
import sys
import tempfile
import unittest

CONVERTER = None

# 64 MB, the largest input the converter reads.
LARGEST_INPUT = 64 << 20


def sanitized(path):
    """True for a build with AddressSanitizer, which reserves terabytes of address
    space and so cannot run under a ulimit -v."""
    with open(path, "rb") as f:
        return b"__asan_init" in f.read()


def shell(command, **kwargs):
    return subprocess.run(["bash", "-c", command], capture_output=True, **kwargs)


class StandardStreams(unittest.TestCase):
    def setUp(self):
        self.dir = tempfile.TemporaryDirectory()
        self.at = lambda name: os.path.join(self.dir.name, name)
        with open(self.at("a.spr"), "wb") as f:
            f.write(bytes([2, 2, 1, 3, 2, 4]))
        self.env = dict(os.environ, TMPDIR=self.dir.name)

    def tearDown(self):
        self.dir.cleanup()

    def test_a_lost_write_to_standard_output_is_status_1_with_the_reason(self):
        c, spr = shlex.quote(CONVERTER), shlex.quote(self.at("a.spr"))
        full = "varnoke-convert: standard output: No space left on device\n"
        closed = "varnoke-convert: standard output: Bad file descriptor\n"
        cases = [
            (f"{c} info {spr} > /dev/full", full),
            (f"{c} info {spr} >&-", closed),
            (f"{c} --help > /dev/full", full),
            (f"{c} spr --help >&-", closed),
            (f"{c} spr {spr} - > /dev/full", full),
            (f"{c} merge {spr} - >&-", closed),
        ]
        for command, said in cases:
            with self.subTest(command=command.replace(self.dir.name, "")):
                done = shell(command, env=self.env)
                self.assertEqual(done.returncode, 1)
                self.assertEqual(done.stderr.decode(), said)
        # Written whole, the same reports are status 0.
        self.assertEqual(shell(f"{c} info {spr} > /dev/null").returncode, 0)

    def run_on_terminal(self, arguments, stream):
        """Runs the converter with a pseudo-terminal as standard output (1) or error
        (2); returns the status, what the terminal got and the other stream."""
        main, side = pty.openpty()
        streams = {"stdout": subprocess.PIPE, "stderr": subprocess.PIPE}
        streams["stdout" if stream == 1 else "stderr"] = side
        done = subprocess.run([CONVERTER, *arguments], stdin=subprocess.DEVNULL, env=self.env, **streams)
        os.close(side)
        shown = b""
        try:
            while True:
                piece = os.read(main, 65536)
                if not piece:
                    break
                shown += piece
        except OSError:  # EIO once the terminal's other side is closed and read out
            pass
        os.close(main)
        return done.returncode, shown, done.stderr if stream == 1 else done.stdout

    def test_binary_output_is_refused_on_a_terminal(self):
        with open(self.at("vga.dac"), "wb") as f:
            f.write(bytes(768))
        for arguments, what in ((["spr", self.at("a.spr"), "-"], "an SPR file"),
                                (["png", self.at("a.spr"), "-"], "a PNG"),
                                (["palette", self.at("vga.dac"), "-", "--to", "dac"], "a DAC dump")):
            with self.subTest(command=arguments[0]):
                status, shown, err = self.run_on_terminal(arguments, 1)
                self.assertEqual(status, 1)
                self.assertEqual(shown, b"")
                self.assertEqual(err.decode(), f"varnoke-convert: standard output: a terminal: {what} is not "
                                               "written to one (redirect it to a file or a pipe)\n")
        # A merge file is text, and goes to the terminal.
        status, shown, err = self.run_on_terminal(["merge", self.at("a.spr"), "-"], 1)
        self.assertEqual((status, err), (0, b""))
        self.assertIn(b"DATA 2 ", shown)

    def test_progress_shows_on_a_terminal_and_nowhere_else(self):
        # A 20 x 20 SPR sheet in 1 x 1 tiles: 400 files.
        with open(self.at("many.spr"), "wb") as f:
            f.write(bytes([20, 20]) + bytes(400))
        status, shown, out = self.run_on_terminal(["sheet", self.at("many.spr"), self.at("shown"), "--tile", "1x1"], 2)
        self.assertEqual((status, out), (0, b""))
        self.assertTrue(shown.endswith(b"\rvarnoke-convert: 400 of 400 files written\r\n"), shown[-200:])
        piped = subprocess.run([CONVERTER, "sheet", self.at("many.spr"), self.at("piped"), "--tile", "1x1"],
                               capture_output=True)
        self.assertEqual((piped.returncode, piped.stderr), (0, b""))

    def test_a_large_input_takes_a_small_multiple_of_its_size_and_no_more_than_there_is(self):
        if sanitized(CONVERTER):
            self.skipTest("a sanitized build cannot run under a ulimit -v")
        with open(self.at("lf"), "wb") as f:
            f.write(b"\n" * LARGEST_INPUT)
        # Every reader of palette text, under four times the file's size: each reads
        # the file or refuses it with one line, and neither runs out of memory.
        limit = 4 * LARGEST_INPUT
        for extension in (".hex", ".gpl", ".pal", ""):
            with self.subTest(format=extension or "PALETTE"):
                name = self.at("lf" + extension)
                if extension:
                    os.link(self.at("lf"), name)
                done = subprocess.run(
                    [CONVERTER, "palette", name, self.at("out.hex")], capture_output=True,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
                self.assertIn(done.returncode, (0, 1), done.stderr)
                self.assertLessEqual(len(done.stderr.decode().splitlines()), 1)
                self.assertNotIn(b"memory", done.stderr)
        # A merge file of 64 MB of DATA values, as info and spr read it.
        with open(self.at("values.bas"), "wb") as f:
            line = b"DATA 1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1,1\n"
            f.write(line * (LARGEST_INPUT // len(line)))
        for command in (["info", self.at("values.bas")], ["spr", self.at("values.bas"), self.at("out.spr")]):
            with self.subTest(command=command[0]):
                done = subprocess.run(
                    [CONVERTER, *command], capture_output=True,
                    preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (limit, limit)))
                self.assertEqual(done.returncode, 1)
                self.assertIn(b"the count 1 ", done.stderr)
        # With less memory than the file needs: one line, status 1.
        tight = LARGEST_INPUT // 2
        done = subprocess.run([CONVERTER, "palette", self.at("lf.hex"), self.at("out.hex")], capture_output=True,
                              preexec_fn=lambda: resource.setrlimit(resource.RLIMIT_AS, (tight, tight)))
        self.assertEqual(done.returncode, 1)
        self.assertEqual(done.stderr, b"varnoke-convert: Out of memory (error 7)\n")


if __name__ == "__main__":
    CONVERTER = sys.argv.pop(1)
    unittest.main(verbosity=1)
