#!/usr/bin/env bash
# How long the game's main thread sleeps in fixed 10 ms steps (SDL_Delay in a sleep-and-poll
# loop, where it takes no input and draws nothing) while F4 twice switches full screen in an i3
# tile, on a private 1280 x 1024 Xvfb; RUNS times (default 3), one line each: the sleeps' sum
# and each run of them one after another (SDL's own waits inside its calls count too).
#   scripts/measure/i3-switch-stall.sh GAME PROBE [RUNS]
# GAME is the game binary beside its data (build/run/pellora), PROBE the smoke tests' probe.
# Needs Xvfb, i3, strace.
set -u
game=$(realpath "$1") probe=$(realpath "$2") runs=${3:-3}
for tool in Xvfb i3 strace; do command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 1; }; done
source "$(dirname "$0")/../../tests/smoke/common.sh"
fail() { echo "$1"; exit 1; }
start_xvfb 1280x1024
snap_close_button
printf '# i3 config file (v4)\nfont pango:DejaVu Sans Mono 8\nfocus_follows_mouse no\n' >"$work/i3.conf"
HOME="$work" i3 -c "$work/i3.conf" >/dev/null 2>&1 &
wm_pid=$!
"$probe" - wm 10000 >/dev/null || { echo "i3 did not start"; exit 1; }
for run in $(seq "$runs"); do
  (cd "$work/run" && exec strace -f -ttt -e trace=nanosleep,clock_nanosleep -o "$work/trace" "$game") >/dev/null 2>&1 &
  game_pid=$!
  # Tiled or floating (i3 may tile it from the start): any click on the intro hands over.
  for _ in $(seq 300); do xwininfo -name Pellora 2>/dev/null | grep -q IsViewable && break; sleep 0.1; done
  sleep 1
  "$probe" Pellora click 200 200 || fail "could not click"
  i3-msg -q '[title="^Pellora$"] floating disable'
  "$probe" Pellora scaled "$work/close.txt" 752 8 1280 1024 30000 >/dev/null ||
    fail "the tiled game screen did not show: $(i3-msg -t get_tree | grep -o '"name":"[^"]*"' | tr '\n' ' ')"
  main=$(pgrep -P "$game_pid" | head -n1)  # the game, strace's child
  marker=$(date +%s.%N)
  "$probe" Pellora key F4 && shown_full_screen yes && sleep 1 && "$probe" Pellora key F4 &&
    shown_full_screen no || fail "F4 twice failed"
  sleep 2
  stop "$main"
  stop "$game_pid"
  game_pid=""
  sleep 0.5
  # A sleep that begins more than 5 ms after the one before ended starts a new run.
  awk -v main="$main" -v since="$marker" '
    $1 == main && $2 >= since && /nanosleep/ && /tv_nsec=10000000/ {
      if (count > 0 && $2 - last > 0.015) { runs = runs " " run; run = 0 }
      sum += 10; run += 10; count++; last = $2; next }
    END { if (run) runs = runs " " run; printf "run: %d ms in 10 ms sleeps; runs of them (ms):%s\n", sum, runs }' "$work/trace" |
    sed "s/^run:/run $run:/"
  rm -f "$work/trace" "$work/run/pellra.dat"
done
