#!/usr/bin/env bash
# A private sound server with a null sink (pulse-server.sh: a PipeWire or a PulseAudio, with its
# own runtime folder and configuration, nothing of the system's, never exiting while idle): the
# check plays its sound through SDL's pulseaudio
# driver after silences, the sink's monitor is recorded, and the recording is compared. Then the
# server is stopped while clicks go on and started again 3 s later, and the clicks after its
# return are recorded and counted; last, the program ends just after the device opened again.
set -u
check=$1
pulse_log_underruns=1
. "$(dirname "$0")/pulse-server.sh"
pulse_check_begin
echo "the sound server: $pulse_server"
record() {  # FILE
  pulse_record "$1"
  sleep 0.5
}
if ! pulse_start; then
  echo "the private $pulse_server server did not start: skipped"; cat "$work"/*.log; exit 77
fi
record "$work/recorded.raw"
# SDL's thread that watches the server for devices asks about the sink on every change the
# server tells of (a stream made or ended) and never lets go of libpulse's record of the
# question, about 90 bytes each time: a sanitizer build would report them at the exit.
pulse_suppress_leaks libpulse.so
# A sound the server's log says its stream ran dry under is not judged (SoundServerCheck.cpp);
# where that left too few to judge, the sounds are played again, up to three times in all.
status=0
for try in 1 2 3; do
  if [ "$try" != 1 ]; then
    echo "played again: too few sounds came without the stream running dry"
    record "$work/recorded.raw"
  fi
  play=0
  SDL_AUDIODRIVER=pulseaudio timeout 60 "$check" play "$work/times" || play=$?
  if [ "$play" = 124 ]; then echo "FAIL: the program did not end"; exit 1; fi
  sleep 1
  pulse_stop_recording
  compared=0
  "$check" compare "$work/recorded.raw" "$work/times" "$pulse_server" "$work/server.log" ||
    compared=$?
  [ "$compared" = 3 ] || break
done
[ "$play" = 0 ] || status=1
case $compared in
  0) ;;
  3) echo "FAIL: three tries, and every time the server's stream ran dry under too many sounds"; status=1 ;;
  *) status=1 ;;
esac

# The server stopped as `pulseaudio -k` stops it while the clicks go on, and started again (a
# PipeWire's PulseAudio server, its graph staying).
mkdir "$work/restart"
SDL_AUDIODRIVER=pulseaudio timeout 90 "$check" restart "$work/restart-times" "$work/restart" &
player=$!
for _ in $(seq 100); do [ -e "$work/restart/clicking" ] && break; sleep 0.1; done
pulse_stop
sleep 3
if ! pulse_start; then
  echo "FAIL: the private $pulse_server server did not start again"; kill "$player"; exit 1
fi
record "$work/returned.raw"
touch "$work/restart/up"
wait "$player" || { echo "FAIL: the clicks did not end as they should"; status=1; }
player=""
# The recording runs on a while after the clicks, so that the last of them is in it.
sleep 2.5
pulse_stop_recording
"$check" compare-restart "$work/returned.raw" "$work/restart-times" 500 || status=1

SDL_AUDIODRIVER=pulseaudio timeout 30 "$check" quit || status=1
exit "$status"
