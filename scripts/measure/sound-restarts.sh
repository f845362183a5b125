#!/usr/bin/env bash
# Clicks heard after a private PipeWire was stopped and started again (the sound-server check's
# restart, tests/soundserver/pipewire-restart.sh): RUNS runs of each way it goes away (SIGTERM
# and 3 s away, SIGKILL and 3 s, SIGTERM and 30 s), a click every 0.5 s, and of the clicks 2-10 s
# after its return, how many were heard.
#   scripts/measure/sound-restarts.sh [BUILD [RUNS [DRIVER]]]
# BUILD (default build-release) as for sound-server.sh; RUNS defaults to 5; DRIVER is SDL's
# driver, pipewire (default) or pulseaudio (through pipewire-pulse).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release} runs=${2:-5} driver=${3:-pipewire}
. "$here/common.sh"
build_release "$build" pellora_soundserver_check
check=$(realpath "$build")/tests/soundserver/pellora_soundserver_check
for way in "TERM 3" "KILL 3" "TERM 30"; do
  set -- $way
  heard=0 expected=0 failed=0
  for _ in $(seq "$runs"); do
    status=0
    out=$(bash "$root/tests/soundserver/pipewire-restart.sh" "$check" "$1" "$2" "$driver" 2>&1) ||
      status=$?
    line=$(echo "$out" | grep -E 'clicks [0-9-]+ s after' | tail -n1)
    read -r h e < <(echo "$line" | sed -E 's/.* ([0-9]+) of the ([0-9]+) clicks.*/\1 \2/')
    heard=$((heard + ${h:-0})) expected=$((expected + ${e:-0}))
    [ "$status" = 0 ] || { failed=$((failed + 1)); echo "$out" | grep -E '^(FAIL|note)' >&2 || true; }
  done
  echo "SDL driver $driver, SIG$1, $2 s away, $runs runs: $heard of $expected clicks 2-10 s after the return heard; $failed runs failed"
done
