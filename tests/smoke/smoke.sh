#!/usr/bin/env bash
# Runs the real game on the SDL backend under a private Xvfb: the window must show the intro
# at 400 x 400, then the game screen at 800 x 600, and a window manager's close request must
# end it with exit code 0 after it saved its state; before that, a drag by the top edge must
# move the window by exactly the pointer's travel, and, once the focus has gone and come back
# as it does without a window manager, a click must resume the game. Then, started again on
# game kind 7, the gun at the foot of the field must follow the pointer moved with no button
# held. Last, F4
# while the intro shows: with no window manager full screen cannot happen and the game screen
# comes up windowed as usual; under a window manager (openbox) the full-screen picture must
# be the whole game screen, its close button at its scaled place. Every wait is bounded.
# Exit 77 (skipped) when Xvfb is not installed, or after the rest passed when openbox is not.
set -u
game=$1 probe=$2 seal=$3
command -v Xvfb >/dev/null || { echo "Xvfb not installed"; exit 77; }

source "$(dirname "$0")/common.sh"
start_xvfb

(cd "$work/run" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!

if ! "$probe" Pellora picture 400 400 30000 keep || ! "$probe" Pellora picture 800 600 30000 keep; then
  echo "--- game output"; cat "$work/game.log"; exit 1
fi
# The close button's corner, as the game screen shows it windowed.
close_area="752 8 44 40"
"$probe" Pellora snap "$work/close.txt" $close_area 5000 || { echo "could not read the window"; exit 1; }
# Without a window manager the focus goes back to the screen as a whole once the window that
# held it closes, and the keys go to the window under the pointer: the game, paused when the
# focus went, must resume at a click on the field and stay resumed (the saved state says so).
"$probe" Pellora focusaway || { echo "could not take the focus away"; exit 1; }
"$probe" Pellora click 400 300 || { echo "could not click"; exit 1; }
sleep 0.5
# Pressed at (100, 5) on the top edge, left of the title.
"$probe" Pellora drag 100 5 100 50 3000 || { echo "the window did not follow the drag"; exit 1; }
"$probe" Pellora picture 800 600 30000 || exit 1

for _ in $(seq 300); do
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
if kill -0 "$game_pid" 2>/dev/null; then
  echo "the game did not end within 30 s of the close request"; exit 1
fi
wait "$game_pid"; code=$?
game_pid=""
echo "exit code $code"
[ "$code" -eq 0 ] || { cat "$work/game.log"; exit 1; }
[ -s "$work/run/pellra.dat" ] || { echo "no saved state at exit"; exit 1; }

# Game kind 7, not paused: the saved state says so at the next start.
"$seal" open state "$work/run/pellra.dat" "$work/state.txt" || exit 1
grep -q 'Paused=0' "$work/state.txt" || { echo "the click after the focus came back did not resume the game"; exit 1; }
sed -i -e 's/^\([[:space:]]*GameKind=\)[0-9]*/\17/' -e 's/^\([[:space:]]*Paused=\)[0-9]*/\10/' "$work/state.txt"
grep -q 'GameKind=7' "$work/state.txt" || { echo "no game kind in the saved state"; cat "$work/state.txt"; exit 1; }
"$seal" seal state "$work/state.txt" "$work/run/pellra.dat" || exit 1

(cd "$work/run" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
# The intro hands over by itself; the probe gives the window the focus as a window manager would.
if ! "$probe" Pellora picture 400 400 30000 keep || ! "$probe" Pellora picture 800 600 30000 keep; then
  echo "--- game output"; cat "$work/game.log"; exit 1
fi
# The field is 136..658 wide; the gun stands on its foot, above y 540.
"$probe" Pellora follow 250 550 300 136 658 505 540 10000 || { echo "the gun did not follow the pointer"; exit 1; }
stop "$game_pid"
game_pid=""

# F4 at the intro; the key also hands over to the game screen. WIDTH x HEIGHT: the window
# the game screen must then be shown in, scaled to fit.
full_screen_from_intro() {
  (cd "$work/run" && exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  "$probe" Pellora picture 400 400 30000 keep && "$probe" Pellora key F4 &&
    "$probe" Pellora scaled "$work/close.txt" ${close_area% * *} "$1" "$2" 10000
  local shown=$?
  stop "$game_pid"
  game_pid=""
  [ $shown -eq 0 ] || { echo "--- game output"; cat "$work/game.log"; }
  return $shown
}
full_screen_from_intro 800 600 || { echo "F4 without a window manager: the game screen did not come up whole and windowed"; exit 1; }
command -v openbox >/dev/null || { echo "openbox not installed: full screen not checked"; exit 77; }
HOME="$work" openbox --sm-disable >"$work/wm.log" 2>&1 &
wm_pid=$!
# Ready once it has mapped a window of the probe's, which on a busy machine can be a while
# after it announced itself; a window mapped before that could wait unanswered.
"$probe" - wm 30000 || { cat "$work/wm.log"; exit 1; }
full_screen_from_intro 1024 768 || { echo "full screen does not show the whole game screen"; exit 1; }
