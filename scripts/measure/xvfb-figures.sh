#!/usr/bin/env bash
# Measures the real game under a private Xvfb: start-up to the intro and to the game screen,
# then CPU (% of one core), screen updates a second and resident memory on the game screen,
# in Auto Mode, paused and under the help dialog.
#   scripts/measure/xvfb-figures.sh GAME PROBE [SECONDS]
# GAME is a built pellora next to its run folder's data (build/run/pellora), PROBE the smoke
# test's pellora_xprobe. Needs Xvfb, xdotool and a C compiler. PELLORA_DRAW is passed on.
set -eu
game=$(realpath "$1") probe=$(realpath "$2") seconds=${3:-10}
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
xvfb_pid="" game_pid=""
# The game answers a polite end by asking whether to leave; nobody answers it here.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
}
cleanup() {
  [ -n "$game_pid" ] && stop "$game_pid"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT

cc -O2 -shared -fPIC -o "$work/present-count.so" "$here/present-count.c" -ldl

exec 3>"$work/display"
Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
xvfb_pid=$!
for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
exec 3>&-
export DISPLAY=":$(head -n1 "$work/display")" SDL_AUDIODRIVER=dummy

run=$(dirname "$game")
mkdir "$work/run"
for data in clp wav pellra.cfg; do ln -s "$run/$data" "$work/run/$data"; done
export PELLORA_PRESENT_COUNT="$work/presents" PELLORA_PROBE_POLL_MS=2
ms() { echo $(( $(date +%s%N) / 1000000 )); }

start=$(ms)
(cd "$work/run" && LD_PRELOAD="$work/present-count.so" exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
# CPU time beside the wall clock: on a busy machine the wall clock mostly measures the others.
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15) * 1000 / hz)}' "/proc/$game_pid/stat"; }
"$probe" Pellora picture 400 400 30000 keep >/dev/null
intro=$(( $(ms) - start )) intro_cpu=$(cpu_ms)
xdotool key space
"$probe" Pellora picture 800 600 30000 keep >/dev/null
screen=$(( $(ms) - start )) screen_cpu=$(cpu_ms)
echo "exec -> intro picture on screen: $intro ms ($intro_cpu ms of CPU)"
echo "exec -> game screen (intro closed at once): $screen ms ($screen_cpu ms of CPU)"

# The window sits centred on the 1024 x 768 screen; the pointer in it gives it the focus.
ox=112 oy=84
xdotool mousemove $((ox + 400)) $((oy + 580))
sleep 2

ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
presents() { od -An -tu8 "$PELLORA_PRESENT_COUNT" | tr -d ' '; }
measure() {
  local t0 p0 t1 p1 hz
  hz=$(getconf CLK_TCK)
  t0=$(ticks) p0=$(presents)
  sleep "$seconds"
  t1=$(ticks) p1=$(presents)
  awk -v name="$1" -v cpu=$((t1 - t0)) -v hz="$hz" -v p=$((p1 - p0)) -v s="$seconds" \
    -v rss="$(awk '/VmRSS/ {print $2}' "/proc/$game_pid/status")" \
    'BEGIN { printf "%-24s CPU %5.1f %%  presents %6.1f /s  RSS %4d MB\n", name, cpu * 100 / hz / s, p / s, rss / 1024 }' 
}

measure "game screen, no input"
xdotool mousemove $((ox + 685)) $((oy + 334)) click 1   # the Auto Mode box
sleep 1
measure "Auto Mode"
# A click on the box would start Auto Mode again as it is released: a key ends it, and the
# next one pauses.
xdotool mousemove $((ox + 400)) $((oy + 580)) key Escape
sleep 1
xdotool key Escape
sleep 1
measure "paused"
xdotool key Escape F1
sleep 1
measure "help dialog open"
