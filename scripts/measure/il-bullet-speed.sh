#!/usr/bin/env bash
# Vuz Udadoz (game kind 7) in Auto Mode at several bullet speeds: for each speed, a copy of
# data/pellra.txt with only the novice `il` block's bulletspeed changed, played by the balance
# tool (the game's own Auto Mode, or the players PELLORA_PLAYERS names, e.g. auto,bot; novice
# level, seeds 1 to ROUNDS). Prints the balance rows of each speed: round length and score
# quartiles, and how the rounds ended.
#   scripts/measure/il-bullet-speed.sh [BUILD [ROUNDS [SPEED...]]]
# BUILD defaults to build (its balance tool is built first unless PELLORA_NO_BUILD=1), ROUNDS
# to 3, the speeds to 0.6 0.62 0.65 0.68 0.8 1.2. The speeds run in parallel, PELLORA_JOBS
# (default 3) at a time.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build} rounds=${2:-3}
shift $(($# < 2 ? $# : 2))
speeds=("$@")
[ ${#speeds[@]} -gt 0 ] || speeds=(0.6 0.62 0.65 0.68 0.8 1.2)
[ "${PELLORA_NO_BUILD:-0}" = 1 ] || cmake --build "$build" -j 3 --target balance pellora_data pellora_clips >/dev/null
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
for speed in "${speeds[@]}"; do
  # The first il block is the novice one; only its bulletspeed line changes.
  awk -v s="$speed" '
    /^\til = \{/ && !seen { inside = 1; seen = 1 }
    inside && /bulletspeed =/ { sub(/bulletspeed = [0-9.]+/, "bulletspeed = " s); inside = 0 }
    { print }' "$root/data/pellra.txt" >"$work/pellra-$speed.txt"
  [ "$(diff "$root/data/pellra.txt" "$work/pellra-$speed.txt" | grep -c '^>')" -le 1 ] ||
    { echo "more than one line changed for $speed"; exit 1; }
done
printf '%s\n' "${speeds[@]}" | xargs -P "${PELLORA_JOBS:-3}" -I{} sh -c \
  '"$1/tools/balance/balance" --games 7 --levels 0 --players "$5" --rounds "$2" "$3/pellra-$4.txt" >"$3/out-$4.txt" 2>&1' \
  _ "$build" "$rounds" "$work" {} "${PELLORA_PLAYERS:-auto}"
for speed in "${speeds[@]}"; do
  grep -E '^ *InLanders' "$work/out-$speed.txt" | sed "s/^/bulletspeed $(printf '%-5s' "$speed") /" ||
    cat "$work/out-$speed.txt"
done
