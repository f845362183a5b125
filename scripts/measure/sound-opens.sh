#!/usr/bin/env bash
# How whole the sounds are that each open a new stream, through a private sound server whose null
# sink's monitor is recorded: COUNT sounds (default 100), each after a silence that lets the
# device go, compared with what was played (the sound-server check's opens and compare): the
# sounds with a repeat or a hole anywhere in their 200 ms, and those whose start was cut.
#   scripts/measure/sound-opens.sh SERVER [BUILD [COUNT]]
# SERVER: pulseaudio (PulseAudio with a null sink at 44.1 kHz, SDL's pulseaudio driver),
# pipewire (PipeWire and WirePlumber with a null sink, the graph at 48 kHz with a quantum of 1024,
# SDL's own PipeWire driver) or pipewire-pulse (the same PipeWire, SDL's pulseaudio driver
# through pipewire-pulse). PipeWire runs in a D-Bus session of its own, which WirePlumber needs.
# Through PipeWire the sound is resampled to 48 kHz and back, so its start never matches to the
# sample; a repeat or a hole still puts the tone out of step by far more.
# BUILD (default build-release) as for sound-server.sh; needs pulseaudio-utils, and pipewire,
# pipewire-pulse, wireplumber and dbus for the PipeWire servers.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
server=${1:?pulseaudio, pipewire or pipewire-pulse} build=${2:-$root/build-release} count=${3:-100}
if [ -z "${PELLORA_IN_SESSION:-}" ] && [ "$server" != pulseaudio ]; then
  PELLORA_IN_SESSION=1 exec dbus-run-session -- "$0" "$@"
fi
if [ "${PELLORA_NO_BUILD:-0}" != 1 ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 3 --target pellora_soundserver_check >/dev/null
fi
check=$(realpath "$build")/tests/soundserver/pellora_soundserver_check
work=$(mktemp -d)
pids=() recorder=""
cleanup() {
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null
  for ((i = ${#pids[@]} - 1; i >= 0; --i)); do
    kill "${pids[i]}" 2>/dev/null && wait "${pids[i]}" 2>/dev/null
  done
  rm -rf "$work"
}
trap cleanup EXIT
driver=pulseaudio
unset DISPLAY
if [ "$server" = pulseaudio ]; then
  PELLORA_SOUND_SERVER=pulseaudio . "$root/tests/soundserver/pulse-server.sh"
  pulse_prepare "$work"
  pulse_start
  pids+=("$pulse_pid")
else
  . "$here/pipewire-server.sh"
  pipewire_prepare "$work"
  pipewire_start
  pids+=("${pipewire_pids[@]}")
  [ "$server" = pipewire ] && driver=pipewire
fi
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
sleep 1
pactl set-default-sink recorded
parecord --device=recorded.monitor --raw --format=s16le --rate=44100 --channels=2 \
  --latency-msec=10 "$work/recorded.raw" &
recorder=$!
sleep 0.5
SDL_AUDIODRIVER=$driver "$check" opens "$count" "$work/times"
sleep 1
kill "$recorder"; wait "$recorder" 2>/dev/null || true
recorder=""
"$check" compare "$work/recorded.raw" "$work/times" >"$work/compared" || true
grep -v "^ok: " "$work/compared" || true
awk -v server="$server" -v driver="$driver" '
  / sound [0-9]+ after/ {
    n++
    if (/a repeat or a hole/) broken++
    split($0, m, "after [0-9]+ ms: "); if (m[2] + 0 >= 0.1) cut++
    split($0, f, "moved "); split(f[2], g, " "); if (g[1] + 0 > worst) worst = g[1] + 0
  }
  END {
    printf "%s (SDL driver %s): %d sounds after an open compared, %d with a repeat or a hole, %d with 0.1 ms or more of the start missing; the largest move %.2f ms\n",
           server, driver, n, broken, cut, worst
  }' "$work/compared"
