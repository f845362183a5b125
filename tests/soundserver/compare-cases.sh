#!/usr/bin/env bash
# The check's compare on made recordings (its fake): each kind of fault a server or the program
# puts into play's sounds, and what compare must say of it (0 passes, 1 fails), the server's log
# telling of a dry spell at each sound changed (which excuses none).
#   compare-cases.sh CHECK
set -u
check=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
status=0
while read -r kind want; do
  "$check" fake "$kind" "$dir/raw" "$dir/times" || { echo "FAIL: no recording of $kind"; exit 1; }
  got=0
  "$check" compare "$dir/raw" "$dir/times" pulseaudio "$dir/raw.log" >"$dir/out" 2>&1 || got=$?
  if [ "$got" = "$want" ]; then
    echo "ok:   $kind: compare exited $got"
  else
    echo "FAIL: $kind: compare exited $got, not $want"
    cat "$dir/out"
    status=1
  fi
done <<'CASES'
whole 0
cut 1
hole-at-the-start 1
hole-after-the-start 0
holes-after-two-starts 1
repeat-after-the-start 0
long-hole-later 0
missing 1
silent 1
extra 1
CASES
exit "$status"
