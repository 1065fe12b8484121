#!/usr/bin/env bash
# Runs the web tests against a web build (BUILD_DIR, whose site/ folder is the page):
# Debian's chromium and nodejs when they are missing, puppeteer-core from npm as
# package-lock.json pins it (never a browser download: the browser is Debian's), then
# the page's tests in headless Chromium and the tests of scripts/web.sh; with SCRIPT,
# that one script alone (bench.js, for one).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$(cd "${1:?usage: run.sh BUILD_DIR [SCRIPT]}" && pwd)"
packages=(chromium nodejs)
command -v npm >/dev/null || packages+=(npm)  # some nodejs packages bring their own npm
"$here/../../scripts/deps.sh" "${packages[@]}"
cd "$here"
PUPPETEER_SKIP_DOWNLOAD=1 npm ci --no-audit --no-fund --loglevel=error >/dev/null
if [ -n "${2:-}" ]; then
  exec node "$here/$2" "$build/site"
fi
for script in web_test.js storage_test.js app_test.js deploy_test.js tools_test.js drawing_test.js healing_test.js pointer_test.js; do
  echo "-- $script"
  node "$here/$script" "$build/site"
done
echo "-- web_sh_test.sh"
"$here/web_sh_test.sh" "$build"
