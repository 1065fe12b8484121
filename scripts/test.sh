#!/usr/bin/env bash
# Builds Varnoke and runs every test: the unit tests with warnings as errors, the
# same under AddressSanitizer and UndefinedBehaviorSanitizer, and the end-to-end
# tests of the real program in a real X server.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" xvfb xdotool x11-utils imagemagick python3
jobs="$(nproc)"

echo "== build (warnings as errors)"
cmake -S "$here" -B "$here/build-test" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOKE_WERROR=ON >/dev/null
cmake --build "$here/build-test" -j"$jobs"
echo "== tests"
ctest --test-dir "$here/build-test" --output-on-failure -j"$jobs"

echo "== build (AddressSanitizer, UndefinedBehaviorSanitizer)"
cmake -S "$here" -B "$here/build-asan" -DCMAKE_BUILD_TYPE=Debug -DVARNOKE_WERROR=ON -DVARNOKE_SANITIZE=ON -DVARNOKE_BENCH=OFF >/dev/null
cmake --build "$here/build-asan" -j"$jobs"
echo "== tests under the sanitizers"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir "$here/build-asan" --output-on-failure -j"$jobs" -LE e2e
