#!/usr/bin/env bash
# What the real game does with what a desktop does to its window on its own, on private
# desktops: each line one figure.
# - i3 on a 1280 x 1024 Xvfb: its own full screen (i3-msg fullscreen enable): the window's size,
#   whether it shows the game screen scaled as F4 scales it, whether a click where the scaled
#   Help button is drawn opens the help; F4, F3, F4: whether the second F4 brings full screen.
# - openbox on a 1024 x 768 Xvfb, and kwin (without compositing) on a 1280 x 1024 one: the full
#   screen another program asks for (wmctrl -b add,fullscreen): the window's size and whether it
#   shows the game screen scaled; then the window after wmctrl -b remove,fullscreen.
# - weston with Xwayland (a weston nested on an Xvfb, 1024 x 768 output): the window's place
#   on the X screen at the intro and after each F4 of F4 x 2 three times, after F4 at the intro
#   and back, and after a drag and F4 x 2; and where a window stands that asks to be moved.
#   scripts/measure/desktop-figures.sh GAME PROBE
# GAME is the game binary beside its data (build/run/pellora), PROBE the smoke tests' probe
# (build/tests/smoke/pellora_xprobe). Needs Xvfb, i3, openbox, wmctrl, weston and Xwayland
# (apt-get install i3-wm openbox wmctrl weston xwayland; kwin-x11 for kwin); a desktop whose tool is missing is
# left out.
set -u
game=$(realpath "$1") probe=$(realpath "$2")
work=$(mktemp -d)
pids=()
cleanup() {
  for ((i = ${#pids[@]} - 1; i >= 0; i--)); do kill "${pids[i]}" 2>/dev/null; sleep 0.3; done
  rm -rf "$work"
}
trap cleanup EXIT
export SDL_AUDIODRIVER=dummy
mkdir "$work/run"
for data in clp wav pellra.cfg; do ln -s "$(dirname "$game")/$data" "$work/run/$data"; done

# start_xvfb SIZE: a private Xvfb; DISPLAY names it.
start_xvfb() {
  rm -f "$work/display"
  exec 3>"$work/display"
  Xvfb -displayfd 3 -screen 0 "$1x24" -nolisten tcp -noreset >/dev/null 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  exec 3>&-
  export DISPLAY=":$(head -n1 "$work/display")"
}
start_game() {
  rm -f "$work/run/pellra.dat"
  (cd "$work/run" && exec "$game") >"$work/game.log" 2>&1 &
  game_pid=$!
  pids+=($game_pid)
}
stop_game() { kill "$game_pid" 2>/dev/null; wait "$game_pid" 2>/dev/null; }
p() { "$probe" Pellora "$@" >/dev/null 2>&1; }
yesno() { if "$@"; then echo yes; else echo no; fi; }
size() { xwininfo -name Pellora 2>/dev/null | awk '/Width:/{w=$2} /Height:/{h=$2} END{print w "x" h}'; }
place() { xwininfo -name Pellora 2>/dev/null | awk '/Absolute upper-left X:/{x=$4} /Absolute upper-left Y:/{y=$4} END{print x "," y}'; }

if command -v i3 >/dev/null && command -v i3-msg >/dev/null; then
  start_xvfb 1280x1024
  printf '# i3 config file (v4)\nfont pango:DejaVu Sans Mono 8\nfocus_follows_mouse no\n' >"$work/i3.conf"
  HOME="$work" i3 -c "$work/i3.conf" >/dev/null 2>&1 &
  pids+=($!)
  p - wm 10000
  start_game
  p picture 400 400 30000 keep && p click 200 200 && p picture 800 600 30000 keep
  p snap "$work/close.txt" 752 8 44 40 5000
  p click 688 28 && p snap "$work/help.txt" 300 32 200 40 5000 && p key Escape
  sleep 0.5
  i3-msg -q '[title="^Pellora$"] fullscreen enable'
  sleep 1.5
  echo "i3 full screen by the window manager: window $(size), game screen scaled as F4: $(yesno p scaled "$work/close.txt" 752 8 1280 1024 3000)"
  p click 1100 76
  echo "i3 full screen by the window manager: a click on the scaled Help opens the help: $(yesno p scaled "$work/help.txt" 300 32 1280 1024 3000)"
  p key Escape
  i3-msg -q '[title="^Pellora$"] fullscreen disable'
  sleep 1
  p key F4 && p picture 1280 1024 5000 keep
  p key F3 && sleep 1.5
  echo "i3 F4, F3: window $(size)"
  p key F4
  echo "i3 F4, F3, F4: the second F4 brings full screen within 3 s: $(yesno p scaled "$work/close.txt" 752 8 1280 1024 3000)"
  stop_game
fi

# requested_full_screen NAME WIDTH HEIGHT WM...: the full screen another program asks for under
# the window manager WM, on a WIDTH x HEIGHT Xvfb.
requested_full_screen() {
  local name=$1 width=$2 height=$3
  shift 3
  start_xvfb "${width}x$height"
  HOME="$work" "$@" >/dev/null 2>&1 &
  pids+=($!)
  p - wm 10000
  # kwin names itself some seconds before it manages windows.
  for _ in $(seq 100); do wmctrl -l >/dev/null 2>&1 && break; sleep 0.2; done
  start_game
  p picture 400 400 30000 keep && p click 200 200 && p picture 800 600 30000 keep
  p snap "$work/close.txt" 752 8 44 40 5000
  wmctrl -r Pellora -b add,fullscreen
  sleep 1.5
  echo "$name wmctrl add,fullscreen: window $(size) at $(place), game screen scaled as F4: $(yesno p scaled "$work/close.txt" 752 8 "$width" "$height" 3000)"
  wmctrl -r Pellora -b remove,fullscreen
  sleep 1.5
  echo "$name wmctrl remove,fullscreen: window $(size) at $(place)"
  stop_game
}
if command -v wmctrl >/dev/null; then
  command -v openbox >/dev/null && requested_full_screen openbox 1024 768 openbox --sm-disable
  command -v kwin_x11 >/dev/null && KWIN_COMPOSE=N requested_full_screen kwin 1280 1024 kwin_x11
fi

if command -v weston >/dev/null && command -v Xwayland >/dev/null; then
  start_xvfb 1280x1024
  mkdir -m 700 "$work/xdg"
  socket="pellora-figures-$$"
  XDG_RUNTIME_DIR="$work/xdg" weston --backend=x11-backend.so --use-pixman --xwayland --width=1024 \
    --height=768 --socket="$socket" --idle-time=0 --no-config >"$work/weston.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do grep -q "xserver listening on display" "$work/weston.log" && break; sleep 0.1; done
  export DISPLAY=$(grep -o -E "xserver listening on display :[0-9]+" "$work/weston.log" | grep -o -E ":[0-9]+$" | head -1)
  export XDG_RUNTIME_DIR="$work/xdg"
  f4() { p key F4; sleep 1.5; }
  start_game
  p picture 400 400 30000 keep
  echo "weston Xwayland: the intro asks for 312,184 and stands at $(place)"
  line="weston Xwayland, F4 at the intro: from $(place)"
  f4; f4
  p picture 800 600 10000 keep
  echo "$line, after F4 x 2 at $(place)"
  line="weston Xwayland, F4 x 2 three times: from $(place)"
  for _ in 1 2 3; do f4; f4; line="$line -> $(place)"; done
  echo "$line"
  stop_game
  start_game
  p picture 400 400 30000 keep && p click 200 200 && p picture 800 600 30000 keep
  sleep 1
  before=$(place)
  echo "weston Xwayland: the game screen asks for 112,84 and stands at $before"
  p drag 100 5 110 55 3000
  line="weston Xwayland, a drag from $before: to $(place)"
  f4; f4
  echo "$line, after F4 x 2 at $(place)"
  stop_game
fi
