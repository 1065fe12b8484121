#!/usr/bin/env bash
# Builds the editor as a web page into build-web/ (index.html beside varnoke.js and
# varnoke.wasm) with Debian's Emscripten and serves it on 127.0.0.1 (python3's
# http.server); `--build` only builds. The port is 8080 unless VARNOKE_WEB_PORT says.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VARNOKE_WEB_BUILD:-$here/build-web}"
"$here/scripts/deps.sh" emscripten python3
# emcc runs its JavaScript tools with the node on PATH; Debian's acorn lives here.
export NODE_PATH=/usr/share/nodejs
emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release ${VARNOKE_WEB_CMAKE_ARGS:-} >/dev/null
cmake --build "$build" -j"$(nproc)"
[ "${1:-}" = "--build" ] && exit 0
port="${VARNOKE_WEB_PORT:-8080}"
echo "Varnoke: http://127.0.0.1:$port/"
exec python3 -m http.server "$port" --bind 127.0.0.1 --directory "$build"
