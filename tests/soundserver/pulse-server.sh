# Sourced: a private PulseAudio server with a null sink named recorded at 44.1 kHz, with its own
# runtime folder and configuration, nothing of the system's, never exiting while idle.

# DIR: its folders and configuration under DIR, and the environment that points libpulse there.
pulse_prepare() {
  mkdir -p "$1/runtime" "$1/home"
  chmod 700 "$1/runtime"
  cat >"$1/server.pa" <<CONF
load-module module-null-sink sink_name=recorded rate=44100 format=s16le channels=2
load-module module-native-protocol-unix auth-anonymous=1 socket=$1/runtime/native
set-default-sink recorded
CONF
  pulse_dir=$1
  export HOME=$1/home XDG_RUNTIME_DIR=$1/runtime PULSE_RUNTIME_PATH=$1/runtime
  export PULSE_STATE_PATH=$1/home PULSE_SERVER=unix:$1/runtime/native
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
}

# Starts it (its process in pulse_pid, its log in DIR/server.log); false when it does not answer
# within five seconds.
pulse_start() {
  pulseaudio -n -F "$pulse_dir/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
    --system=false --log-target=stderr >>"$pulse_dir/server.log" 2>&1 &
  pulse_pid=$!
  for _ in $(seq 50); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  pactl info >/dev/null 2>&1
}
