#!/usr/bin/env bash
# Builds Varnoke in Release and prints every performance figure as one table: the
# window figures under Xvfb as ratios to a bare SDL2 and a bare Xlib program
# measured in the same rounds, and the headless ratios to a memset; the absolute
# figures beside them, with the date and the load average; then the file writes of
# the converter and the editor against ImageMagick, PIL and a file written whole.
# Usage: bench/run.sh [RUNS]   (medians of RUNS rounds, default 5; about two minutes a round)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" xvfb xdotool python3 libx11-6 libxtst6 libx11-dev libxext-dev imagemagick python3-pil strace
log="$(mktemp)"
trap 'rm -f "$log"' EXIT
if ! { cmake -S "$here" -B "$here/build-bench" -DCMAKE_BUILD_TYPE=Release -DVARNOKE_TESTS=OFF &&
       cmake --build "$here/build-bench" --target varnoke timed_varnoke varnoke_bench bare_sdl bare_xlib \
         varnoke-convert varnoke_save_bench -j"$(nproc)"; } >"$log" 2>&1; then
  cat "$log" >&2
  exit 1
fi
python3 "$here/bench/window_bench.py" "$here/build-bench" "${1:-5}"
python3 "$here/bench/save_bench.py" "$here/build-bench/varnoke-convert" "$here/build-bench/bench/varnoke_save_bench" "${1:-5}"
