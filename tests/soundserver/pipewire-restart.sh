#!/usr/bin/env bash
# SDL's own PipeWire driver against a private PipeWire (pulse-server.sh's) that is stopped while the clicks go on
# and started again 3 s later: that driver tells of no lost server (its stream just stops
# asking for sound), and the clicks after the server's return must be heard all the same. The
# sink's monitor is recorded through pipewire-pulse from the return on.
#   pipewire-restart.sh CHECK [SIGNAL [AWAY [DRIVER]]]
# SIGNAL: how the server is stopped (TERM by default); AWAY: the seconds it stays away (3);
# DRIVER: SDL's driver (pipewire; pulseaudio goes through pipewire-pulse).
set -u
check=$1 signal=${2:-TERM} away=${3:-3} driver=${4:-pipewire}
PELLORA_SOUND_SERVER=pipewire
. "$(dirname "$0")/pulse-server.sh"
pulse_check_begin
if ! pulse_start; then
  echo "the private PipeWire did not start: skipped"; cat "$work"/*.log; exit 77
fi
pulse_suppress_leaks libpulse.so libpipewire libspa

mkdir "$work/restart"
SDL_AUDIODRIVER=$driver timeout 90 "$check" restart "$work/times" "$work/restart" &
player=$!
for _ in $(seq 100); do [ -e "$work/restart/clicking" ] && break; sleep 0.1; done
[ -e "$work/restart/clicking" ] || { echo "FAIL: no clicks began"; exit 1; }
# The time the program ran (user and system, in clock ticks) while the server was away: told,
# not judged.
cpu() { awk '{ print $14 + $15 }' "/proc/$player/stat"; }
ran=$(cpu)
pulse_end "$signal"
sleep "$away"
ran=$(($(cpu) - ran))
echo "note: while the server was away ($away s) the program ran $((ran * 1000 / $(getconf CLK_TCK))) ms"
if ! pulse_start; then
  echo "FAIL: the private PipeWire did not start again"; exit 1
fi
# The return is marked before the recording begins: a click between the two would otherwise be
# recorded as one more than the clicks after the return. The first half second is not counted.
touch "$work/restart/up"
pulse_record "$work/returned.raw"
status=0
wait "$player" || { echo "FAIL: the clicks did not end as they should"; status=1; }
player=""
sleep 2.5
pulse_stop_recording
"$check" compare-restart "$work/returned.raw" "$work/times" 0 || status=1
exit "$status"
