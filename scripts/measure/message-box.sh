#!/usr/bin/env bash
# What a player finds of the message box on each desktop, for the real game under a private
# Xvfb: no window manager, openbox, icewm, fluxbox, i3 (those installed), and the game as a
# native Wayland client of a nested weston. On each, the home page button without a browser
# (and without any helper program on PATH) brings up the box that gives the address; then a
# click on the game's score strip, and 1.5 s later:
#   in window  the box shows in the game's window on the screen (pellora_xprobe boxshows)
#   own window a dialog window of its own is mapped on the X display, and whether it stands
#              above the game window in the stacking order
#   goes on    once answered (its button clicked when it is in the window, else closed as its
#              close button would), the game's field changes again within 5 s
# and with the box up again, a terminate request:
#   SIGTERM    how the game ended: within 3 s with its exit code, or not (then killed)
#   state      whether the pellra.dat written then opens
# Usage: scripts/measure/message-box.sh GAME PROBE SEAL (the build's pellora, pellora_xprobe
# and pellora-seal); the game's data is taken from beside GAME.
set -u
game=$1 probe=$2 seal=$3
source "$(dirname "$0")/../../tests/smoke/common.sh"
mkdir "$work/nothing"

# The close button of the game screen, from the game on a bare Xvfb: weston's output is
# searched for it to find where the game stands there.
start_xvfb 1280x1024
(cd "$work/run" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
"$probe" Pellora picture 400 400 30000 keep >/dev/null && "$probe" Pellora click 200 200 &&
  "$probe" Pellora picture 800 600 30000 keep >/dev/null &&
  "$probe" Pellora snap "$work/close.txt" 752 8 44 40 5000 >/dev/null || { echo "no game screen"; exit 1; }
stop "$game_pid"
game_pid=""
stop "$xvfb_pid"
xvfb_pid=""

row() { printf '%-8s | %-9s | %-12s | %-8s | %-22s | %s\n' "$@"; }

# measure DESKTOP TITLE LEFT TOP: the game is up; TITLE is the X window holding its picture,
# (LEFT, TOP) where the game screen stands in it.
measure() {
  local desktop=$1 title=$2 left=$3 top=$4 in_window=no own=no goes_on=no ended state=no found
  "$probe" "$title" click $((left + 733)) $((top + 457)) || return
  sleep 1
  "$probe" "$title" click $((left + 300)) $((top + 570))
  sleep 1.5
  if found=$("$probe" "$title" boxshows 500 2>/dev/null); then
    in_window=yes
    read -r _ bx by <<<"$found"
    "$probe" "$title" click "$bx" "$by"
    "$probe" "$title" boxgone 3000 >/dev/null || true
  fi
  if own=$("$probe" "$title" dialog 300 2>/dev/null); then
    own="yes, $own"
  else
    own=no
  fi
  "$probe" "$title" changes $((left + 136)) $((top + 10)) 522 520 5000 >/dev/null && goes_on=yes
  "$probe" "$title" click $((left + 733)) $((top + 457))
  sleep 1.5
  rm -f "$work/run/pellra.dat"
  kill -TERM "$game_pid"
  for _ in $(seq 30); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    ended="not within 3 s"
    kill -9 "$game_pid"
    wait "$game_pid" 2>/dev/null
  else
    wait "$game_pid"
    ended="exit $?"
  fi
  game_pid=""
  "$seal" open state "$work/run/pellra.dat" - >/dev/null 2>&1 && state=yes
  row "$desktop" "$in_window" "$own" "$goes_on" "$ended" "$state"
}

start_x_game() {
  (cd "$work/run" && PATH="$work/nothing" exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  "$probe" Pellora picture 400 400 30000 keep >/dev/null && "$probe" Pellora click 200 200 &&
    "$probe" Pellora picture 800 600 30000 keep >/dev/null
}

row desktop "in window" "own window" "goes on" SIGTERM state
for desktop in none openbox icewm fluxbox i3; do
  [ "$desktop" = none ] || command -v "$desktop" >/dev/null || { row "$desktop" "not installed"; continue; }
  start_xvfb 1280x1024
  case $desktop in
  openbox | icewm | fluxbox) "$desktop" >"$work/wm.log" 2>&1 & wm_pid=$! ;;
  i3)
    printf '# i3 config file (v4)\nfont pango:DejaVu Sans Mono 8\nfocus_follows_mouse no\n' >"$work/i3.conf"
    HOME="$work" i3 -c "$work/i3.conf" >"$work/wm.log" 2>&1 &
    wm_pid=$!
    ;;
  esac
  if [ "$desktop" = none ] || "$probe" - wm 10000 2>/dev/null; then
    start_x_game && measure "$desktop" Pellora 0 0 || row "$desktop" "no game screen"
  else
    row "$desktop" "did not start"
  fi
  [ -n "$game_pid" ] && stop "$game_pid"
  game_pid=""
  [ -n "$wm_pid" ] && stop "$wm_pid"
  wm_pid=""
  stop "$xvfb_pid"
  xvfb_pid=""
done

start_xvfb
start_weston || { echo "weston did not start"; exit 1; }
(cd "$work/run" && PATH="$work/nothing" SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" \
   XDG_RUNTIME_DIR="$work/xdg" exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
if found=$("$probe" "$output" find "$work/close.txt" 30000); then
  read -r _ x y <<<"$found"
  measure wayland "$output" $((x - 752)) $((y - 8))
else
  row wayland "no game screen"
fi
