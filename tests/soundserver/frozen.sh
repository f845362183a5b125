#!/usr/bin/env bash
# The game in Escape's Auto Mode under a private Xvfb, its sound through a private sound server
# that speaks PulseAudio's protocol (pulse-server.sh; SDL's pulseaudio driver). Once the game holds a sound device the server is frozen (SIGSTOP),
# so that every open, close or stream of it waits for ever. Twice: first a window manager's
# close request at once must end the game with exit code 0; then, the server frozen again under
# a new game, the window must keep changing for several seconds, through the silences after
# which the device is let go and the sounds that ask for it again, and the close must still end
# it. Every wait is bounded; the server is let go on after each.
set -u
game=$1 probe=$2 seal=$3
source "$(dirname "$0")/pulse-server.sh"
for tool in Xvfb $pulse_tools; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
source "$(dirname "$0")/../smoke/common.sh"
end_all() {
  [ -n "$pulse_pid" ] && kill -CONT "$pulse_pid" 2>/dev/null
  cleanup
  pulse_end
}
trap end_all EXIT
pulse_prepare "$work/pulse"
pulse_start || { echo "the private sound server ($pulse_server) did not start: skipped"; exit 77; }
export SDL_AUDIODRIVER=pulseaudio
pulse_suppress_leaks libpulse.so
start_xvfb

# A saved state that starts Escape (kind 1) at its first level, not paused, with sound on.
printf 'Game = {\n\tOptions = {\n\t\tAutosave=0\n\t\tGameKind=1\n\t\tGameSpeed=3\n\t\tLevel=0\n' >"$work/state.txt"
printf '\t\tNewGameNeeded=0\n\t\tPaused=0\n\t\tPlayerName=""\n\t\tScore=0\n\t\tSound=1\n\t}\n' >>"$work/state.txt"
printf '\tScores = {\n\t\tTable=""\n\t}\n}\n' >>"$work/state.txt"
"$seal" seal state "$work/state.txt" "$work/run/pellra.dat" >/dev/null || exit 1

fail() { echo "FAIL: $1"; echo "--- game output"; cat "$work/game.log"; exit 1; }
# SDL's thread of an open device.
sound_threads() { cat /proc/"$game_pid"/task/*/comm 2>/dev/null | grep -c '^SDLAudioP'; }

# Starts the game in Auto Mode and freezes the server once the game holds a sound device.
start_and_freeze() {
  (cd "$work/run" && exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  "$probe" Pellora picture 400 400 30000 keep || fail "no intro"
  "$probe" Pellora key space || fail "could not leave the intro"
  "$probe" Pellora picture 800 600 30000 keep || fail "no game screen"
  "$probe" Pellora click 685 334 || fail "could not click the Auto Mode box"
  for _ in $(seq 300); do [ "$(sound_threads)" -gt 0 ] && break; sleep 0.1; done
  [ "$(sound_threads)" -gt 0 ] || fail "no sound device opened within 30 s of Auto Mode"
  kill -STOP "$pulse_pid"
  echo "the sound server frozen with the device open"
}

close_and_wait() {
  "$probe" Pellora picture 800 600 5000 || fail "could not ask the window to close"
  for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$game_pid" 2>/dev/null; then
    fail "the game did not end within 10 s of the close request with the sound server frozen"
  fi
  wait "$game_pid"; local code=$?
  game_pid=""
  [ "$code" -eq 0 ] || fail "exit code $code"
  echo "ok:   the close request ended the game with 0 while the sound server stayed frozen"
  kill -CONT "$pulse_pid"
}

start_and_freeze
close_and_wait

start_and_freeze
# Eight seconds hold several silences of a second and sounds after them.
until=$((SECONDS + 8)) rounds=0
while [ "$SECONDS" -lt "$until" ]; do
  "$probe" Pellora changes 40 40 720 520 5000 >/dev/null ||
    fail "the window stopped changing $rounds rounds after the sound server froze"
  rounds=$((rounds + 1))
done
echo "ok:   the window went on changing for 8 s with the sound server frozen ($rounds rounds)"
close_and_wait
