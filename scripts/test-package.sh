#!/usr/bin/env bash
# Tests the Debian package: builds it, unpacks it into a scratch root, runs the
# installed varnoke from another directory under Xvfb (its first edit screen; Esc
# and Return end it with the exit text), and checks the package with lintian, the
# menu entry with desktop-file-validate, the AppStream description with appstreamcli
# (pedantic) and the installed manual pages with the manual page check. Any finding
# fails.
#
# Usage: scripts/test-package.sh [DEB]   (without DEB, scripts/package.sh builds one)
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
"$here/scripts/deps.sh" lintian desktop-file-utils appstream mandoc man-db xvfb xdotool x11-utils imagemagick python3

deb="${1:-}"
if [ -z "$deb" ]; then
  DEB_BUILD_OPTIONS="${DEB_BUILD_OPTIONS:-nocheck}" "$here/scripts/package.sh" >/dev/null
  deb="$(ls "$here"/build-package/varnoke_*.deb)"
fi
root="$(mktemp -d)"
trap 'rm -rf "$root"' EXIT
dpkg -x "$deb" "$root"
version="$(dpkg-deb -f "$deb" Version)"
failed=0
step() { echo "-- $1"; }
fail() { echo "FAILED: $1"; failed=1; }

step "the package's files"
component=io.github.varnoke.varnoke
for f in usr/bin/varnoke "usr/share/applications/$component.desktop" \
         "usr/share/metainfo/$component.metainfo.xml" usr/share/man/man1/varnoke.1.gz \
         usr/share/doc/varnoke/copyright usr/share/doc/varnoke/README.md.gz \
         usr/share/doc/varnoke/licences/LICENSE usr/share/doc/varnoke/licences/PALETTE-AND-FONT \
         usr/share/icons/hicolor/{32x32,64x64,128x128,256x256}/apps/varnoke.png; do
  [ -f "$root/$f" ] || fail "the package has no $f"
done
# The converter, once the project has it, comes in the same package.
if [ -f "$here/docs/man/varnoke-convert.1" ]; then
  for f in usr/bin/varnoke-convert usr/share/man/man1/varnoke-convert.1.gz; do
    [ -f "$root/$f" ] || fail "the package has no $f"
  done
fi
section="$(dpkg-deb -f "$deb" Section)"
[ "$section" = graphics ] || fail "the package's section is '$section', not graphics"
depends="$(dpkg-deb -f "$deb" Depends)"
case "$depends" in *libsdl2-2.0-0*) ;; *) fail "the package does not depend on libsdl2 (Depends: $depends)" ;; esac
echo "Depends: $depends"

step "the installed program, run from another directory"
"$root/usr/bin/varnoke" --version | grep -qx "varnoke $version" ||
  fail "the installed varnoke --version does not give the package's version"
# The manual pages carry the version by hand: they must name the one being packaged.
for page in "$here"/docs/man/*.1; do
  grep -q "^\.TH .* \"[Vv]arnoke $version\"" "$page" ||
    fail "$(basename "$page") does not name version $version in its .TH line"
done
for scenario in start quit; do
  status=0
  (cd "$root" && /usr/bin/python3 "$here/tests/e2e/harness.py" "$root/usr/bin/varnoke" "$scenario" "$here/build-package/e2e") ||
    status=$?
  [ "$status" -eq 0 ] || fail "the installed varnoke failed the $scenario scenario (status $status)"
done

# Each checker's findings are shown. lintian's errors and warnings fail, its
# information and pedantic tags are shown (those it finds in the editor's own texts
# are overridden, with the reason, in debian/varnoke.lintian-overrides); every
# finding of appstreamcli fails, its pedantic notes included. Output that is read
# is taken untranslated.
step "lintian"
status=0
findings="$(lintian --fail-on error,warning --display-info --pedantic --show-overrides "$deb" 2>&1)" || status=$?
grep -v "^running with root privileges" <<<"$findings" || true
[ "$status" -eq 0 ] || fail "lintian reports an error or a warning"

step "desktop-file-validate"
status=0
findings="$(desktop-file-validate "$root/usr/share/applications/$component.desktop" 2>&1)" || status=$?
[ -z "$findings" ] || echo "$findings"
[ "$status" -eq 0 ] && [ -z "$findings" ] || fail "desktop-file-validate"

step "appstreamcli validate --no-net --pedantic"
status=0
findings="$(LC_ALL=C.UTF-8 appstreamcli validate --no-net --pedantic "$root/usr/share/metainfo/$component.metainfo.xml" 2>&1)" ||
  status=$?
echo "$findings"
# A finding is a line "E:", "W:", "I:" or "P:" followed by the component and the line.
if [ "$status" -ne 0 ] || grep -qE '^[EWIP]: ' <<<"$findings"; then fail "appstreamcli validate --pedantic"; fi
grep -q "<id>$component</id>" "$root/usr/share/metainfo/$component.metainfo.xml" ||
  fail "the AppStream component id is not $component, the name of its files"

step "the installed manual pages"
"$here/scripts/check-man-pages.sh" "$root/usr/share/man/man1" || fail "the manual page check"

[ "$failed" -eq 0 ] && echo "package tests passed: $(basename "$deb")"
exit "$failed"
