#!/usr/bin/env bash
# The cost goals, for the program before a change and after it side by side: both builds are
# measured in turns in one run under a private Xvfb, beside the reference program of
# xvfb-figures.sh (the whole window sent through SDL's window surface every 30 ms), measured
# first, between the rounds and last, so that the CPU reads as a ratio to it on a busy machine.
# Each round starts each build on the saved state of Attack at its first level, times exec ->
# game screen (the intro closed at once), then measures Auto Mode in its first seconds and again
# 30 s in, the game paused and the help dialog; the peak resident memory is the process's own (VmHWM) over the whole run of it.
#   scripts/measure/cost-goals.sh BEFORE [AFTER [ROUNDS [SECONDS]]]
# BEFORE and AFTER are build folders, AFTER (default build-release) configured as a Release build
# from this tree when new; the game, its data, the probe and the sealing tool are built in both
# first (PELLORA_NO_BUILD=1 uses them as they are), BEFORE from the tree it was configured from.
# ROUNDS (default 2) rounds, SECONDS (default 10) a state. PELLORA_PIN (default 0,1) are the
# processors the game and the reference run on, two for the start-up goal.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
before=${1:?a build folder of the program before} after=${2:-$root/build-release}
rounds=${3:-2} seconds=${4:-10}
export PELLORA_PIN=${PELLORA_PIN:-0,1}
. "$here/common.sh"
for b in "$before" "$after"; do
  build_release "$b" pellora pellora_data pellora_clips pellora_xprobe pellora_seal
done
. "$here/xvfb-common.sh"
xvfb_begin
use_build "$before" before
use_build "$after" after

reference() {
  start "$work/reference"
  sleep 2
  measure "reference"
  finish
}
# NAME BUILD: one round of one build.
round() {
  use_build "$2" "$1"
  state 0
  local begin
  begin=$(ms)
  start "$game"
  "$probe" Pellora picture 400 400 30000 keep >/dev/null
  "$work/xinput" key space
  "$probe" Pellora picture 800 600 30000 keep >/dev/null
  printf 'start\t%s\t%d\n' "$1" $(( $(ms) - begin )) >>"$work/starts"
  "$work/xinput" move 512 664   # below the field
  sleep 1
  "$work/xinput" click 797 418  # the Auto Mode box
  sleep 1
  measure "$1 Auto Mode"
  # Later in the same game, once the sizes its balls grow through have all been shown.
  sleep 20
  measure "$1 Auto Mode later"
  # A key ends Auto Mode, the next one pauses.
  "$work/xinput" key Escape
  sleep 1
  "$work/xinput" key Escape
  sleep 1
  measure "$1 paused"
  "$work/xinput" key Escape F1
  sleep 2
  measure "$1 help dialog"
  printf 'peak\t%s\t%s\n' "$1" "$(awk '/VmHWM/ {print $2}' "/proc/$pid/status")" >>"$work/starts"
  finish
}

reference
for r in $(seq "$rounds"); do
  # Each build as often first as second.
  if [ $((r % 2)) = 1 ]; then round before "$before"; round after "$after"
  else round after "$after"; round before "$before"; fi
  reference
done

# Each figure of each build, one value a round, beside its goal.
awk -F '\t' -v rounds="$rounds" '
  FILENAME ~ /starts$/ { v = ($1 == "peak") ? $3 / 1024 : $3; fig[$1 " " $2] = fig[$1 " " $2] sprintf(" %.0f", v); next }
  $1 == "reference" { ref += $2; refs++; next }
  { cpu[$1] = cpu[$1] " " $2; upd[$1] = upd[$1] sprintf(" %.1f", $3); rss[$1] = rss[$1] sprintf(" %.1f", $5) }
  function ratios(list,   n, a, i, out) {
    n = split(list, a, " "); out = ""
    for (i = 1; i <= n; ++i) out = out sprintf(" %.2f", a[i] / ref)
    return out
  }
  END {
    ref /= refs
    printf "reference: %.3f %% of a core (mean of %d)\n", ref, refs
    printf "%-44s %-10s %-24s %s\n", "what", "goal", "before", "after"
    printf "%-44s %-10s %-24s %s\n", "paused game screen, CPU / reference", "<= 0.25", ratios(cpu["before paused"]), ratios(cpu["after paused"])
    printf "%-44s %-10s %-24s %s\n", "Auto Mode in Attack, CPU / reference", "<= 2.5", ratios(cpu["before Auto Mode"]), ratios(cpu["after Auto Mode"])
    printf "%-44s %-10s %-24s %s\n", "  the same 30 s into Auto Mode", "<= 2.5", ratios(cpu["before Auto Mode later"]), ratios(cpu["after Auto Mode later"])
    printf "%-44s %-10s %-24s %s\n", "help dialog, CPU / reference", "", ratios(cpu["before help dialog"]), ratios(cpu["after help dialog"])
    printf "%-44s %-10s %-24s %s\n", "peak resident memory, MB (VmHWM)", "<= 30", fig["peak before"], fig["peak after"]
    printf "%-44s %-10s %-24s %s\n", "resident: Auto Mode, MB", "<= 30", rss["before Auto Mode"], rss["after Auto Mode"]
    printf "%-44s %-10s %-24s %s\n", "resident: 30 s into Auto Mode, MB", "<= 30", rss["before Auto Mode later"], rss["after Auto Mode later"]
    printf "%-44s %-10s %-24s %s\n", "resident: paused, MB", "<= 30", rss["before paused"], rss["after paused"]
    printf "%-44s %-10s %-24s %s\n", "resident: help dialog, MB", "<= 30", rss["before help dialog"], rss["after help dialog"]
    printf "%-44s %-10s %-24s %s\n", "exec -> game screen, ms", "<= 130", fig["start before"], fig["start after"]
    printf "%-44s %-10s %-24s %s\n", "updates a second, Auto Mode", "hold", upd["before Auto Mode"], upd["after Auto Mode"]
    printf "%-44s %-10s %-24s %s\n", "updates a second, paused", "hold", upd["before paused"], upd["after paused"]
  }' "$work/starts" "$work/results"
