# What the measuring scripts share; sourced, with root set to the tree.

# BUILD TARGET...: configures BUILD as a Release build when it is new and builds the targets in
# it, unless PELLORA_NO_BUILD=1 says to use them as they are.
build_release() {
  local build=$1
  shift
  [ "${PELLORA_NO_BUILD:-0}" = 1 ] && return
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 4 --target "$@" >/dev/null
}

# BUILD: the game and what drives it built in BUILD (build_release) and named: build (its real
# path), game, probe (the X probe) and seal (the sealing tool).
build_game() {
  build_release "$1" pellora pellora_data pellora_clips pellora_xprobe pellora_seal
  build=$(realpath "$1")
  game=$build/run/pellora probe=$build/tests/smoke/pellora_xprobe seal=$build/tools/seal/pellora-seal
}

# SERVER: the sound of the program under measure, after begin_work: dummy (SDL's dummy audio
# driver), none (no server at all: SDL falls back to ALSA, which finds no card here) or
# pulseaudio (a private PulseAudio with a null sink, ended with the work).
sound_server() {
  case $1 in
    dummy) export SDL_AUDIODRIVER=dummy ;;
    none) export SDL_AUDIODRIVER=alsa PULSE_SERVER=unix:/nonexistent ;;
    pulseaudio)
      export SDL_AUDIODRIVER=pulseaudio
      PELLORA_SOUND_SERVER=pulseaudio . "$root/tests/soundserver/pulse-server.sh"
      trap 'end_work && pulse_end' EXIT
      pulse_prepare "$work"
      pulse_start || { echo "the private PulseAudio server did not start"; exit 1; }
      ;;
    *) echo "the sound server must be dummy, none or pulseaudio, not $1" >&2; exit 2 ;;
  esac
}

# BUILD SERVER: what a script that runs the game under a private Xvfb begins with: the game
# built and named (build_game), the scratch folder (begin_work) with the probes in it, the sound
# (sound_server), the Xvfb and a run folder, run.
begin_game_work() {
  build_game "$1"
  begin_work
  build_probes "$work"
  sound_server "$2"
  start_xvfb "$work"
  run=$work/run
  run_folder "$build" "$run"
}

# WORK: the probes built into WORK: present-count.so, which logs the screen updates (and the
# sound device's opens and closes) of the program it is preloaded into, and xinput, which moves,
# clicks and types through the X test extension.
build_probes() {
  cc -O2 -shared -fPIC -o "$1/present-count.so" "$root/scripts/measure/present-count.c" -ldl
  cc -O2 -o "$1/xinput" "$root/scripts/measure/xinput.c" $(pkg-config --cflags --libs x11 xtst)
}

# COUNTS: asks present-count.c, through its counters' file (PELLORA_PRESENT_COUNT), to raise
# SIGTERM inside the program's main loop at its next wake.
arm_raise() {
  printf '\001' | dd of="$1" bs=1 seek=16 conv=notrunc status=none
}

# BUILD DIR: makes DIR a run folder that sees BUILD's data (clips, sounds, parameters).
run_folder() {
  mkdir -p "$2"
  for data in clp wav pellra.cfg; do ln -s "$1/run/$data" "$2/$data"; done
}

# SOUND: the saved state, as text, that starts Escape (kind 1) at its first level, not paused,
# with sound on (1) or off (0).
escape_state() {
  printf 'Game = {\n\tOptions = {\n\t\tAutosave=0\n\t\tGameKind=1\n\t\tGameSpeed=3\n\t\tLevel=0\n'
  printf '\t\tNewGameNeeded=0\n\t\tPaused=0\n\t\tPlayerName=""\n\t\tScore=0\n\t\tSound=%d\n\t}\n' "$1"
  printf '\tScores = {\n\t\tTable=""\n\t}\n}\n'
}

# PROBE XINPUT [options]: the game's window, centred on the 1024 x 768 screen, taken past its
# intro and into Auto Mode, with the pointer left below the field. With "options", the Options
# box is opened first and closed with its OK (Enter): only that hands the saved Sound option to
# the game's own sounds, which start on whatever the saved state says.
enter_auto_mode() {
  local ox=112 oy=84
  "$1" Pellora picture 400 400 30000 keep >/dev/null
  "$2" key space
  "$1" Pellora picture 800 600 30000 keep >/dev/null
  if [ "${3:-}" = options ]; then
    "$2" click $((ox + 725)) $((oy + 400))   # the Options button
    sleep 1
    "$2" key Return
  fi
  "$2" move $((ox + 400)) $((oy + 580))
  sleep 1
  "$2" click $((ox + 685)) $((oy + 334))   # the Auto Mode box
}

# PID: ends the program, at once if it does not end within two seconds (the game answers a polite
# end by asking whether to leave; nobody answers it here).
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# WORK: starts a private Xvfb of 1024 x 768 (its display chosen by the server; its pid in
# xvfb_pid, for the caller to stop) and points DISPLAY at it.
start_xvfb() {
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  exec 3>&-
  export DISPLAY=":$(head -n1 "$1/display")"
}

# Makes the scratch folder $work and, at the script's end, kills the program under measure (its
# pid in pid) and the private Xvfb (xvfb_pid) and removes the folder.
begin_work() {
  work=$(mktemp -d)
  xvfb_pid="" pid=""
  trap end_work EXIT
}
end_work() {
  # Only the script's own end: a subshell that ran this took the folder from under the script.
  [ "$BASHPID" = "$$" ] || return 1
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}

# COMMAND...: takes that way out of the program under measure (its pid in pid, a child of this
# shell) and waits for its end, killing it after 10 s; prints the time from the way out to the
# end in microseconds, and clears pid. Call it with its output sent to a file, not in $(...),
# which would run it where the program is no child.
end_took_us() {
  local t0 t1 watchdog
  t0=$(date +%s%N)
  "$@"
  (sleep 10; kill -9 "$pid" 2>/dev/null) &
  watchdog=$!
  wait "$pid" 2>/dev/null || true
  t1=$(date +%s%N)
  pid=""
  kill "$watchdog" 2>/dev/null; wait "$watchdog" 2>/dev/null || true
  echo $(((t1 - t0) / 1000))
}

# DIR: how the program run under /usr/bin/time -v -o DIR/time ended ("exit N", "signal N"), and
# its peak resident memory in MB.
ended_as() {
  awk '/Command terminated by signal/ {print "signal " $NF; found = 1}
       /Exit status/ && !found {print "exit " $NF}' "$1/time"
}
peak_mb() {
  awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$1/time" 2>/dev/null
}
