#!/usr/bin/env bash
# Builds Varnoke and runs every test: the unit tests with warnings as errors, the
# same under AddressSanitizer and UndefinedBehaviorSanitizer, the end-to-end tests
# of the real program in a real X server, the web build's tests in headless
# Chromium, the Debian package (built, unpacked, run, checked), and a short run of
# each fuzz target.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" xvfb xdotool x11-utils openbox imagemagick python3 python3-pil mandoc man-db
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

echo "== web build (Emscripten, warnings as errors) and browser tests (headless Chromium)"
VARNOKE_WEB_BUILD="$here/build-web-test" VARNOKE_WEB_CMAKE_ARGS="-DVARNOKE_WERROR=ON" "$here/scripts/web.sh" --build
"$here/tests/web/run.sh" "$here/build-web-test"

echo "== the Debian package (built without its own unit tests, which ran above)"
DEB_BUILD_OPTIONS=nocheck "$here/scripts/test-package.sh"

echo "== fuzz targets (libFuzzer with AddressSanitizer and UndefinedBehaviorSanitizer, 20 s each)"
"$here/scripts/deps.sh" clang libclang-rt-14-dev
cmake -S "$here" -B "$here/build-fuzz" -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DVARNOKE_WERROR=ON \
  -DVARNOKE_FUZZ=ON -DVARNOKE_TESTS=OFF -DVARNOKE_BENCH=OFF >/dev/null
cmake --build "$here/build-fuzz" -j"$jobs" --target fuzz_targets
# Each target (the list CMake keeps, fuzz/CMakeLists.txt) starts from its seed corpus
# in the repository and keeps what it finds in a scratch corpus; a finding is saved in
# build-fuzz/findings and fails the step. However the script ends, the targets still
# running are stopped and the scratch corpus goes.
mapfile -t fuzz_targets <"$here/build-fuzz/fuzz/targets.txt"
fuzz_scratch="$(mktemp -d)"
fuzz_pids=()
end_fuzzing() {
  local entry
  for entry in "${fuzz_pids[@]}"; do kill "${entry##*:}" 2>/dev/null || true; done
  rm -rf "$fuzz_scratch"
}
trap end_fuzzing EXIT
mkdir -p "$here/build-fuzz/findings"
for target in "${fuzz_targets[@]}"; do
  mkdir -p "$fuzz_scratch/$target"
  "$here/build-fuzz/fuzz/$target" -max_total_time=20 -print_final_stats=0 \
    -artifact_prefix="$here/build-fuzz/findings/$target-" "$fuzz_scratch/$target" "$here/fuzz/corpus/$target" \
    >"$fuzz_scratch/$target.log" 2>&1 &
  fuzz_pids+=("$target:$!")
done
fuzz_failed=0
for i in "${!fuzz_pids[@]}"; do
  entry="${fuzz_pids[$i]}"
  target="${entry%%:*}"
  status=0
  wait "${entry##*:}" || status=$?
  unset 'fuzz_pids[i]'  # ended: never to be stopped again under a number that may be reused
  if [ "$status" -eq 0 ]; then
    echo "$target: $(grep -E '^Done' "$fuzz_scratch/$target.log" || echo done)"
  else
    echo "$target: FINDING (log below; the input is in $here/build-fuzz/findings)"
    tail -n 40 "$fuzz_scratch/$target.log"
    fuzz_failed=1
  fi
done
[ "$fuzz_failed" -eq 0 ]
