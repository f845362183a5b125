# What the smoke scripts share, sourced with the game's path in $game: a folder of their own
# ($work) that goes with everything they started when they end, a private Xvfb on a display
# number nobody holds, and a run folder that sees the build's data but keeps its own state.
# A script that starts a window manager or compositor keeps its process in $wm_pid.
work=$(mktemp -d)
xvfb_pid="" game_pid="" wm_pid=""
# Ends a process, by force when it has not gone after 3 s.
stop() {
  kill "$1" 2>/dev/null || return 0
  for _ in $(seq 30); do kill -0 "$1" 2>/dev/null || return 0; sleep 0.1; done
  kill -9 "$1" 2>/dev/null
}
cleanup() {
  [ -n "$game_pid" ] && stop "$game_pid"
  [ -n "$wm_pid" ] && stop "$wm_pid"
  [ -n "$xvfb_pid" ] && stop "$xvfb_pid"
  rm -rf "$work"
}
trap cleanup EXIT

# start_xvfb [WIDTHxHEIGHT]: Xvfb reports the display it took through -displayfd.
start_xvfb() {
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "${1:-1024x768}x24" -nolisten tcp -noreset >"$work/xvfb.log" 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  exec 3>&-
  local display
  display=$(head -n1 "$work/display")
  [ -n "$display" ] || { echo "Xvfb did not start"; cat "$work/xvfb.log"; exit 1; }
  export DISPLAY=":$display"
}

# start_weston PROBE: a weston nested on the Xvfb (its x11 backend, software rendering), 1024 x
# 768, with a private runtime folder ($work/xdg) and socket ($socket); its output window is titled
# $output. weston's x11 backend learns where the pointer stands only when it enters the output
# window, and before the output's first frame it learns it wrong (at 0, 0 whatever the place);
# every later motion then moves it only by its difference. So the Xvfb must be larger than the
# output, and once weston has drawn, the probe moves the pointer out of the window and back in.
# False, and says what it waited for, when any of that did not come.
start_weston() {
  mkdir -p -m 700 "$work/xdg"
  socket="pellora-$$"
  output="Weston Compositor - screen0"
  XDG_RUNTIME_DIR="$work/xdg" weston --backend=x11-backend.so --use-pixman --width=1024 \
    --height=768 --socket="$socket" --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
  wm_pid=$!
  local _
  for _ in $(seq 100); do [ -S "$work/xdg/$socket" ] && break; sleep 0.1; done
  [ -S "$work/xdg/$socket" ] || { echo "weston's socket did not come within 10 s"; return 1; }
  # Its first frame: the shell's background and panel, more than the one colour of a new window.
  "$1" "$output" picture 1024 768 30000 keep >/dev/null ||
    { echo "weston's output window did not show a frame within 30 s"; return 1; }
  "$1" "$output" enter 512 384 || { echo "the pointer could not be put into weston's output"; return 1; }
}

# shown_full_screen yes|no: waits until the window manager shows the game's window full screen
# (yes) or not (no), as _NET_WM_STATE says; false when that did not come within 10 s.
shown_full_screen() {
  local state _
  for _ in $(seq 100); do
    state=$(xprop -name Pellora _NET_WM_STATE 2>/dev/null)
    case "$1:$state" in yes:*_NET_WM_STATE_FULLSCREEN*) return 0 ;; no:*FULLSCREEN*) ;; no:*) return 0 ;; esac
    sleep 0.1
  done
  return 1
}

export SDL_AUDIODRIVER=dummy
# In a sanitizer build the session-bus library that SDL loads and unloads again leaves
# blocks behind that no suppression can name, so leak checking is off for the game's process;
# every other sanitizer report still fails the test, and the headless tests check our leaks.
export ASAN_OPTIONS="${ASAN_OPTIONS:+$ASAN_OPTIONS:}detect_leaks=0"

# The game writes its saved state to the folder it runs in.
mkdir "$work/run"
for data in clp wav pellra.cfg; do ln -s "$(dirname "$game")/$data" "$work/run/$data"; done

# snap_close_button: the close button's corner as the game screen draws it, from the game on
# the Xvfb (a click on the intro hands over at once), saved to $work/close.txt for a script to
# look for where another desktop shows the game; that game ends again and its state goes. Needs
# $probe and a fail function; fails with what did not come.
snap_close_button() {
  (cd "$work/run" && exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  "$probe" Pellora picture 400 400 30000 keep && "$probe" Pellora click 200 200 &&
    "$probe" Pellora picture 800 600 30000 keep || fail "the game did not come up on X11"
  "$probe" Pellora snap "$work/close.txt" 752 8 44 40 5000 || fail "could not read the window"
  stop "$game_pid"
  game_pid=""
  rm -f "$work/run/pellra.dat"
}
