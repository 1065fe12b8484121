#!/usr/bin/env bash
# Runs the web tests against a web build (BUILD_DIR holds index.html, varnoke.js and
# varnoke.wasm): puppeteer-core from npm as package-lock.json pins it (never a browser
# download: the browser is Debian's chromium), then web_test.js.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR [SCRIPT]}" && pwd)"
script="${2:-web_test.js}"
cd "$here"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
node "$here/$script" "$build"
