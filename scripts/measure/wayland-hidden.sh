#!/usr/bin/env bash
# What the game costs as a native Wayland client that the compositor has hidden: a nested
# weston (software rendering) on a private Xvfb; the game screen paused (Escape), then F3,
# which the compositor carries out by taking the window off its output without telling the
# client.
# Prints the share of one core the game used over the 10 s from 2 s after F3 on and its wake-ups
# a second (voluntary context switches), and says so when the window is still on the output.
#   scripts/measure/wayland-hidden.sh GAME PROBE [weston|mutter]
# GAME is the game binary beside its data (build/run/pellora), PROBE the smoke tests' probe.
# With "mutter", a nested mutter (mutter --wayland --nested) in weston's place. Needs Xvfb and
# weston, or mutter.
set -u
game=$(realpath "$1") probe=$(realpath "$2") compositor=${3:-weston}
source "$(dirname "$0")/../../tests/smoke/common.sh"
start_xvfb
fail() { echo "$1"; exit 1; }
snap_close_button >/dev/null
if [ "$compositor" = mutter ]; then
  mkdir -p -m 700 "$work/xdg"
  socket=pellora-wl output=mutter
  XDG_RUNTIME_DIR="$work/xdg" MUTTER_DEBUG_DUMMY_MODE_SPECS=1024x768 dbus-run-session -- \
    mutter --wayland --nested --no-x11 --wayland-display="$socket" >"$work/wm.log" 2>&1 &
  wm_pid=$!
  for _ in $(seq 100); do [ -S "$work/xdg/$socket" ] && break; sleep 0.1; done
else
  start_weston || { echo "weston did not start"; exit 1; }
fi
(cd "$work/run" && SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$work/xdg" \
  exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
found=$("$probe" "$output" find "$work/close.txt" 30000) || { echo "no game screen on weston"; exit 1; }
"$probe" "$output" key Escape >/dev/null
sleep 1
"$probe" "$output" key F3 >/dev/null
sleep 2
ticks() { awk '{print $14 + $15}' "/proc/$game_pid/stat"; }
switches() { awk '/^voluntary_ctxt_switches/{print $2}' "/proc/$game_pid/status"; }
hz=$(getconf CLK_TCK)
t0=$(ticks) s0=$(switches) n0=$(date +%s%N)
sleep 10
t1=$(ticks) s1=$(switches) n1=$(date +%s%N)
awk -v t="$((t1 - t0))" -v hz="$hz" -v ns="$((n1 - n0))" -v s="$((s1 - s0))" \
  'BEGIN { printf "paused and hidden: %.2f %% of a core, %.1f wake-ups/s\n", 100 * t / hz / (ns / 1e9), s / (ns / 1e9) }'
if "$probe" "$output" find "$work/close.txt" 1000 >/dev/null 2>&1; then
  echo "the game screen still shows on the compositor's output (F3 left undone)"
fi
