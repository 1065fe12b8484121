#!/usr/bin/env bash
# Tests of scripts/web.sh on a web build (BUILD_DIR, already built): --help, an
# unknown argument and a bad port (usage, status 2), a port in use (one line naming
# it, a non-zero status, no traceback), and serving the site folder and nothing else.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: web_sh_test.sh BUILD_DIR}" && pwd)"
web="$here/../../scripts/web.sh"
scratch="$(mktemp -d)"
server=""
holder=""
cleanup() {
  [ -n "$server" ] && kill "$server" 2>/dev/null || true
  [ -n "$holder" ] && kill "$holder" 2>/dev/null || true
  rm -rf "$scratch"
}
trap cleanup EXIT
failed=0
fail() { echo "FAILED: $*" >&2; failed=1; }

# A free port of 127.0.0.1, as the system hands them out.
free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }

# Runs web.sh with ARGS; its status in $status, its output in $scratch/out and err.
run() {
  status=0
  VARNOKE_WEB_BUILD="$build" "$web" "$@" >"$scratch/out" 2>"$scratch/err" </dev/null || status=$?
}

run --help
[ "$status" -eq 0 ] || fail "--help ended with status $status"
grep -q -- '--port N' "$scratch/out" || fail "--help does not tell of --port N"

for args in "--serve" "--port" "--port 0" "--port 70000" "--port eighty" "extra"; do
  # shellcheck disable=SC2086 # each case is a list of arguments
  run $args
  [ "$status" -eq 2 ] || fail "web.sh $args ended with status $status, not 2"
  grep -q '^Usage: ' "$scratch/err" || fail "web.sh $args gave no usage"
  [ ! -s "$scratch/out" ] || fail "web.sh $args wrote to standard output"
done

# A port held by another program.
port="$(free_port)"
python3 -c 'import socket, sys, time
s = socket.socket(); s.bind(("127.0.0.1", int(sys.argv[1]))); s.listen(); print("held", flush=True); time.sleep(600)' \
  "$port" >"$scratch/held" &
holder=$!
for _ in $(seq 100); do grep -q held "$scratch/held" && break; sleep 0.05; done
run --port "$port"
[ "$status" -ne 0 ] || fail "web.sh on a port in use ended with status 0"
last="$(tail -n 1 "$scratch/err")"
[[ "$last" == *"port $port"*"in use"* ]] || fail "web.sh on a port in use ended with \"$last\""
! grep -q Traceback "$scratch/err" || fail "web.sh on a port in use printed a traceback"
[ "$(wc -l <"$scratch/err")" -eq 1 ] || fail "web.sh on a port in use wrote more than one line: $(cat "$scratch/err")"
kill "$holder"
holder=""

# Serving: the page's files are there, the build's are not.
port="$(free_port)"
VARNOKE_WEB_BUILD="$build" "$web" --port "$port" >"$scratch/serve" 2>&1 </dev/null &
server=$!
for _ in $(seq 600); do grep -q "http://127.0.0.1:$port/" "$scratch/serve" && break; sleep 0.1; done
grep -q "http://127.0.0.1:$port/" "$scratch/serve" || fail "web.sh --port $port did not start serving"
code() { python3 -c 'import sys, urllib.request, urllib.error
try:
    print(urllib.request.urlopen(sys.argv[1]).status)
except urllib.error.HTTPError as error:
    print(error.code)' "http://127.0.0.1:$port/$1"; }
for path in "" index.html varnoke.js varnoke.wasm manifest.webmanifest sw.js icons/icon-256.png; do
  [ "$(code "$path")" = 200 ] || fail "web.sh does not serve /$path"
done
for path in CMakeCache.txt Makefile compile_commands.json native/CMakeCache.txt site/index.html; do
  [ "$(code "$path")" = 404 ] || fail "web.sh serves /$path"
done
kill "$server"
server=""

[ "$failed" -eq 0 ] && echo "web.sh tests passed"
exit "$failed"
