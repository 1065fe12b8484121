#!/usr/bin/env bash
# Builds Varnoke in the checkout (build/) and starts the editor in the current
# directory, which may be any: the editor reads and writes its files there.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh"
cmake -S "$here" -B "$here/build" -DCMAKE_BUILD_TYPE=Release -DVARNOKE_TESTS=OFF -DVARNOKE_BENCH=OFF >/dev/null
cmake --build "$here/build" --target varnoke -j"$(nproc)"
exec "$here/build/varnoke"
