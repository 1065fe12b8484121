#!/usr/bin/env python3
# The real varnoke program with its standard output a pipe whose reader has gone:
# the text it writes there must not end it with SIGPIPE, and its exit status stays
# what it would have been. Without a display the program writes "Requires VGA!" and
# ends with status 0, which needs no X server.
#
# Usage: broken_pipe_test.py VARNOKE_BINARY
# Exit status: 0 passed, 1 failed.

import os
import subprocess
import sys
import tempfile


def run_without_display(binary, directory, stdout):
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY", "SDL_VIDEODRIVER")}
    # restore_signals (the default) starts the program with SIGPIPE at its default action.
    return subprocess.run([binary], cwd=directory, env=env, stdin=subprocess.DEVNULL, stdout=stdout,
                          stderr=subprocess.DEVNULL, timeout=30).returncode


def main(argv):
    if len(argv) != 2:
        print("usage: broken_pipe_test.py VARNOKE_BINARY", file=sys.stderr)
        return 2
    binary = os.path.abspath(argv[1])
    with tempfile.TemporaryDirectory(prefix="varnoke-pipe-") as directory:
        expected = run_without_display(binary, directory, subprocess.DEVNULL)
        if expected != 0:
            print("FAILED: without a display and with a working standard output the status is %d, not 0" % expected)
            return 1
        reader, writer = os.pipe()
        os.close(reader)
        try:
            status = run_without_display(binary, directory, writer)
        finally:
            os.close(writer)
        if status != expected:
            print("FAILED: with a broken pipe as standard output the status is %d, not %d%s"
                  % (status, expected, " (SIGPIPE)" if status in (-13, 141) else ""))
            return 1
        if os.listdir(directory):
            print("FAILED: the program left %s behind" % os.listdir(directory))
            return 1
    print("passed: a broken pipe as standard output leaves the exit status as it was")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
