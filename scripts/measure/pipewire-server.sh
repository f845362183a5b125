# Sourced: a private PipeWire (with WirePlumber, and pipewire-pulse for PulseAudio's clients)
# with a null sink named recorded, its graph at 48 kHz with a quantum of 1024, in a runtime
# folder and configuration of its own, nothing of the system's. WirePlumber needs a D-Bus
# session: the caller runs inside one of its own (dbus-run-session). It stands for a desktop's
# PipeWire as it comes (48 kHz, so the sound is resampled on its way), for the measuring
# scripts; the tests' private servers are tests/soundserver/pulse-server.sh's.

# DIR: its folders and configuration under DIR, and the environment that points clients there.
pipewire_prepare() {
  mkdir -p "$1/runtime" "$1/home" "$1/config/pipewire/pipewire.conf.d"
  chmod 700 "$1/runtime"
  cat >"$1/config/pipewire/pipewire.conf.d/sink.conf" <<CONF
context.properties = { default.clock.rate = 48000 default.clock.quantum = 1024 }
context.objects = [
  { factory = adapter
    args = {
      factory.name = support.null-audio-sink
      node.name = recorded
      node.description = recorded
      media.class = Audio/Sink
      audio.position = [ FL FR ]
      node.driver = true
      object.linger = true
    }
  }
]
CONF
  pipewire_dir=$1
  export HOME=$1/home XDG_RUNTIME_DIR=$1/runtime XDG_CONFIG_HOME=$1/config
  unset WAYLAND_DISPLAY PULSE_SERVER PULSE_RUNTIME_PATH
}

# Starts the three (their processes in pipewire_pids, their logs under DIR) and makes the sink
# the default; false when pipewire-pulse does not answer within ten seconds.
pipewire_start() {
  pipewire >>"$pipewire_dir/pipewire.log" 2>&1 &
  pipewire_pids=($!)
  for _ in $(seq 50); do [ -S "$XDG_RUNTIME_DIR/pipewire-0" ] && break; sleep 0.1; done
  wireplumber >>"$pipewire_dir/wireplumber.log" 2>&1 &
  pipewire_pids+=($!)
  pipewire-pulse >>"$pipewire_dir/pipewire-pulse.log" 2>&1 &
  pipewire_pids+=($!)
  for _ in $(seq 100); do pactl info >/dev/null 2>&1 && break; sleep 0.1; done
  for _ in $(seq 100); do pactl list short sinks 2>/dev/null | grep -q recorded && break; sleep 0.1; done
  pactl set-default-sink recorded 2>/dev/null
}

# SIGNAL: stops them, the last started first.
pipewire_stop() {
  local i
  for ((i = ${#pipewire_pids[@]} - 1; i >= 0; --i)); do
    kill "-$1" "${pipewire_pids[i]}" 2>/dev/null && wait "${pipewire_pids[i]}" 2>/dev/null
  done
  pipewire_pids=()
}
