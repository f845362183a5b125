#!/usr/bin/env bash
# Measures the game's sound device against a real sound server under a private Xvfb, with the
# game's audio opens and closes and its screen updates logged (present-count.c):
#  - Escape in Auto Mode for SECONDS: every gap between two screen updates in which a device
#    open or close began (how many, the longest, how many over two ticks, 60 ms), and the
#    longest gap of all;
#  - the end right after a sound opened the device: RUNS times for each way out (Alt+F4 typed
#    into the window, SIGTERM, and SIGTERM raised inside the main loop as its tick begins, right
#    after a sleep: "sigterm-in-tick"), the game is started in Auto Mode and, once the device has
#    opened again after being let go (its second open), the way out is taken 50 ms later (50-60
#    ms: the log is looked at every 10 ms); the time from then (for the raised one, from the
#    raise) to the end of the process. WAYS (default all three) chooses among them.
#   scripts/measure/sound-device.sh SERVER [BUILD [SECONDS [RUNS]]]
# SERVER: pulseaudio (a private PulseAudio with a null sink) or pipewire-pulse (a private
# PipeWire with WirePlumber, SDL's pulseaudio driver through pipewire-pulse); nothing of the
# system's. BUILD (default build-release) as for sound-server.sh; SECONDS defaults to 40, RUNS
# to 20. With PELLORA_SOUND=0 the game runs with its sound off (saved off and taken through the
# Options box's OK, as a player turns it off) and the way out is taken 2 s into Auto Mode: the
# floor of the end that sound adds nothing to (the device then opens once, at the start, and
# once let go does not open again: the first figure shows it). Needs Xvfb, the X test
# extension's headers, a C compiler and the server's packages.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
server=${1:?pulseaudio or pipewire-pulse} build=${2:-$root/build-release}
seconds=${3:-40} runs=${4:-20} sound=${PELLORA_SOUND:-1}
if [ -z "${PELLORA_IN_SESSION:-}" ] && [ "$server" != pulseaudio ]; then
  PELLORA_IN_SESSION=1 exec dbus-run-session -- bash "$0" "$@"
fi
. "$here/common.sh"
build_release "$build" pellora pellora_data pellora_clips pellora_xprobe pellora_seal
build=$(realpath "$build")
game=$build/run/pellora probe=$build/tests/smoke/pellora_xprobe seal=$build/tools/seal/pellora-seal
work=$(mktemp -d)
xvfb_pid="" pid="" pulse_pid="" pipewire_pids=()
cleanup() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  [ -n "$pulse_pid" ] && kill "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  [ "${#pipewire_pids[@]}" -gt 0 ] && pipewire_stop TERM
  rm -rf "$work"
}
trap cleanup EXIT
build_probes "$work"

export SDL_AUDIODRIVER=pulseaudio
if [ "$server" = pulseaudio ]; then
  . "$root/tests/soundserver/pulse-server.sh"
  pulse_prepare "$work"
  pulse_start || { echo "the private PulseAudio server did not start"; exit 1; }
else
  . "$here/pipewire-server.sh"
  pipewire_prepare "$work"
  pipewire_start || { echo "the private PipeWire did not start"; exit 1; }
fi
start_xvfb "$work"
export PELLORA_PRESENT_COUNT="$work/counts" PELLORA_FRAME_LOG="$work/frames"
run=$work/run
run_folder "$build" "$run"

# The game from a saved state that starts Escape at its first level, sound on or off as asked,
# in Auto Mode; its process in pid.
start_auto_mode() {
  escape_state "$sound" >"$work/state.txt"
  "$seal" seal state "$work/state.txt" "$run/pellra.dat" >/dev/null
  : >"$work/frames"
  (cd "$run" && LD_PRELOAD="$work/present-count.so" exec "$game") >"$work/log" 2>&1 &
  pid=$!
  if [ "$sound" = 1 ]; then enter_auto_mode "$probe" "$work/xinput"
  else enter_auto_mode "$probe" "$work/xinput" options; fi
}

start_auto_mode
sleep 2
from=$(wc -l <"$work/frames")
sleep "$seconds"
sed -n "$((from + 1)),\$p" "$work/frames" >"$work/measured"
kill -9 "$pid"; wait "$pid" 2>/dev/null || true; pid=""
awk -v s="$seconds" -v server="$server" '
  $1 == "o" { opens++; began = 1 } $1 == "c" { closes++; began = 1 }
  $1 == "u" {
    if (last) { gap = ($2 - last) / 1000; if (gap > worst) worst = gap; if (gap > 60) long++
      if (began) { n++; if (gap > at) at = gap; if (gap > 60) atLong++ } }
    began = 0; last = $2 }
  END {
    printf "%s, Escape in Auto Mode for %d s: %d opens and %d closes, in %d screen gaps: the longest %.1f ms, %d over 60 ms; longest gap of all %.1f ms, %d over 60 ms\n",
           server, s, opens, closes, n, at, atLong, worst, long }' "$work/measured"

for way in ${WAYS:-alt-f4 sigterm sigterm-in-tick}; do
  : >"$work/ends"
  for _ in $(seq "$runs"); do
    start_auto_mode
    if [ "$sound" = 1 ]; then
      for _ in $(seq 3000); do [ "$(grep -c '^o' "$work/frames")" -ge 2 ] && break; sleep 0.01; done
      sleep 0.05
    else
      sleep 2
    fi
    t0=$(date +%s%N)
    case $way in
      alt-f4) "$work/xinput" chord Alt_L F4 ;;
      sigterm) kill -TERM "$pid" ;;
      *) arm_raise "$PELLORA_PRESENT_COUNT" ;;   # SIGTERM at the loop's next wake
    esac
    (sleep 10; kill -9 "$pid" 2>/dev/null) &
    watchdog=$!
    wait "$pid" 2>/dev/null || true
    t1=$(date +%s%N)
    pid=""
    if [ "$way" = sigterm-in-tick ]; then
      raised=$(awk '$1 == "t" { print $2; exit }' "$work/frames")
      [ -n "$raised" ] && t0=$((raised * 1000)) || echo "sigterm-in-tick: no raise logged; timed from the request" >&2
    fi
    kill "$watchdog" 2>/dev/null; wait "$watchdog" 2>/dev/null || true
    echo $(((t1 - t0) / 1000)) >>"$work/ends"
  done
  what="50 ms after a sound opened the device"
  [ "$sound" = 1 ] || what="2 s into Auto Mode, sound off"
  sort -n "$work/ends" | awk -v way="$way" -v server="$server" -v what="$what" '{ t[NR] = $1 / 1000; if ($1 > 200000) over++ }
    END { printf "%s, %s %s, to the end of the process, %d runs: median %.0f ms, longest %.0f ms, %d over 200 ms; all:",
                 server, way, what, NR, t[int((NR + 1) / 2)], t[NR], over
          for (i = 1; i <= NR; ++i) printf " %.0f", t[i]; printf "\n" }'
done
