#!/usr/bin/env bash
# Runs the real game as a native Wayland client of sway, nested on a private Xvfb (software
# rendering), the game's window floating on sway's 1024 x 768 output. sway's own full screen
# (swaymsg fullscreen enable) must be the game's: the first F4 after it must end it, and the
# next F4 bring it back. Tiled, the game must be scaled into its tile, and floated again draw
# into the 800 x 600 window sway gives it. sway refuses to run as root, so a root test runs it as nobody. Every
# wait is bounded. Exit 77 (skipped) when Xvfb, sway or jq is not installed.
set -u
game=$1 probe=$2
for tool in Xvfb sway swaymsg jq; do
  command -v "$tool" >/dev/null || { echo "$tool not installed"; exit 77; }
done

source "$(dirname "$0")/common.sh"
fail() { echo "$1"; echo "--- game output"; cat "$work/game.log"; echo "--- sway"; tail -20 "$work/wm.log"; exit 1; }

start_xvfb 1280x1024
snap_close_button

mkdir -m 700 "$work/xdg"
as=()
if [ "$(id -u)" -eq 0 ]; then
  chown 65534:65534 "$work/xdg"
  chmod 755 "$work"
  as=(setpriv --reuid=65534 --regid=65534 --clear-groups)
fi
printf 'default_border none\nfocus_follows_mouse no\nfor_window [app_id="pellora"] floating enable\n' \
  >"$work/sway.conf"
XDG_RUNTIME_DIR="$work/xdg" HOME="$work/xdg" WLR_BACKENDS=x11 WLR_RENDERER=pixman \
  WLR_X11_OUTPUTS=1 WLR_LIBINPUT_NO_DEVICES=1 "${as[@]}" sway -c "$work/sway.conf" >"$work/wm.log" 2>&1 &
wm_pid=$!
socket=""
for _ in $(seq 100); do
  socket=$(cd "$work/xdg" && ls 2>/dev/null | grep -E '^wayland-[0-9]+$' | head -n1)
  [ -n "$socket" ] && ls "$work/xdg"/sway-ipc.* >/dev/null 2>&1 && break
  sleep 0.1
done
[ -n "$socket" ] || fail "sway did not start"
export SWAYSOCK
SWAYSOCK=$(ls "$work/xdg"/sway-ipc.* | head -n1)
output="wlroots - X11-1"  # sway's output window on the X display

(cd "$work/run" && SDL_VIDEODRIVER=wayland WAYLAND_DISPLAY="$socket" XDG_RUNTIME_DIR="$work/xdg" \
  exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
"$probe" "$output" find "$work/close.txt" 30000 >/dev/null || fail "the game screen did not come up on sway"

# waits until sway shows the game full screen (1) or not (0)
full_screen() {
  for _ in $(seq 50); do
    mode=$(swaymsg -t get_tree | jq '.. | objects | select(.app_id? == "pellora") | .fullscreen_mode')
    [ "$mode" = "$1" ] && return 0
    sleep 0.1
  done
  return 1
}
swaymsg -q '[app_id="pellora"] fullscreen enable' || fail "sway did not take the full-screen request"
full_screen 1 || fail "sway did not show the game full screen"
"$probe" "$output" scaled "$work/close.txt" 752 8 1024 768 10000 || fail "sway's full screen does not show the game screen scaled"
"$probe" "$output" key F4 || fail "could not type F4"
full_screen 0 || fail "the first F4 after sway's own full screen did not end it"
"$probe" "$output" find "$work/close.txt" 10000 >/dev/null || fail "the game screen did not come back windowed"
"$probe" "$output" key F4 || fail "could not type F4"
full_screen 1 || fail "F4 again did not bring full screen back"
"$probe" "$output" key F4 || fail "could not type F4"
full_screen 0 || fail "F4 did not end the game's own full screen"
echo "sway's own full screen followed: F4 ended it at once"

# Tiled, as sway's shipped configuration has it, the game is scaled into its tile (the whole
# output); floated again, it draws into the 800 x 600 window sway gives it.
swaymsg -q '[app_id="pellora"] floating disable' || fail "sway did not tile the game"
"$probe" "$output" scaled "$work/close.txt" 752 8 1024 768 10000 || fail "the tiled game is not scaled into its tile"
swaymsg -q '[app_id="pellora"] floating enable' || fail "sway did not float the game"
"$probe" "$output" find "$work/close.txt" 10000 >/dev/null || fail "floated again, the game does not draw into its 800 x 600 window"
size=$(swaymsg -t get_tree | jq -c '.. | objects | select(.app_id? == "pellora") | [.rect.width, .rect.height]')
echo "floated again, sway gives the game $size"
[ "$size" = "[800,600]" ] || fail "floated again, the game's window is $size, not 800 x 600"
