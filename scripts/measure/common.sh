# What the measuring scripts share; sourced, with root set to the tree.

# BUILD TARGET...: configures BUILD as a Release build when it is new and builds the targets in
# it, unless PELLORA_NO_BUILD=1 says to use them as they are.
build_release() {
  local build=$1
  shift
  [ "${PELLORA_NO_BUILD:-0}" = 1 ] && return
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j 4 --target "$@" >/dev/null
}

# PID: ends the program, at once if it does not end within two seconds (the game answers a polite
# end by asking whether to leave; nobody answers it here).
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# WORK: starts a private Xvfb of 1024 x 768 (its display chosen by the server; its pid in
# xvfb_pid, for the caller to stop) and points DISPLAY at it.
start_xvfb() {
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  exec 3>&-
  export DISPLAY=":$(head -n1 "$1/display")"
}

# Makes the scratch folder $work and, at the script's end, kills the program under measure (its
# pid in pid) and the private Xvfb (xvfb_pid) and removes the folder.
begin_work() {
  work=$(mktemp -d)
  xvfb_pid="" pid=""
  trap end_work EXIT
}
end_work() {
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}

# DIR: how the program run under /usr/bin/time -v -o DIR/time ended ("exit N", "signal N"), and
# its peak resident memory in MB.
ended_as() {
  awk '/Command terminated by signal/ {print "signal " $NF; found = 1}
       /Exit status/ && !found {print "exit " $NF}' "$1/time"
}
peak_mb() {
  awk -F': ' '/Maximum resident set size/ {printf "%.1f", $2 / 1024}' "$1/time" 2>/dev/null
}
