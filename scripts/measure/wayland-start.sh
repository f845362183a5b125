#!/usr/bin/env bash
# Whether a fresh game starts playing as a native Wayland client of mutter (mutter --wayland
# --nested on a private Xvfb, 1280 x 1024): each run starts the game without a saved state, lets
# the intro hand over to the game screen by itself, waits for the game screen (3 s past the
# six of the intro), ends the game with a terminate request and reads from the state it saved
# whether the game was paused. At the hand-over the window is placed anew.
#   scripts/measure/wayland-start.sh GAME SEAL [RUNS]
# GAME is the game binary beside its data (build/run/pellora), SEAL the build's pellora-seal.
# Prints one line a run and the count. Needs Xvfb and mutter (apt-get install mutter).
set -u
game=$(realpath "$1") seal=$(realpath "$2") runs=${3:-25}
source "$(dirname "$0")/../../tests/smoke/common.sh"
start_xvfb 1280x1024
mkdir -p -m 700 "$work/xdg"
XDG_RUNTIME_DIR="$work/xdg" MUTTER_DEBUG_DUMMY_MODE_SPECS=1280x1024 dbus-run-session -- \
  mutter --wayland --nested --no-x11 --wayland-display=pellora-wl >"$work/wm.log" 2>&1 &
wm_pid=$!
for _ in $(seq 100); do [ -S "$work/xdg/pellora-wl" ] && break; sleep 0.1; done
[ -S "$work/xdg/pellora-wl" ] || { echo "mutter did not start"; exit 1; }
paused=0 ended=0
for run in $(seq "$runs"); do
  rm -f "$work/run/pellra.dat"
  (cd "$work/run" && SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=pellora-wl XDG_RUNTIME_DIR="$work/xdg" \
    exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  sleep 9
  kill -TERM "$game_pid"
  wait "$game_pid"
  game_pid=""
  state=$("$seal" open state "$work/run/pellra.dat" - 2>/dev/null | tr -d '\0' | grep -a -o 'Paused=[01]')
  [ -n "$state" ] && ended=$((ended + 1))
  [ "$state" = "Paused=1" ] && paused=$((paused + 1))
  echo "run $run: ${state:-no state saved}"
done
echo "mutter, native Wayland: $paused of $ended starts paused"
