#!/usr/bin/env bash
# Builds the web page in Release and prints its figures as one table, measured in
# headless chromium from 127.0.0.1 (tests/web/bench.js): each as a ratio to the floor
# page (bench/floor_page.html, the same canvas work without the program) loaded in
# turn with it, beside the absolute figures with the date and the load average.
# Usage: bench/web.sh [RUNS]   (medians of RUNS page loads of each, default 5)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! VARNOKE_WEB_BUILD="$here/build-web" "$here/scripts/web.sh" --build >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
VARNOKE_BENCH_RUNS="${1:-5}" "$here/tests/web/run.sh" "$here/build-web" bench.js
