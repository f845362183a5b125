#!/usr/bin/env bash
# The game as a native Wayland client of KDE's compositor (kwin_wayland nested on a private
# Xvfb, 1024 x 768), two figures:
# - kwin's own full screen (set through kwin's scripting, as Meta+F or the window menu sets it),
#   then F4: whether kwin still shows the game full screen after the first F4 and the second;
# - paused (Escape) and hidden by F3, which kwin carries out without telling the client: the
#   share of a core the game used over 10 s from 2 s after F3 on.
#   scripts/measure/kwin-wayland.sh GAME PROBE
# GAME is the game binary beside its data (build/run/pellora), PROBE the smoke tests' probe.
# Needs Xvfb, kwin-wayland and dbus-run-session. kwin_wayland is run from a copy, which drops
# the file capability it is installed with, which a container may not grant.
set -u
game=$(realpath "$1") probe=$(realpath "$2")
source "$(dirname "$0")/../../tests/smoke/common.sh"
start_xvfb 1280x1024
mkdir -p -m 700 "$work/xdg"
cp "$(command -v kwin_wayland)" "$work/kwin_wayland"
export XDG_RUNTIME_DIR="$work/xdg" game probe work
output="KDE Wayland Compositor (kwin-wl) - Press right control key to grab input"
export output
dbus-run-session -- bash -c '
  "$work/kwin_wayland" --x11-display "$DISPLAY" --width 1024 --height 768 --socket kwin-wl \
    --no-lockscreen --no-global-shortcuts >"$work/wm.log" 2>&1 &
  kwin=$!
  for _ in $(seq 100); do [ -S "$XDG_RUNTIME_DIR/kwin-wl" ] && break; sleep 0.1; done
  (cd "$work/run" && SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY=kwin-wl exec "$game") >"$work/game.log" 2>&1 &
  pid=$!
  # Runs a line of kwin script; what it prints goes to the log.
  script() {
    echo "$1" >"$work/s$2.js"
    local id
    id=$(dbus-send --session --print-reply --dest=org.kde.KWin /Scripting \
      org.kde.kwin.Scripting.loadScript string:"$work/s$2.js" | awk "/int32/ {print \$2}")
    dbus-send --session --print-reply --dest=org.kde.KWin "/$id" org.kde.kwin.Script.run >/dev/null
  }
  state() {
    script "print(\"full screen $1: \" + workspace.activeClient.fullScreen);" "$1"
    sleep 0.5
    grep -a -o "full screen $1: [a-z]*" "$work/wm.log" | tail -n1
  }
  sleep 10   # the intro hands over after six seconds
  script "workspace.activeClient.fullScreen = true;" on
  sleep 2
  state "after kwin set it"
  "$probe" "$output" key F4 >/dev/null; sleep 2
  state "after the first F4"
  "$probe" "$output" key F4 >/dev/null; sleep 2
  state "after the second F4"
  "$probe" "$output" key F4 >/dev/null; sleep 2
  "$probe" "$output" key Escape >/dev/null; sleep 1
  "$probe" "$output" key F3 >/dev/null; sleep 2
  t0=$(awk "{print \$14 + \$15}" /proc/$pid/stat); n0=$(date +%s%N)
  sleep 10
  t1=$(awk "{print \$14 + \$15}" /proc/$pid/stat); n1=$(date +%s%N)
  awk -v t=$((t1 - t0)) -v hz=$(getconf CLK_TCK) -v ns=$((n1 - n0)) \
    "BEGIN { printf \"paused and hidden: %.2f %% of a core\n\", 100 * t / hz / (ns / 1e9) }"
  kill $pid $kwin 2>/dev/null
'
