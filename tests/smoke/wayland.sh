#!/usr/bin/env bash
# Runs the real game as a native Wayland client, under a weston nested on a private Xvfb (its
# x11 backend, software rendering), whose output window the probe reads: the game screen must
# show whole inside weston's output once the intro has handed over (weston places windows
# itself, so the grown window is placed anew). Without a browser, and without any helper
# program to show boxes with, the message box that gives the address must show in the game's
# window and Return must answer it (before that, weston's maximise must scale the game into the
# maximised window, the game going on, and end back at 800 x 600); shown again, a terminate request must end the game with
# exit code 0 and a saved state that opens; and, started again with the box up, weston going
# away must end it as a lost display does: exit code 1, the state saved. The picture to look
# for is the game screen's close button, taken first from the game on the Xvfb itself. Exit 77
# (skipped) when Xvfb or weston is missing.
set -u
game=$1 probe=$2 seal=$3
command -v Xvfb >/dev/null || { echo "Xvfb not installed"; exit 77; }
command -v weston >/dev/null || { echo "weston not installed"; exit 77; }

source "$(dirname "$0")/common.sh"
fail() { echo "$1"; echo "--- game output"; cat "$work/game.log"; echo "--- weston"; tail -20 "$work/weston.log"; exit 1; }

# A screen larger than weston's output, so that the pointer can enter the output (common.sh).
start_xvfb 1280x1024

snap_close_button

start_weston "$probe" || fail "weston did not start"

# Nothing on the way to look for a browser or a box helper in.
mkdir "$work/nothing"
start_on_wayland() {
  (cd "$work/run" && PATH="$work/nothing" SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" \
     XDG_RUNTIME_DIR="$work/xdg" exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
}
# Waits for the game to end, up to 30 s (a starved machine's end of a lost display, which saves,
# takes more than 5 s); its exit code in $code.
await_end() {
  for _ in $(seq 300); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  kill -0 "$game_pid" 2>/dev/null && fail "$1: the game did not end within 30 s"
  wait "$game_pid"; code=$?
  game_pid=""
}

start_on_wayland
# The intro hands over by itself after six seconds.
found=$("$probe" "$output" find "$work/close.txt" 30000) || fail "the game screen's close button never showed whole"
read -r _ x y <<<"$found"
left=$((x - 752)) top=$((y - 8))
echo "the game screen stands at ($left, $top) in weston's 1024 x 768"
[ "$left" -ge 0 ] && [ "$top" -ge 0 ] && [ $((left + 800)) -le 1024 ] && [ $((top + 600)) -le 768 ] ||
  fail "the game screen does not lie wholly on weston's output"
# weston's maximise (Super+Shift+M): the window takes the size weston configures (its panel, 32
# rows, above), the picture scaled into it with bars, and the game goes on, also through F4 twice;
# the same keys again give the game screen back at 800 x 600.
"$probe" "$output" key Super_L+Shift_L+m || fail "could not type Super+Shift+M"
"$probe" "$output" scaled "$work/close.txt" 752 8 1024 768 10000 0 32 1024 736 ||
  fail "weston's maximise does not show the game screen scaled into the maximised window"
kill -0 "$game_pid" 2>/dev/null || fail "weston's maximise ended the game"
# F4 twice while maximised: full screen, then the maximised window again.
"$probe" "$output" key F4 || fail "could not type F4"
"$probe" "$output" scaled "$work/close.txt" 752 8 1024 768 10000 || fail "F4 while maximised did not bring full screen"
"$probe" "$output" key F4 || fail "could not type F4"
"$probe" "$output" scaled "$work/close.txt" 752 8 1024 768 10000 0 32 1024 736 ||
  fail "F4 twice while maximised did not give the maximised window back, scaled"
kill -0 "$game_pid" 2>/dev/null || fail "F4 twice while maximised ended the game"
"$probe" "$output" key Super_L+Shift_L+m || fail "could not type Super+Shift+M"
found=$("$probe" "$output" find "$work/close.txt" 10000) || fail "the game screen did not come back at 800 x 600 after weston's maximise"
read -r _ x y <<<"$found"
left=$((x - 752)) top=$((y - 8))
echo "after weston's maximise and back the game screen stands at ($left, $top)"
# The home page button, in weston's output.
home_page_box() {
  "$probe" "$output" click $((left + 733)) $((top + 457)) || fail "could not click"
  "$probe" "$output" boxshows 10000 >/dev/null || fail "$1: no message box showed in the game window"
}
home_page_box "the first box"
"$probe" "$output" key Return || fail "could not type Return"
"$probe" "$output" boxgone 3000 || fail "Return did not answer the box"
home_page_box "the second box"
kill -TERM "$game_pid"
await_end "terminate request"
echo "exit code $code after the terminate request under the box"
[ "$code" -eq 0 ] || fail "a terminate request must end the game with 0"
"$seal" open state "$work/run/pellra.dat" - >/dev/null || fail "the state saved at exit does not open"

rm -f "$work/run/pellra.dat"
start_on_wayland
found=$("$probe" "$output" find "$work/close.txt" 30000) || fail "the game screen did not come up again"
read -r _ x y <<<"$found"
left=$((x - 752)) top=$((y - 8))
home_page_box "the box before the compositor went"
stop "$wm_pid"
wm_pid=""
await_end "the compositor gone"
echo "exit code $code after the compositor went away"
[ "$code" -eq 1 ] || fail "losing the compositor must end the game with 1"
"$seal" open state "$work/run/pellra.dat" - >/dev/null || fail "no saved state after the compositor went away"
