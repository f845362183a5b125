# What the scripts that measure the game under a private Xvfb share; sourced after common.sh,
# with here set to this folder.

# Makes the scratch folder $work with the probes and the reference program in it, starts a
# private Xvfb and sets up what every start of the game gets: SDL's dummy sound driver, the
# count of screen updates, no browser, and PELLORA_PIN's processors (taskset's list) in pin.
# At the script's end the program under measure, the Xvfb and the folder go.
xvfb_begin() {
  work=$(mktemp -d)
  xvfb_pid="" pid=""
  trap xvfb_end EXIT
  build_probes "$work"
  cc -O2 -o "$work/reference" "$here/reference.c" $(pkg-config --cflags --libs sdl2)
  start_xvfb "$work"
  export SDL_AUDIODRIVER=dummy
  export PELLORA_PRESENT_COUNT="$work/counts" PELLORA_PROBE_POLL_MS=2
  # No browser: the desktop's opener fails.
  mkdir "$work/bin"
  printf '#!/bin/sh\nexit 3\n' >"$work/bin/xdg-open"
  chmod +x "$work/bin/xdg-open"
  export PATH="$work/bin:$PATH"
  pin=()
  if [ -n "${PELLORA_PIN:-}" ]; then pin=(taskset -c "$PELLORA_PIN"); fi
}
xvfb_end() {
  [ -n "$pid" ] && stop "$pid"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}

# BUILD [NAME]: the game, the probe and the sealing tool of BUILD for what follows, in a run
# folder of its own ($work/run, or $work/run-NAME) that sees BUILD's data.
use_build() {
  build=$(realpath "$1")
  game=$build/run/pellora probe=$build/tests/smoke/pellora_xprobe seal=$build/tools/seal/pellora-seal
  run=$work/run${2:+-$2}
  [ -d "$run" ] || run_folder "$build" "$run"
}

# A saved state that starts game KIND at its first level, not paused, with sound on; with
# "lost", Attack with one ball of one colour and a second and a half left on its countdown;
# with "named", the same with a score of 500, which the empty top ten takes, so that the game
# over asks for the player's name.
state() {
  local autosave=0 game="" kind=$1 x=300 y=200 left=1500 score=0
  [ "$1" = named ] && score=500
  if [ "$1" = lost ] || [ "$1" = named ]; then
    autosave=1 kind=0
    game='cm = {\n\tballs = {\n\t\tball0 = {\n\t\t\tVx=0.005\n\t\t\tVy=0.005\n\t\t\tVz=0\n\t\t\tcolor=0\n'
    game+="\t\t\tdiameter=17\n\t\t\tgspeed=0.0002\n\t\t\tx=$x\n\t\t\ty=$y\n\t\t\tz=0\n\t\t}\n\t}\n"
    game+='\tglobals = {\n\t\tborngrovspeedmax=0.0003\n\t\tborngrovspeedmin=0.0001\n\t\tcset=[0]\n'
    game+="\t\ttimeremaining=$left\n\t}\n}\n"
  fi
  printf "Game = {\n\tOptions = {\n\t\tAutosave=$autosave\n\t\tGameKind=$kind\n\t\tGameSpeed=3\n" >"$work/state.txt"
  printf '\t\tLevel=0\n\t\tNewGameNeeded=0\n\t\tPaused=0\n\t\tPlayerName=""\n\t\tScore=%d\n\t\tSound=1\n\t}\n' "$score" >>"$work/state.txt"
  printf "\tScores = {\n\t\tTable=\"\"\n\t}\n}\n$game" >>"$work/state.txt"
  "$seal" seal state "$work/state.txt" "$run/pellra.dat" >/dev/null
}
start() {  # PROGRAM...: starts it in the run folder with the counters reset
  rm -f "$PELLORA_PRESENT_COUNT"
  (cd "$run" && LD_PRELOAD="$work/present-count.so" exec "${pin[@]}" "$@") >"$work/log" 2>&1 &
  pid=$!
}
finish() { stop "$pid"; pid=""; }

ms() { echo $(( $(date +%s%N) / 1000000 )); }
# The CPU the program has taken since its exec, in ms, every thread.
cpu_ms() { awk -v hz="$(getconf CLK_TCK)" '{print int(($14 + $15) * 1000 / hz)}' "/proc/$pid/stat"; }
# The run time the scheduler has counted for the program's threads, in microseconds: the
# ticks of /proc/PID/stat count in 10 ms steps, too coarse for a program that runs 1 % of a
# core. Threads that have ended drop out, and none ends while a state is measured.
cpu_us() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s / 1000}'; }
count() { od -An -tu8 -j "$1" -N 8 "$PELLORA_PRESENT_COUNT" 2>/dev/null | tr -d ' ' || echo 0; }
wakes() { cat /proc/"$pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s + 0}'; }
loop_wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' /proc/"$pid"/task/"$pid"/status 2>/dev/null || echo 0; }
# NAME [SAMPLES]: the mean CPU of one-second samples, updates, pulls and wake-ups a second and
# the resident memory, one line of the results.
measure() {
  local n=${2:-$seconds} samples="" t t0 p0 a0 p1 a1 w0 w1 l0 l1
  p0=$(count 0) a0=$(count 8) w0=$(wakes) l0=$(loop_wakes) t0=$(cpu_us)
  for _ in $(seq "$n"); do
    sleep 1
    t=$(cpu_us)
    samples="$samples $((t - t0))"
    t0=$t
  done
  p1=$(count 0) a1=$(count 8) w1=$(wakes) l1=$(loop_wakes)
  awk -v name="$1" -v samples="$samples" -v n="$n" \
    -v p=$(( ${p1:-0} - ${p0:-0} )) -v a=$(( ${a1:-0} - ${a0:-0} )) -v w=$(( w1 - w0 )) -v l=$(( ${l1:-0} - ${l0:-0} )) \
    -v rss="$(awk '/VmRSS/ {print $2}' "/proc/$pid/status")" 'BEGIN {
      k = split(samples, s, " "); sum = 0; for (i = 1; i <= k; ++i) sum += s[i]
      printf "%s\t%.4f\t%.1f\t%.1f\t%.1f\t%.1f\t%.1f\n", name, sum * 100 / 1e6 / k, p / n, a / n, rss / 1024, w / n, l / n }' >>"$work/results"
}
