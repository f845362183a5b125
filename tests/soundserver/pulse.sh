#!/usr/bin/env bash
# A private PulseAudio server with a null sink (its own runtime folder and configuration, nothing
# of the system's, never exiting while idle): the check plays its sound through SDL's pulseaudio
# driver after silences, the sink's monitor is recorded, and the recording is compared.
set -u
check=$1
for tool in pulseaudio parecord pactl; do
  command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
done
work=$(mktemp -d)
server="" recorder=""
cleanup() {
  [ -n "$recorder" ] && kill "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null
  [ -n "$server" ] && kill "$server" 2>/dev/null && wait "$server" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
mkdir -p "$work/runtime" "$work/home"
chmod 700 "$work/runtime"
cat >"$work/server.pa" <<CONF
load-module module-null-sink sink_name=recorded rate=44100 format=s16le channels=2
load-module module-native-protocol-unix auth-anonymous=1 socket=$work/runtime/native
set-default-sink recorded
CONF
export HOME=$work/home XDG_RUNTIME_DIR=$work/runtime PULSE_RUNTIME_PATH=$work/runtime
export PULSE_STATE_PATH=$work/home PULSE_SERVER=unix:$work/runtime/native
unset DISPLAY WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
pulseaudio -n -F "$work/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
  --system=false --log-target=stderr >"$work/server.log" 2>&1 &
server=$!
for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
if ! pactl info >/dev/null 2>&1; then
  echo "the private PulseAudio server did not start: skipped"; cat "$work/server.log"; exit 77
fi
parecord --device=recorded.monitor --raw --format=s16le --rate=44100 --channels=2 \
  --latency-msec=10 "$work/recorded.raw" &
recorder=$!
sleep 0.5
# SDL's thread that watches the server for devices asks about the sink on every change the
# server tells of (a stream made or ended) and never lets go of libpulse's record of the
# question, about 90 bytes each time: a sanitizer build would report them at the exit.
printf 'leak:libpulse.so\n' >"$work/leaks.supp"
export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/leaks.supp"
status=0
SDL_AUDIODRIVER=pulseaudio timeout 60 "$check" play "$work/times" || status=$?
if [ "$status" = 124 ]; then echo "FAIL: the program did not end"; exit 1; fi
sleep 1
kill "$recorder"; wait "$recorder" 2>/dev/null; recorder=""
"$check" compare "$work/recorded.raw" "$work/times" || status=1
exit "$status"
