#!/usr/bin/env bash
# Builds Varnoke in Release and prints every performance figure as a table.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" xvfb xdotool python3
cmake -S "$here" -B "$here/build-bench" -DCMAKE_BUILD_TYPE=Release -DVARNOKE_TESTS=OFF >/dev/null
cmake --build "$here/build-bench" --target varnoke varnoke_bench bare_sdl -j"$(nproc)" >/dev/null
echo "== headless ($(nproc) cores)"
"$here/build-bench/bench/varnoke_bench"
echo "== window"
python3 "$here/bench/window_bench.py" "$here/build-bench" "${1:-5}"
