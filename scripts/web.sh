#!/usr/bin/env bash
# Builds the editor as a web page with Debian's Emscripten into build-web/site/, the
# whole page and nothing else (index.html, varnoke.js, varnoke.wasm, the manifest,
# the service worker and the icons), and serves that folder on 127.0.0.1 with
# python3's http.server. The icons come from the native build's picture tool, which
# is built first in build-web/native/.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${VARNOKE_WEB_BUILD:-$here/build-web}"

usage() {
  cat <<'TEXT'
Usage: scripts/web.sh [--build] [--port N]

Builds the Varnoke web page into build-web/site/ and serves that folder on
http://127.0.0.1:N/ until interrupted.

  --build    only build; build-web/site/ is the whole page, to copy to any
             static web host
  --port N   serve on port N (1 to 65535); 8080 unless VARNOKE_WEB_PORT says
  --help     show this help
TEXT
}

# A bad command line: what is wrong, the usage, and exit status 2.
refuse() {
  echo "web.sh: $1" >&2
  usage >&2
  exit 2
}

only_build=0
port="${VARNOKE_WEB_PORT:-8080}"
while [ $# -gt 0 ]; do
  case "$1" in
    --build) only_build=1 ;;
    --port)
      [ $# -ge 2 ] || refuse "--port needs a number"
      port="$2"
      shift ;;
    --port=*) port="${1#--port=}" ;;
    --help | -h) usage; exit 0 ;;
    *) refuse "unknown argument: $1" ;;
  esac
  shift
done
if ! [[ "$port" =~ ^[0-9]{1,5}$ ]] || [ "$port" -lt 1 ] || [ "$port" -gt 65535 ]; then
  refuse "the port must be a number from 1 to 65535, not \"$port\""
fi

"$here/scripts/deps.sh" emscripten python3
# A configure step says nothing unless it fails.
configure() {
  mkdir -p "$build"
  if ! "$@" >"$build/configure.log" 2>&1; then
    cat "$build/configure.log" >&2
    exit 1
  fi
}
# The icons: the native picture tool on the headless host, without SDL, tests or
# benchmarks.
configure cmake -S "$here" -B "$build/native" -DCMAKE_BUILD_TYPE=Release -DVARNOKE_SDL=OFF -DVARNOKE_TESTS=OFF \
  -DVARNOKE_BENCH=OFF -DVARNOKE_LAYER_CHECKS=OFF ${VARNOKE_WEB_CMAKE_ARGS:-}
cmake --build "$build/native" -j"$(nproc)" --target varnoke_pictures
# emcc runs its JavaScript tools with the node on PATH; Debian's acorn lives here.
export NODE_PATH=/usr/share/nodejs
configure emcmake cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release \
  -DVARNOKE_WEB_ICONS="$build/native/pictures" ${VARNOKE_WEB_CMAKE_ARGS:-}
cmake --build "$build" -j"$(nproc)"
[ "$only_build" = 1 ] && exit 0

# A port that cannot be had is one line and exit status 1, not a traceback.
exec python3 - "$build/site" "$port" <<'PYTHON'
import errno
import functools
import http.server
import sys

site, port = sys.argv[1], int(sys.argv[2])


class Handler(http.server.SimpleHTTPRequestHandler):
    extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                      ".wasm": "application/wasm", ".webmanifest": "application/manifest+json"}


try:
    server = http.server.ThreadingHTTPServer(("127.0.0.1", port), functools.partial(Handler, directory=site))
except OSError as error:
    reason = "is in use" if error.errno == errno.EADDRINUSE else f"cannot be used ({error.strerror})"
    print(f"web.sh: port {port} on 127.0.0.1 {reason}; choose another with --port N", file=sys.stderr)
    sys.exit(1)
print(f"Varnoke: http://127.0.0.1:{port}/", flush=True)
try:
    server.serve_forever()
except KeyboardInterrupt:
    pass
PYTHON
