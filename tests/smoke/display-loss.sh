#!/usr/bin/env bash
# Runs the real game on the SDL backend under a private Xvfb and takes the display away from
# it. The window carries its 32 x 32 icon. With the game screen up, Autosave on and a message
# box waiting in the window (the home page without a browser), the X server ends: the game must
# be gone within 5 s, with a non-zero exit code, leaving a whole saved state that holds the game. Then, with
# the intro picture missing, the start-up message waits for OK; a terminate request must end
# the program there within 5 s. Last, the save as the program ends fails: a terminate request
# under its box must end the program within 5 s with 0, and the box too. Exit 77 (skipped) when
# Xvfb is not installed.
set -u
game=$1 probe=$2 seal=$3
command -v Xvfb >/dev/null || { echo "Xvfb not installed"; exit 77; }

source "$(dirname "$0")/common.sh"
# Waits up to 5 s for the game to end; its exit code in $code.
await_end() {
  for _ in $(seq 50); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    echo "$1: the game did not end within 5 s"; cat "$work/game.log"; exit 1
  fi
  wait "$game_pid"; code=$?
  game_pid=""
}

# A fresh display and the game on the options, at its game screen; the game over of a state
# without a game saves the state when it is answered; then pellra.dat becomes a folder, so
# that the save as the program ends fails.
start_with_a_save_that_fails() {
  "$seal" seal state "$work/options.txt" "$work/run/pellra.dat" || exit 1
  stop "$xvfb_pid"
  start_xvfb
  (cd "$work/run" && exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  if ! "$probe" Pellora picture 400 400 30000 keep || ! "$probe" Pellora picture 800 600 30000 keep; then
    echo "--- game output"; cat "$work/game.log"; exit 1
  fi
  "$probe" Pellora key Return || { echo "could not type Return"; exit 1; }
  sleep 1
  rm "$work/run/pellra.dat"
  mkdir -p "$work/run/pellra.dat/taken" || exit 1
}

# Autosave on, game kind 3, so that the game in progress is what the state holds.
printf 'Game = {\n\tOptions = {\n\t\tAutosave=1\n\t\tGameKind=3\n\t\tSound=0\n\t}\n\tScores = {\n\t\tTable=""\n\t}\n}\n' >"$work/options.txt"
"$seal" seal state "$work/options.txt" "$work/run/pellra.dat" || exit 1

start_xvfb
mkdir "$work/nothing"
(cd "$work/run" && PATH="$work/nothing" exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
if ! "$probe" Pellora picture 400 400 30000 keep || ! "$probe" Pellora picture 800 600 30000 keep; then
  echo "--- game output"; cat "$work/game.log"; exit 1
fi
xprop -name Pellora _NET_WM_ICON | grep -q 'Icon (32 x 32)' ||
  { echo "the window has no icon of 32 x 32"; xprop -name Pellora _NET_WM_ICON | head -c 200; exit 1; }
# A state without a game comes up with the game over, which Return answers.
"$probe" Pellora key Return || { echo "could not type Return"; exit 1; }
sleep 0.5
"$probe" Pellora click 733 457 || { echo "could not click"; exit 1; }
"$probe" Pellora boxshows 10000 || { echo "no message box showed in the game window"; cat "$work/game.log"; exit 1; }
sleep 0.5
kill "$xvfb_pid"; wait "$xvfb_pid" 2>/dev/null; xvfb_pid=""
await_end "display gone"
echo "exit code after the display went: $code"
[ "$code" -ne 0 ] || { echo "ended as if nothing had happened"; cat "$work/game.log"; exit 1; }
"$seal" open state "$work/run/pellra.dat" "$work/state.txt" || { echo "the saved state is not whole"; exit 1; }
grep -q '^pt = {' "$work/state.txt" ||
  { echo "the saved state holds no game"; cat "$work/state.txt"; exit 1; }

# The intro picture missing: its message waits for OK until the terminate request.
run=$(dirname "$game")
mkdir "$work/broken"
mkdir "$work/broken/clp"
for f in "$run"/clp/*.clp; do [ "$(basename "$f")" = i1.clp ] || ln -s "$f" "$work/broken/clp/"; done
for data in wav pellra.cfg; do ln -s "$run/$data" "$work/broken/$data"; done
start_xvfb
(cd "$work/broken" && exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
# The message box is the only window that maps; give it time to show.
for _ in $(seq 100); do
  xwininfo -root -children 2>/dev/null | grep -q '^ *[1-9][0-9]* child' && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 1
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended before its message was answered"; cat "$work/game.log"; exit 1; }
kill -TERM "$game_pid"
await_end "terminate request under the start-up message"
echo "exit code after the terminate request: $code"
[ "$code" -ne 0 ] || exit 1

# The save as the program ends for a close request fails (its file has become a folder): the
# desktop's own box waits, in a process of its own, and the failure is on stderr; a terminate
# request must end the program within 5 s with 0, and the box with it.
start_with_a_save_that_fails
"$probe" Pellora picture 800 600 3000 || { echo "could not close the window"; exit 1; }
box=""
for _ in $(seq 100); do
  box=$(pgrep -P "$game_pid" || true)
  [ -n "$box" ] && xwininfo -root -children 2>/dev/null | grep -q '^ *[1-9][0-9]* child' && break
  kill -0 "$game_pid" 2>/dev/null || break
  sleep 0.1
done
sleep 1
kill -0 "$game_pid" 2>/dev/null || { echo "the game ended without its box"; cat "$work/game.log"; exit 1; }
[ -n "$box" ] || { echo "no box after the save failed"; cat "$work/game.log"; exit 1; }
kill -TERM "$game_pid"
await_end "terminate request under the box of the save at the end"
echo "exit code after the terminate request: $code"
[ "$code" -eq 0 ] || { cat "$work/game.log"; exit 1; }
grep -q "Can't write .*pellra.dat" "$work/game.log" ||
  { echo "the failure is not on stderr"; cat "$work/game.log"; exit 1; }
sleep 0.5
if ps -o stat= -p "$box" 2>/dev/null | grep -qv Z; then
  echo "the box outlived the game"; kill -9 "$box"; exit 1
fi

# The same failure as the program ends for a terminate request: no box waits for a second one;
# the failure goes to stderr and the program ends with 0.
rm -rf "$work/run/pellra.dat"
start_with_a_save_that_fails
kill -TERM "$game_pid"
await_end "terminate request with the save at the end failing"
echo "exit code after the terminate request: $code"
[ "$code" -eq 0 ] || { cat "$work/game.log"; exit 1; }
grep -q "Can't write .*pellra.dat" "$work/game.log" ||
  { echo "the failure is not on stderr"; cat "$work/game.log"; exit 1; }
if xwininfo -root -children 2>/dev/null | grep -q '^ *[1-9][0-9]* child'; then
  echo "a window outlived the game"; exit 1
fi
exit 0
