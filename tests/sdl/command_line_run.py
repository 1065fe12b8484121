#!/usr/bin/env python3
# Runs the varnoke program with arguments and checks its exit status and both output
# streams: --help and --version print and end with 0, anything else is a one-line
# usage error on standard error with status 2; no window is opened for any of them.
#
# Usage: command_line_run.py VARNOKE_BINARY VERSION

import os
import subprocess
import sys
import tempfile

USAGE = "; usage: varnoke [--help | --version]\n"


def run(binary, args, stdout=subprocess.PIPE):
    env = {k: v for k, v in os.environ.items() if k in ("PATH", "HOME", "LANG") or k.endswith("SAN_OPTIONS")}
    env["DISPLAY"] = ":4747"  # no X server: a program that tried to open its window would say so
    with tempfile.TemporaryDirectory() as directory:
        done = subprocess.run([binary] + args, cwd=directory, env=env, stdin=subprocess.DEVNULL,
                              stdout=stdout, stderr=subprocess.PIPE, timeout=10)
        left = os.listdir(directory)
    return done.returncode, (done.stdout or b"").decode(), done.stderr.decode(), left


def main(binary, version):
    failures = []
    cases = [
        (["--help"], 0, lambda out: out.startswith("Usage: varnoke [--help | --version]\n"), ""),
        (["--version"], 0, lambda out: out == "varnoke %s\n" % version, ""),
        (["--bogus"], 2, lambda out: out == "", "varnoke: unknown argument '--bogus'" + USAGE),
        (["--help", "x"], 2, lambda out: out == "", "varnoke: unknown argument 'x'" + USAGE),
        (["SPRITE.SPR"], 2, lambda out: out == "", "varnoke: unknown argument 'SPRITE.SPR'" + USAGE),
    ]
    for args, status, output_ok, error in cases:
        seen, out, err, left = run(binary, args)
        if seen != status or not output_ok(out) or err != error or left:
            failures.append("%s: status %d (expected %d), stdout %r, stderr %r, files left %s"
                            % (" ".join(args), seen, status, out[:80], err, left))
    with open("/dev/full", "wb") as full:
        seen, _, err, _ = run(binary, ["--help"], stdout=full)
    if seen != 1 or err != "varnoke: cannot write to standard output\n":
        failures.append("--help into a full device: status %d, stderr %r" % (seen, err))
    for f in failures:
        print("FAILED", f)
    if not failures:
        print("passed: %d argument cases and a full output" % len(cases))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1], sys.argv[2]))
