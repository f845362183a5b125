# Sourced: a private sound server that speaks PulseAudio's protocol, with a null sink named
# recorded at 44.1 kHz, with its own runtime folder and configuration, nothing of the system's,
# never exiting while idle. Where PipeWire serves the sound (pipewire and pipewire-pulse
# installed) it is a PipeWire with its session manager (wireplumber) and its PulseAudio server
# (pipewire-pulse), else a PulseAudio; PELLORA_SOUND_SERVER=pipewire or pulseaudio chooses, as
# it does in scripts/setup.sh. The server's name in pulse_server, the commands it needs in
# pulse_tools. With pulse_log_underruns=1 set before pulse_start, the server's log
# (DIR/server.log) tells, with times, of every stream that ran dry: PulseAudio's debug lines with
# the time since its start, pipewire-pulse's with the monotonic clock's (SoundServerCheck.cpp
# reads them).

pulse_server=${PELLORA_SOUND_SERVER:-}
if [ -z "$pulse_server" ]; then
  pulse_server=pulseaudio
  command -v pipewire >/dev/null && command -v pipewire-pulse >/dev/null && pulse_server=pipewire
fi
if [ "$pulse_server" = pipewire ]; then
  pulse_tools="pipewire wireplumber pipewire-pulse parecord pactl"
else
  pulse_tools="pulseaudio parecord pactl"
fi
pulse_pid="" pulse_graph_pids=() pulse_log_underruns=${pulse_log_underruns:-}

# DIR: its folders and configuration under DIR, and the environment that points libpulse there.
pulse_prepare() {
  mkdir -p "$1/runtime/pulse" "$1/home" "$1/config/pipewire/pipewire.conf.d" \
    "$1/config/wireplumber/main.lua.d" "$1/config/wireplumber/bluetooth.lua.d"
  chmod 700 "$1/runtime" "$1/runtime/pulse"
  cat >"$1/server.pa" <<CONF
load-module module-null-sink sink_name=recorded rate=44100 format=s16le channels=2
load-module module-native-protocol-unix auth-anonymous=1 socket=$1/runtime/pulse/native
set-default-sink recorded
CONF
  # PipeWire: the graph runs at the sink's rate, so that nothing is resampled on the way.
  echo 'context.properties = { default.clock.rate = 44100 default.clock.allowed-rates = [ 44100 ] }' \
    >"$1/config/pipewire/pipewire.conf.d/rate.conf"
  # wireplumber as a desktop runs it, less what needs a session bus or takes the machine's own
  # sound cards, cameras and Bluetooth devices (this file stands for the system's of that name).
  cat >"$1/config/wireplumber/main.lua.d/90-enable-all.lua" <<'CONF'
load_module("metadata")
default_access.properties["enable-flatpak-portal"] = false
default_access.enable()
device_defaults.enable()
stream_defaults.enable()
load_script("intended-roles.lua")
load_script("suspend-node.lua")
CONF
  : >"$1/config/wireplumber/bluetooth.lua.d/90-enable-all.lua"
  pulse_dir=$1
  export HOME=$1/home XDG_RUNTIME_DIR=$1/runtime XDG_CONFIG_HOME=$1/config
  export XDG_STATE_HOME=$1/home/state PULSE_RUNTIME_PATH=$1/runtime/pulse
  export PULSE_STATE_PATH=$1/home PULSE_SERVER=unix:$1/runtime/pulse/native
  unset WAYLAND_DISPLAY DBUS_SESSION_BUS_ADDRESS
}

# Starts it: its PulseAudio server's process in pulse_pid (PipeWire's graph and session manager,
# started the first time, stay when that one is stopped), the logs in DIR/*.log; false when it
# does not answer with the sink within 20 seconds (five for the default sink after that).
pulse_start() {
  if [ "$pulse_server" = pipewire ]; then
    if [ ${#pulse_graph_pids[@]} -eq 0 ]; then
      pipewire >>"$pulse_dir/pipewire.log" 2>&1 &
      pulse_graph_pids+=($!)
      for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
      wireplumber >>"$pulse_dir/wireplumber.log" 2>&1 &
      pulse_graph_pids+=($!)
    fi
    if [ -n "$pulse_log_underruns" ]; then
      PIPEWIRE_DEBUG=2,mod.protocol-pulse:4,mod.client-node:4 PIPEWIRE_LOG_TIMESTAMP=1 \
        pipewire-pulse >>"$pulse_dir/server.log" 2>&1 &
    else
      pipewire-pulse >>"$pulse_dir/server.log" 2>&1 &
    fi
    pulse_pid=$!
  else
    pulseaudio -n -F "$pulse_dir/server.pa" --daemonize=no --exit-idle-time=-1 --use-pid-file=no \
      --system=false --log-target=stderr ${pulse_log_underruns:+--log-level=debug --log-time=1} \
      >>"$pulse_dir/server.log" 2>&1 &
    pulse_pid=$!
  fi
  for _ in $(seq 200); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  if [ "$pulse_server" = pipewire ]; then
    pactl load-module module-null-sink sink_name=recorded rate=44100 format=s16le channels=2 \
      >/dev/null 2>&1 || return 1
    # The default sink is the session manager's to set: it takes a moment to see the new sink.
    for _ in $(seq 50); do
      pactl set-default-sink recorded 2>/dev/null &&
        [ "$(pactl get-default-sink 2>/dev/null)" = recorded ] && return 0
      sleep 0.1
    done
    return 1
  fi
  pactl info >/dev/null 2>&1
}

# Stops the PulseAudio server (as `pulseaudio -k` does) and waits for its end.
pulse_stop() {
  [ -n "$pulse_pid" ] || return 0
  kill "$pulse_pid" 2>/dev/null
  wait "$pulse_pid" 2>/dev/null
  pulse_pid=""
}

# [SIGNAL]: stops everything it started, the last started first, with SIGNAL (TERM by default);
# the next pulse_start starts it all again.
pulse_end() {
  local i signal=${1:-TERM}
  [ -n "$pulse_pid" ] && kill "-$signal" "$pulse_pid" 2>/dev/null && wait "$pulse_pid" 2>/dev/null
  pulse_pid=""
  for ((i = ${#pulse_graph_pids[@]} - 1; i >= 0; --i)); do
    kill "-$signal" "${pulse_graph_pids[i]}" 2>/dev/null && wait "${pulse_graph_pids[i]}" 2>/dev/null
  done
  pulse_graph_pids=()
}

# For a check of its own: skipped (exit 77) where a command of pulse_tools is missing; a scratch
# folder in work, prepared for the server; at the exit, the player and the recorder (their
# process ids in player and recorder) are stopped, then all the server started, and the folder
# goes.
pulse_check_begin() {
  local tool
  for tool in $pulse_tools; do
    command -v "$tool" >/dev/null || { echo "no $tool: skipped"; exit 77; }
  done
  work=$(mktemp -d)
  recorder="" player=""
  trap pulse_check_end EXIT
  pulse_prepare "$work"
  unset DISPLAY
}
pulse_check_end() {
  [ -n "$player" ] && kill "$player" 2>/dev/null && wait "$player" 2>/dev/null
  pulse_stop_recording
  pulse_end
  rm -rf "$work"
}

# FILE: records the sink's monitor into FILE, raw 16-bit stereo at 44.1 kHz; the recorder's
# process in recorder.
pulse_record() {
  parecord --device=recorded.monitor --raw --format=s16le --rate=44100 --channels=2 \
    --latency-msec=10 "$1" &
  recorder=$!
}
pulse_stop_recording() {
  [ -n "${recorder:-}" ] && kill "$recorder" 2>/dev/null && wait "$recorder" 2>/dev/null
  recorder=""
}

# LIBRARY...: the sound libraries' own leaks, which LeakSanitizer is not to report at the end of
# the program checked (the list in work).
pulse_suppress_leaks() {
  printf 'leak:%s\n' "$@" >"$work/leaks.supp"
  export LSAN_OPTIONS="${LSAN_OPTIONS:+$LSAN_OPTIONS:}suppressions=$work/leaks.supp"
}
