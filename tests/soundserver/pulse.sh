#!/usr/bin/env bash
# A private sound server with a null sink (pulse-server.sh: a PipeWire or a PulseAudio, with its
# own runtime folder and configuration, nothing of the system's, never exiting while idle): the
# check plays its sound through SDL's pulseaudio driver after silences, the sink's monitor is
# recorded, and the recording is compared. Then the
# server is stopped while clicks go on and started again 3 s later, and the clicks after its
# return are recorded and counted; last, the program ends just after the device opened again.
set -u
check=$1
pulse_log_underruns=1
. "$(dirname "$0")/pulse-server.sh"
pulse_check_begin
echo "the sound server: $pulse_server"
# FILE: the sink's monitor recorded into FILE, once the recorder's stream is there and half a
# second has gone by; false when the server shows no recording stream within 20 s.
record() {
  pulse_record "$1"
  for _ in $(seq 200); do
    [ -n "$(pactl list short source-outputs 2>/dev/null)" ] && sleep 0.5 && return 0
    sleep 0.1
  done
  echo "FAIL: the recorder's stream did not appear within 20 s"
  return 1
}
if ! pulse_start; then
  echo "the private $pulse_server server did not start: skipped"; cat "$work"/*.log; exit 77
fi
record "$work/recorded.raw" || exit 1
# SDL's thread that watches the server for devices asks about the sink on every change the
# server tells of (a stream made or ended) and never lets go of libpulse's record of the
# question, about 90 bytes each time: a sanitizer build would report them at the exit.
pulse_suppress_leaks libpulse.so
# Every sound is judged from the recording (SoundServerCheck.cpp); the server's log only tells
# whether it said its stream ran dry near a sound left out.
status=0
play=0
SDL_AUDIODRIVER=pulseaudio timeout 60 "$check" play "$work/times" || play=$?
if [ "$play" = 124 ]; then echo "FAIL: the program did not end"; exit 1; fi
[ "$play" = 0 ] || status=1
sleep 1
pulse_stop_recording
"$check" compare "$work/recorded.raw" "$work/times" "$pulse_server" "$work/server.log" || status=1

# The server stopped as `pulseaudio -k` stops it while the clicks go on, and started again (a
# PipeWire's PulseAudio server, its graph staying).
mkdir "$work/restart"
SDL_AUDIODRIVER=pulseaudio timeout 90 "$check" restart "$work/restart-times" "$work/restart" &
player=$!
for _ in $(seq 300); do [ -e "$work/restart/clicking" ] && break; sleep 0.1; done
[ -e "$work/restart/clicking" ] || { echo "FAIL: no click within 30 s"; exit 1; }
pulse_stop
sleep 3
if ! pulse_start; then
  echo "FAIL: the private $pulse_server server did not start again"; kill "$player"; exit 1
fi
record "$work/returned.raw" || exit 1
touch "$work/restart/up"
wait "$player" || { echo "FAIL: the clicks did not end as they should"; status=1; }
player=""
# The recording runs on a while after the clicks, so that the last of them is in it.
sleep 2.5
pulse_stop_recording
"$check" compare-restart "$work/returned.raw" "$work/restart-times" 500 || status=1

SDL_AUDIODRIVER=pulseaudio timeout 30 "$check" quit || status=1
exit "$status"
