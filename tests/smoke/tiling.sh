#!/usr/bin/env bash
# Runs the real game under i3 on a private 1280 x 1024 Xvfb: a tiling window manager, which
# never minimises and floats the fixed-size window. F4 while the intro shows, then F4 again:
# the game screen must come back windowed, centred on the desktop at (240, 212). A drag by the
# top edge, carried out by i3, must move the window by the pointer's travel, and full screen and
# back must give the window back where the drag left it. i3's own full screen must be the
# game's: scaled as F4 scales it, a click on the scaled Help button opening the help, F4 ending
# it; i3 ending it must leave the game windowed, and so must F3 in full screen. F3, which i3
# leaves undone, must leave the picture changing as the game plays on. Without a browser, the
# message box that gives the address must stay above the game window after a click on the game;
# closed, it lets the game go on, and a close request ends it with exit code 0. Every wait is
# bounded. Exit 77 (skipped) when Xvfb or i3 is not installed.
set -u
game=$1 probe=$2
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

# The home page button, then a click on the field beside the box.
"$probe" Pellora click 733 457 || fail "could not click"
"$probe" Pellora boxabove 300 300 10000 || fail "the message box went behind the game window"

"$probe" Pellora changes 136 10 522 530 5000 || fail "the game did not go on after the box"
"$probe" Pellora picture 800 600 10000 || fail "could not ask the game to close"
for _ in $(seq 100); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.1; done
kill -0 "$game_pid" 2>/dev/null && fail "the game did not end within 10 s of the close request"
wait "$game_pid"; code=$?
game_pid=""
echo "exit code $code"
[ "$code" -eq 0 ] || fail "the close request must end the game with 0"
