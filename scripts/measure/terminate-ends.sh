#!/usr/bin/env bash
# Measures how soon the game ends after it is asked to, under a private Xvfb: RUNS times for
# each state and way out, the game is started from a saved state, sound off (taken through the
# Options box's OK), and asked to end 3 s after the state is reached (the last input two
# seconds behind); the time from the request to the end of the process.
#  - sigterm-in-tick, on the paused game screen: SIGTERM raised inside the main loop right after
#    one of its sleeps, as its tick begins (present-count.c, arm_raise). The paused
#    screen ticks and draws its pulsing overlays while nothing comes on the X connection: a
#    request that only SDL notes waits there for SDL's next full pump.
#  - alt-f4, in Auto Mode in Escape: Alt+F4 typed into the window through the X test extension,
#    timed from when the typing client's sync returned (the server has the keys by then): its
#    start on a busy machine would count too.
# For the runs over 100 ms it prints how many screen updates came after the request: a loop
# that went on drawing had not seen it, one that had stopped was on its way out.
#   scripts/measure/terminate-ends.sh [BUILD [RUNS [SERVER]]]
# BUILD (default build-release) as for xvfb-figures.sh; RUNS defaults to 100. SERVER: dummy
# (SDL's dummy audio driver, the default), pulseaudio (a private PulseAudio with a null sink) or
# none (no server at all).
# WAYS (default both) chooses among the two. PELLORA_PIN=CPUS runs the game on those processors.
# Needs Xvfb, the X test extension's headers and a C compiler.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release} runs=${2:-100} server=${3:-dummy}
. "$here/common.sh"
begin_game_work "$build" "$server"
export PELLORA_FRAME_LOG="$work/frames" PELLORA_PRESENT_COUNT="$work/counts"
pin=()
[ -n "${PELLORA_PIN:-}" ] && pin=(taskset -c "$PELLORA_PIN")

# WAY: the game started in the way's state; its process in pid.
start_in_state() {
  local paused=0
  [ "$1" = sigterm-in-tick ] && paused=1
  escape_state 0 | sed "s/Paused=0/Paused=$paused/" >"$work/state.txt"
  "$seal" seal state "$work/state.txt" "$run/pellra.dat" >/dev/null
  : >"$work/frames"
  rm -f "$PELLORA_PRESENT_COUNT"
  (cd "$run" && LD_PRELOAD="$work/present-count.so" exec "${pin[@]}" "$game") >"$work/log" 2>&1 &
  pid=$!
  if [ "$paused" = 1 ]; then
    "$probe" Pellora picture 400 400 30000 keep >/dev/null
    "$work/xinput" key space
    "$probe" Pellora picture 800 600 30000 keep >/dev/null
    "$work/xinput" click $((112 + 725)) $((84 + 400))   # the Options button, then its OK
    sleep 1
    "$work/xinput" key Return
  else
    enter_auto_mode "$probe" "$work/xinput" options
  fi
}

# The screen updates of the run's log after monotonic microsecond FROM: a loop that goes on
# drawing has not seen the request; one that has stopped is on its way out (the save, the exit).
updates_after() { awk -v from="$1" '$1 == "u" && $2 > from { n++ } END { print n + 0 }' "$work/frames"; }
mono_us() { awk '{ printf "%.0f", $1 * 1000000 }' /proc/uptime; }

for way in ${WAYS:-sigterm-in-tick alt-f4}; do
  : >"$work/ends"
  missed=0
  for _ in $(seq "$runs"); do
    start_in_state "$way"
    sleep 3
    t0=$(date +%s%N)
    if [ "$way" = alt-f4 ]; then
      "$work/xinput" chord Alt_L F4   # returns once the server has the keys
      from=$(mono_us) t0=$(date +%s%N)
    else
      arm_raise "$PELLORA_PRESENT_COUNT"
    fi
    # A program of its own, not a subshell of this script, which would carry its traps.
    sh -c 'sleep 10; kill -9 "$1" 2>/dev/null' watchdog "$pid" &
    watchdog=$!
    wait "$pid" 2>/dev/null || true
    t1=$(date +%s%N)
    pid=""
    kill "$watchdog" 2>/dev/null; wait "$watchdog" 2>/dev/null || true
    if [ "$way" = sigterm-in-tick ]; then
      raised=$(awk '$1 == "t" { print $2; exit }' "$work/frames")
      from=$(awk '$1 == "m" { print $2; exit }' "$work/frames")
      if [ -n "$raised" ]; then t0=$((raised * 1000)); else missed=$((missed + 1)) from=0; fi
    fi
    echo "$(((t1 - t0) / 1000)) $(updates_after "$from")" >>"$work/ends"
  done
  state="paused game screen"
  [ "$way" = alt-f4 ] && state="Auto Mode in Escape, from the server's having the keys"
  sort -n "$work/ends" | awk -v way="$way" -v state="$state" -v server="$server" -v missed="$missed" '
    { t[NR] = $1 / 1000; u[NR] = $2; if ($1 > 100000) over100++; if ($1 > 200000) over200++ }
    END { printf "%s, %s, sound server %s, request to the end of the process, %d runs: median %.0f ms, 90th percentile %.0f ms, longest %.0f ms, %d over 100 ms, %d over 200 ms",
                 way, state, server, NR, t[int((NR + 1) / 2)], t[int((NR * 9 + 9) / 10)], t[NR], over100, over200
          if (missed) printf " (%d runs logged no raise and are timed from the request)", missed
          printf "; all:"; for (i = 1; i <= NR; ++i) printf " %.0f", t[i]
          printf "; screen updates after the request in the runs over 100 ms:"
          for (i = 1; i <= NR; ++i) if (t[i] > 100) printf " %.0f ms: %d", t[i], u[i]
          printf "\n" }'
done
