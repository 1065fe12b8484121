#!/usr/bin/env bash
# Checks every manual page in a folder (docs/man by default; pages may be gzipped):
# mandoc's lint at its strictest level and man's own warnings must both find nothing.
# Exit status: 0 all pages clean, 1 a page has findings, 77 mandoc or man missing.
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
folder="${1:-$here/docs/man}"
for tool in mandoc man; do
  command -v "$tool" >/dev/null || { echo "skipped: $tool not installed (scripts/deps.sh mandoc man-db)"; exit 77; }
done
shopt -s nullglob
pages=("$folder"/*.[1-9] "$folder"/*.[1-9].gz)
[ ${#pages[@]} -gt 0 ] || { echo "no manual pages in $folder"; exit 1; }
failed=0
for page in "${pages[@]}"; do
  findings="$(mandoc -T lint "$page" 2>&1 || true)"
  warnings="$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -l "$page" 2>&1 >/dev/null || echo "man failed on $page")"
  if [ -n "$findings$warnings" ]; then
    echo "FAILED $(basename "$page"):"
    printf '%s\n' "$findings" "$warnings" | sed '/^$/d; s/^/  /'
    failed=1
  else
    echo "clean: $(basename "$page")"
  fi
done
exit "$failed"
