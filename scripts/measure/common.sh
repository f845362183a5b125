# Sourced by the measuring scripts.

# PID: ends the program, at once if it does not end within two seconds (the game answers a polite
# end by asking whether to leave; nobody answers it here).
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 20); do kill -0 "$1" 2>/dev/null || break; sleep 0.1; done
  kill -9 "$1" 2>/dev/null || true
  wait "$1" 2>/dev/null || true
}

# WORK: a private Xvfb of 1024 x 768 (its display chosen by the server) in xvfb_pid and DISPLAY.
start_xvfb() {
  exec 3>"$1/display"
  Xvfb -displayfd 3 -screen 0 1024x768x24 -nolisten tcp -noreset >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$1/display" ] && break; sleep 0.1; done
  exec 3>&-
  export DISPLAY=":$(head -n1 "$1/display")"
}
