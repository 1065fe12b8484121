#!/usr/bin/env bash
# Builds the Debian package of Varnoke into build-package/: the files git tracks, as
# they stand in the tree, are copied to build-package/varnoke-VERSION and built there
# with dpkg-buildpackage, so the .deb, its debug symbols, the .buildinfo and the
# .changes land in build-package/. Untracked files (a sprite or a PALETTE saved in
# the checkout, a scratch file) never reach the package.
#
# Install it with:  sudo apt install ./build-package/varnoke_VERSION_ARCH.deb
# DEB_BUILD_OPTIONS is passed on (nocheck skips the unit tests of the package build).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" debhelper dpkg-dev fakeroot git
out="$here/build-package"
# Tool output that the script reads is taken in the C locale, untranslated.
version="$(cd "$here" && LC_ALL=C dpkg-parsechangelog -S Version)"
tree="$out/varnoke-$version"

rm -rf "$out"
mkdir -p "$tree"
# Files git tracks, as they stand in the tree (one deleted but not yet committed is
# left out).
(cd "$here" && LC_ALL=C git ls-files -z --cached |
  while IFS= read -r -d '' f; do if [ -e "$f" ]; then printf '%s\0' "$f"; fi; done |
  xargs -0 cp --parents -t "$tree") || {
  echo "package.sh: cannot copy the source tree (is $here a git checkout?)" >&2
  exit 1
}
options="${DEB_BUILD_OPTIONS:-}"
case " $options " in *" parallel="*) ;; *) options="$options parallel=$(nproc)" ;; esac
profiles=""
case " $options " in *" nocheck "*) profiles="nocheck" ;; esac
# The build dependencies that debian/control names and this machine lacks, installed
# like every other package the scripts need.
unmet="$(cd "$here" && LC_ALL=C dpkg-checkbuilddeps ${profiles:+-P "$profiles"} 2>&1 >/dev/null |
  sed -n 's/^dpkg-checkbuilddeps: error: Unmet build dependencies: //p' | sed 's/([^)]*)//g; s/|[^ ]*//g')" || true
# shellcheck disable=SC2086 # one word per package
[ -z "$unmet" ] || "$here/scripts/deps.sh" $unmet
(cd "$tree" && DEB_BUILD_OPTIONS="$options" dpkg-buildpackage -b -us -uc ${profiles:+--build-profiles="$profiles"} >"$out/build.log" 2>&1) || {
  tail -n 60 "$out/build.log"
  echo "package.sh: dpkg-buildpackage failed; the whole log is $out/build.log" >&2
  exit 1
}
rm -rf "$tree"
ls -1 "$out"/*.deb
