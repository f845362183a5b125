#!/usr/bin/env bash
# Whether the message box a fresh game brings up right after the intro's hand-over reaches the
# screen, under a compositing window manager (mutter --x11) on a private 1280 x 1024 Xvfb.
# Each run starts the game without a saved state and without a browser, clicks the game
# screen's home page button at a random moment 7.0-7.75 s after the start, and looks:
#   drawn    the box is in the window's own pixels within 3 s (pellora_xprobe boxdrawn)
#   screen   the screen shows it where the window lies within 3 s (boxshows), and still 3 s on
# A run whose box was drawn and never reached the screen is one that the player sees frozen.
#   scripts/measure/box-on-screen.sh GAME PROBE [RUNS] [mutter|none]
# GAME is the game binary beside its data (build/run/pellora), PROBE the smoke tests' probe.
# Prints one line a run and the counts at the end. Needs Xvfb and mutter (apt-get install
# mutter) unless "none".
set -u
game=$(realpath "$1") probe=$(realpath "$2") runs=${3:-100} desktop=${4:-mutter}
source "$(dirname "$0")/../../tests/smoke/common.sh"
start_xvfb 1280x1024
if [ "$desktop" = mutter ]; then
  mkdir -p -m 700 "$work/xdg"
  XDG_RUNTIME_DIR="$work/xdg" dbus-run-session -- mutter --x11 --replace --sm-disable \
    >"$work/wm.log" 2>&1 &
  wm_pid=$!
  "$probe" - wm 20000 >/dev/null || { echo "mutter did not start"; exit 1; }
fi
mkdir "$work/nobrowser"
clicked=0 drawn=0 reached=0 lost=0
for run in $(seq "$runs"); do
  rm -f "$work/run/pellra.dat"
  start=$(date +%s%N)
  (cd "$work/run" && PATH="$work/nobrowser" exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  at_ms=$((7000 + RANDOM % 751))
  "$probe" Pellora picture 400 400 30000 keep >/dev/null 2>&1 || { echo "run $run: no intro"; stop "$game_pid"; continue; }
  wait_ms=$((at_ms - ($(date +%s%N) - start) / 1000000))
  [ "$wait_ms" -gt 0 ] && sleep "$(printf '%d.%03d' $((wait_ms / 1000)) $((wait_ms % 1000)))"
  "$probe" Pellora click 733 457 >/dev/null 2>&1
  clicked=$((clicked + 1))
  result="not drawn (the click came before the game screen?)"
  if "$probe" Pellora boxdrawn 3000 >/dev/null 2>&1; then
    drawn=$((drawn + 1))
    if "$probe" Pellora boxshows 3000 >/dev/null 2>&1; then
      sleep 3
      if "$probe" Pellora boxshows 200 >/dev/null 2>&1; then
        reached=$((reached + 1)) result="reached the screen"
      else
        lost=$((lost + 1)) result="reached the screen, gone 3 s later"
      fi
    else
      lost=$((lost + 1)) result="NEVER REACHED THE SCREEN"
    fi
  fi
  echo "run $run: clicked at ${at_ms} ms: $result"
  stop "$game_pid"
  wait "$game_pid" 2>/dev/null
  game_pid=""
done
echo "desktop $desktop: $clicked clicked, $drawn boxes drawn, $reached reached the screen, $lost drawn and not on the screen"
