#!/usr/bin/env bash
# Measures the sound device against a real sound server, a private PulseAudio with a null sink
# (its own runtime folder, nothing of the system's):
#  - Escape in Auto Mode under a private Xvfb for SECONDS: the longest gap between two screen
#    updates, the median one, the gaps of more than two ticks (60 ms), how often the sound
#    device was let go (SDL's closes) in that time, and the longest and median gap in which a
#    close began (a busy machine makes long gaps of its own: those are the close's);
#  - the end of the program just after a sound opened the device again (the sound-server check's
#    quit, ROUNDS times each 0, 50, 100, 200 and 400 ms after the open): the longest and median
#    time from the return of main to the end of the exit's work.
#   scripts/measure/sound-server.sh [BUILD [SECONDS [ROUNDS]]]
# BUILD (default build-release) is configured as a Release build when it is new and the game,
# its data, the probe, the sealing tool and the check are built in it first (PELLORA_NO_BUILD=1
# uses them as they are). SECONDS defaults to 40, ROUNDS to 3. Needs pulseaudio and pactl, Xvfb,
# the X test extension's headers and a C compiler.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release} seconds=${2:-40} rounds=${3:-3}
. "$here/common.sh"
build_release "$build" pellora pellora_data pellora_clips pellora_xprobe pellora_seal \
  pellora_soundserver_check
build=$(realpath "$build")
game=$build/run/pellora probe=$build/tests/smoke/pellora_xprobe seal=$build/tools/seal/pellora-seal
check=$build/tests/soundserver/pellora_soundserver_check
work=$(mktemp -d)
xvfb_pid="" pid=""
# The figures are a PulseAudio's unless PELLORA_SOUND_SERVER=pipewire asks for a PipeWire.
PELLORA_SOUND_SERVER=${PELLORA_SOUND_SERVER:-pulseaudio} . "$root/tests/soundserver/pulse-server.sh"
cleanup() {
  [ -n "$pid" ] && stop "$pid"
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  pulse_end
  rm -rf "$work"
}
trap cleanup EXIT

build_probes "$work"

pulse_prepare "$work"
export SDL_AUDIODRIVER=pulseaudio
pulse_start || { echo "the private PulseAudio server did not start"; exit 1; }
start_xvfb "$work"
export PELLORA_PRESENT_COUNT="$work/counts" PELLORA_FRAME_LOG="$work/frames"

# Escape at its first level, not paused, with sound on, in Auto Mode.
run=$work/run
run_folder "$build" "$run"
escape_state 1 >"$work/state.txt"
"$seal" seal state "$work/state.txt" "$run/pellra.dat" >/dev/null

(cd "$run" && LD_PRELOAD="$work/present-count.so" exec "$game") >"$work/log" 2>&1 &
pid=$!
enter_auto_mode "$probe" "$work/xinput"
sleep 2
from=$(wc -l <"$work/frames")
sleep "$seconds"
to=$(wc -l <"$work/frames")
stop "$pid"
pid=""
sed -n "$((from + 1)),${to}p" "$work/frames" >"$work/measured"
closes=$(grep -c '^c' "$work/measured" || true)
# The longest gap in which a close began, and the median of those gaps.
awk '$1 == "c" { closing = 1 } $1 == "u" { if (last && closing) print ($2 - last) / 1000; closing = 0; last = $2 }' \
  "$work/measured" | sort -n | awk '{ g[NR] = $1 } END {
    if (NR) printf "gaps in which the device was let go: longest %.1f ms, median %.1f ms\n", g[NR], g[int((NR + 1) / 2)] }'
awk '$1 == "u" { if (last) print ($2 - last) / 1000; last = $2 }' "$work/measured" | sort -n |
  awk -v s="$seconds" -v closes="$closes" '{ g[NR] = $1; if ($1 > 60) long++ }
    END {
      printf "Escape, Auto Mode, %d s: %d updates, longest gap %.1f ms, median %.1f ms, %d gaps over 60 ms; device let go %d times (%.2f a second)\n",
             s, NR + 1, g[NR], g[int((NR + 1) / 2)], long, closes, closes / s
    }'

for _ in $(seq "$rounds"); do
  for ms in 0 50 100 200 400; do
    "$check" quit "$ms" | awk -v ms="$ms" '/the end took/ {print ms, $(NF - 1)}' >>"$work/ends"
  done
done
sort -k2 -n "$work/ends" | awk '{ t[NR] = $2; if (NR == 1 || $2 > worst) worst = $2 }
  END { printf "the end 0-400 ms after an open, %d runs: longest %.1f ms, median %.1f ms\n", NR, worst, t[int((NR + 1) / 2)] }'
