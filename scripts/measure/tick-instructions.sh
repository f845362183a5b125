#!/usr/bin/env bash
# Instructions a tick, counted by callgrind (the same from run to run, whatever the machine's
# load), of the program before a change and after it: the game's tick and the partial redraw
# of the benchmark (tools/bench) in Auto Mode, each game at its first level, from the seed 1.
#   scripts/measure/tick-instructions.sh BEFORE [AFTER [TICKS [GAMES]]]
# BEFORE and AFTER (default build-release) are build folders, the benchmark built in both first
# (PELLORA_NO_BUILD=1 uses them as they are). TICKS (default 300) ticks a game; GAMES (default
# 0,2,4,7) the kinds, as the benchmark's --games takes them. Needs valgrind.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
before=${1:?a build folder of the program before} after=${2:-$root/build-release}
ticks=${3:-300} games=${4:-0,2,4,7}
. "$here/common.sh"
for b in "$before" "$after"; do build_release "$b" pellora_bench; done
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# BUILD GAME: the instructions of the counted steps over the ticks.
count() {
  valgrind --tool=callgrind --callgrind-out-file="$work/out" \
    --toggle-collect='BenchGame::Tick(int)' --toggle-collect='BenchGame::DrawDirty()' \
    "$1/tools/bench/pellora-bench" games --games "$2" --levels 0 --ticks "$ticks" >/dev/null 2>&1
  awk '/^summary:/ {print $2}' "$work/out"
}
printf '%-6s %16s %16s %8s\n' game "before, a tick" "after, a tick" after/before
for g in ${games//,/ }; do
  b=$(count "$before" "$g") a=$(count "$after" "$g")
  awk -v g="$g" -v b="$b" -v a="$a" -v t="$ticks" \
    'BEGIN {printf "%-6s %16.0f %16.0f %8.3f\n", g, b / t, a / t, a / b}'
done
