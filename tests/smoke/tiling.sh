#!/usr/bin/env bash
# Runs the real game under i3 on a private 1280 x 1024 Xvfb: a tiling window manager, which
# never minimises and floats the fixed-size window. F4 while the intro shows, then F4 again:
# the game screen must come back windowed, centred on the desktop at (240, 212). A drag by the
# top edge, carried out by i3, must move the window by the pointer's travel (judged once i3 has
# taken the drag, also when i3 is stopped for a while at the press), and full screen and back
# must give the window back where the drag left it. i3's own full screen must be the
# game's: scaled as F4 scales it, a click on the scaled Help button opening the help, F4 ending
# it; i3 ending it must leave the game windowed, and so must F3 in full screen. F3, which i3
# leaves undone, must leave the picture changing as the game plays on. Without a browser, the
# message box that gives the address shows in the game's window: after a click on the game's
# score strip, which i3 answers by raising the window, the box must still show there 1.5 s
# later and its button must answer it, and the game goes on; shown again, Return answers it;
# shown a third time, a terminate request must end the game within 3 s with exit code 0 and a
# saved state that opens. Started again and tiled alone by i3, then F4 twice: the picture and
# the clicks must be scaled to the tile, the first click on Help opening it by its drawn place;
# floated again, the window must come back at 800 x 600, whole on the screen, Help working; the
# same tiled beside another window (half the screen). Every wait is bounded.
# Exit 77 (skipped) when Xvfb or i3 is not installed.
set -u
game=$1 probe=$2 seal=$3
command -v Xvfb >/dev/null || { echo "Xvfb not installed"; exit 77; }
command -v i3 >/dev/null || { echo "i3 not installed"; exit 77; }

source "$(dirname "$0")/common.sh"
fail() { echo "$1"; echo "--- game output"; cat "$work/game.log"; echo "--- i3"; tail -20 "$work/wm.log"; exit 1; }

start_xvfb 1280x1024
# i3's own full-screen switch for the game's window.
i3_full() { i3-msg -q "[title=\"^Pellora\$\"] fullscreen $1" || fail "i3 did not take the full-screen $1"; }

printf '# i3 config file (v4)\nfont pango:DejaVu Sans Mono 8\nfocus_follows_mouse no\n' >"$work/i3.conf"
HOME="$work" i3 -c "$work/i3.conf" >"$work/wm.log" 2>&1 &
wm_pid=$!
"$probe" - wm 10000 || fail "i3 did not start"

mkdir "$work/nobrowser"
# Nothing on the way to look for a browser in: opening the home page must fail.
(cd "$work/run" && PATH="$work/nobrowser" exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!

"$probe" Pellora picture 400 400 30000 keep || fail "no intro"
"$probe" Pellora key F4 || fail "could not type F4"
"$probe" Pellora picture 1280 1024 10000 keep || fail "F4 at the intro did not bring full screen"
"$probe" Pellora key F4 || fail "could not type F4"
"$probe" Pellora picture 800 600 10000 keep || fail "F4 again did not bring the game screen back windowed"
"$probe" Pellora at 240 212 5000 || fail "the game screen did not come back centred on the desktop"

"$probe" Pellora drag 100 5 100 50 3000 || fail "the window did not follow the drag"
# A window manager slow to take the drag (i3 stopped for 1.5 s from just before the press): the
# drag is judged once i3 has taken it, and a drag back by the steps leaves the window in place.
(sleep 0.1; kill -STOP "$wm_pid"; sleep 1.5; kill -CONT "$wm_pid") &
"$probe" Pellora drag 100 5 -4 0 3000 || fail "the window did not follow a drag that i3 took late"
wait $!
# Full screen and back gives the window back where i3 left it after the drag.
"$probe" Pellora key F4 || fail "could not type F4"
"$probe" Pellora picture 1280 1024 10000 keep || fail "F4 on the game screen did not bring full screen"
"$probe" Pellora key F4 || fail "could not type F4"
"$probe" Pellora picture 800 600 10000 keep || fail "F4 again did not bring the game screen back windowed"
"$probe" Pellora at 344 262 5000 || fail "the window did not come back where the drag left it"

# i3's own full screen is the game's: the picture scaled with bars as F4 scales it, a click
# where the scaled Help button is drawn opens the help, F4 leaves it; ended by i3, the game
# follows too, so that the next F4 enters full screen at once.
"$probe" Pellora snap "$work/close.txt" 752 8 44 40 5000 || fail "could not read the window"
"$probe" Pellora click 688 28 || fail "could not click"
"$probe" Pellora snap "$work/help.txt" 300 32 200 40 5000 || fail "the Help button did not open the help"
"$probe" Pellora key Escape || fail "could not type Escape"
i3_full enable
"$probe" Pellora scaled "$work/close.txt" 752 8 1280 1024 10000 || fail "i3's full screen does not show the game screen scaled"
# 1280 x 1024 shows the picture 1.6 times as large, 32 rows down: (688, 28) is drawn at (1100, 76).
"$probe" Pellora click 1100 76 || fail "could not click"
"$probe" Pellora scaled "$work/help.txt" 300 32 1280 1024 10000 || fail "a click on the scaled Help button did not open the help"
"$probe" Pellora key Escape || fail "could not type Escape"
"$probe" Pellora key F4 || fail "could not type F4"
"$probe" Pellora picture 800 600 10000 keep || fail "F4 did not end i3's full screen"
"$probe" Pellora at 344 262 5000 || fail "F4 after i3's full screen did not give the window back where it stood"
i3_full enable
"$probe" Pellora scaled "$work/close.txt" 752 8 1280 1024 10000 || fail "i3's full screen a second time does not show the game screen scaled"
i3_full disable
"$probe" Pellora picture 800 600 10000 keep || fail "i3 did not end its full screen"
"$probe" Pellora key F4 || fail "could not type F4"
"$probe" Pellora scaled "$work/close.txt" 752 8 1280 1024 5000 || fail "after i3 ended its full screen, the first F4 did not bring full screen"
# F3 in full screen: SDL lets full screen go before it asks for the minimise, which i3 leaves
# undone; the game counts itself windowed as it is shown, and the first F4 brings full screen.
"$probe" Pellora key F3 || fail "could not type F3"
"$probe" Pellora picture 800 600 10000 keep || fail "F3 in full screen did not leave the window windowed under i3"
"$probe" Pellora key F4 || fail "could not type F4"
"$probe" Pellora scaled "$work/close.txt" 752 8 1280 1024 5000 || fail "after F3 in full screen the first F4 did not bring full screen"
"$probe" Pellora key F4 || fail "could not type F4"
"$probe" Pellora picture 800 600 10000 keep || fail "F4 did not leave full screen after F3"

"$probe" Pellora key F3 || fail "could not type F3"
# The field of the first game, whose balls grow as it plays.
"$probe" Pellora changes 136 10 522 530 5000 || fail "after F3, which i3 leaves undone, the picture froze"

# The home page button, with no browser to start.
home_page_box() {
  "$probe" Pellora click 733 457 || fail "could not click"
  found=$("$probe" Pellora boxshows 10000) || fail "$1: no message box showed in the game window"
  read -r _ button_x button_y <<<"$found"
}
home_page_box "the first box"
# The score strip: i3 raised the window above a box of its own at this click.
"$probe" Pellora click 300 570 || fail "could not click"
sleep 1.5
again=$("$probe" Pellora boxshows 1000) || fail "1.5 s after a click on the game the box no longer showed"
[ "$again" = "$found" ] || fail "the box moved after a click on the game: $found, then $again"
"$probe" Pellora click "$button_x" "$button_y" || fail "could not click"
"$probe" Pellora boxgone 3000 || fail "a click on the box's button did not answer it"
"$probe" Pellora changes 136 10 522 530 5000 || fail "the game did not go on after the box"

home_page_box "the second box"
"$probe" Pellora key Return || fail "could not type Return"
"$probe" Pellora boxgone 3000 || fail "Return did not answer the box"

home_page_box "the third box"
rm -f "$work/run/pellra.dat"
kill -TERM "$game_pid"
for _ in $(seq 30); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 3 s of the terminate request under the box"
wait "$game_pid"; code=$?
game_pid=""
echo "exit code $code"
[ "$code" -eq 0 ] || fail "the terminate request must end the game with 0"
"$seal" open state "$work/run/pellra.dat" - >/dev/null || fail "the state saved at the terminate request does not open"

# Tiled alone, the window takes the whole screen, and full screen gives it the same size:
# after F4 twice i3 keeps the tile whatever size the window asks for, and the picture and the
# clicks must stay scaled to the tile, a click on the scaled Help button opening the help.
wm_full() { shown_full_screen "$1" || fail "i3 did not show the window $2 within 10 s"; }
# A new start, whose game screen is tiled.
(cd "$work/run" && PATH="$work/nobrowser" exec "$game") >"$work/game.log" 2>&1 &
game_pid=$!
"$probe" Pellora picture 400 400 30000 keep || fail "no intro at the second start"
"$probe" Pellora picture 800 600 30000 keep || fail "no game screen at the second start"
# tile_and_switch WIDTH WHICH: tiles the window, whose tile is WIDTH x 1024, then F4 twice.
tile_and_switch() {
  i3-msg -q '[title="^Pellora$"] floating disable' || fail "i3 did not tile the window"
  "$probe" Pellora scaled "$work/close.txt" 752 8 "$1" 1024 10000 || fail "the window tiled $2 does not show the game screen scaled"
  "$probe" Pellora key F4 || fail "could not type F4"
  wm_full yes "full screen after F4 in the tile $2"
  "$probe" Pellora key F4 || fail "could not type F4"
  wm_full no "back in its tile $2 after F4 again"
}
tile_and_switch 1280 alone
# The first click after the switch lands where the button is drawn, whenever i3 answers.
"$probe" Pellora click 1100 76 || fail "could not click"
"$probe" Pellora scaled "$work/help.txt" 300 32 1280 1024 5000 ||
  fail "after F4 twice in the tile the first click on the scaled Help button did not open the help"
"$probe" Pellora key Escape || fail "could not type Escape"

# Floated again, the window comes back at its own size whole on the screen, and Help works:
# the tile's size never became the size the window asks the window manager for.
whole_at_800x600() {  # $1: what led there
  "$probe" Pellora picture 800 600 10000 keep || fail "$1: the window is not 800 x 600 ($(size_hints))"
  local geometry
  geometry=$(xwininfo -name Pellora | awk '/Absolute upper-left X/ {x=$NF} /Absolute upper-left Y/ {y=$NF}
    /Width:/ {w=$NF} /Height:/ {h=$NF} END {print x, y, w, h}')
  read -r gx gy gw gh <<<"$geometry"
  echo "$1: the window stands at ($gx, $gy), $gw x $gh"
  [ "$gx" -ge 0 ] && [ "$gy" -ge 0 ] && [ $((gx + gw)) -le 1280 ] && [ $((gy + gh)) -le 1024 ] ||
    fail "$1: the window is not whole on the screen"
  "$probe" Pellora click 688 28 || fail "could not click"
  "$probe" Pellora scaled "$work/help.txt" 300 32 800 600 5000 || fail "$1: a click on Help did not open the help"
  "$probe" Pellora key Escape || fail "could not type Escape"
}
size_hints() { xprop -name Pellora WM_NORMAL_HINTS | tr '\n' ' '; }
i3-msg -q '[title="^Pellora$"] floating enable' || fail "i3 did not float the window"
whole_at_800x600 "floated again after F4 twice in the tile"
# The same beside another window, whose tile is half the screen wide.
xev -name neighbour >/dev/null 2>&1 &
neighbour_pid=$!
trap 'kill "$neighbour_pid" 2>/dev/null; cleanup' EXIT
for _ in $(seq 100); do xwininfo -name neighbour 2>/dev/null | grep -q IsViewable && break; sleep 0.1; done
xwininfo -name neighbour 2>/dev/null | grep -q IsViewable || fail "the other window did not show within 10 s"
tile_and_switch 640 "beside another"
"$probe" Pellora scaled "$work/close.txt" 752 8 640 1024 10000 || fail "back in the half tile the game screen is not scaled to it"
i3-msg -q '[title="^Pellora$"] floating enable' || fail "i3 did not float the window"
whole_at_800x600 "floated again after F4 twice in the half tile"
