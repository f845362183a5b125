#!/usr/bin/env bash
# Measures the real game under a private Xvfb beside a reference program in the same run: the
# reference fills the whole 800 x 600 window and sends it through SDL's window surface every
# 30 ms, the cheapest whole redraw SDL offers, so the game's CPU reads as a ratio to it however
# busy the machine is. Prints start-up to the intro and to the game screen, then for each state
# the CPU (% of one core, the mean of one-second samples), its ratio to the reference, screen
# updates, audio pulls and wake-ups a second (voluntary context switches: of any thread, and of
# the main thread alone, whose loop it is) and resident memory: the intro once its picture is
# up, the game screen without input, the game-over dialog without and with the name box, Auto
# Mode in games 0, 2, 4 and 7, paused, the help dialog, the options dialog, the top ten, the
# message box of the home page button without a browser, and the
# window minimised by a window manager (openbox) with the game paused. Last, the same for a program that does nothing but sleep 30 ms at
# a time holding as much memory as the game with the help dialog open: the least a screen that
# changes nothing can cost on this machine, where waking a program costs more the more memory
# it holds.
#   scripts/measure/xvfb-figures.sh [BUILD [SECONDS]]
# BUILD (default build-release) is configured as a Release build when it is new and the game,
# its data, the probe and the sealing tool are built in it first (PELLORA_NO_BUILD=1 uses them
# as they are). SECONDS (default 10) is the length of each state's measurement.
# PELLORA_PIN=CPUS runs the game and the reference on those processors (taskset's list).
# PELLORA_DRAW is passed on. Needs Xvfb, the X test extension's headers and a C compiler.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release} seconds=${2:-10}
. "$here/common.sh"
build_release "$build" pellora pellora_data pellora_clips pellora_xprobe pellora_seal
. "$here/xvfb-common.sh"
xvfb_begin
use_build "$build"

# The reference is measured first and last; each state's ratio is to the mean of the two.
report() {
  awk -F '\t' '{ name[NR] = $1; cpu[NR] = $2; line[NR] = $0 } $1 == "reference" { ref += $2; refs++ }
    END {
      ref /= refs
      for (i = 1; i <= NR; ++i) {
        split(line[i], f, "\t")
        printf "%-26s CPU %5.3f %%  %5.2f x ref  presents %5.1f /s  audio pulls %5.1f /s  wakes %5.1f /s  loop wakes %5.1f /s  RSS %4.1f MB\n",
               f[1], f[2], f[2] / ref, f[3], f[4], f[6], f[7], f[5]
      }
    }' "$work/results"
}

start "$work/reference"
sleep 2
measure "reference"
finish

# The window sits centred on the 1024 x 768 screen; the pointer in it gives it the focus.
ox=112 oy=84
pointer_home() { "$work/xinput" move $((ox + 400)) $((oy + 580)); }

# The first start: the intro, then the game screen with nobody playing.
rm -f "$run/pellra.dat"
begin=$(ms)
start "$game"
"$probe" Pellora picture 400 400 30000 keep >/dev/null
intro=$(( $(ms) - begin )) intro_cpu=$(cpu_ms)
# A still screen is measured once the sound device has had its second of silence and closed:
# a thread that ends while a state is measured drops out of the sums.
sleep 1.2
measure "intro" 4
"$work/xinput" key space
"$probe" Pellora picture 800 600 30000 keep >/dev/null
echo "exec -> intro picture on screen: $intro ms ($intro_cpu ms of CPU)"
pointer_home
sleep 1
measure "game screen, no input"
finish

# STATE NAME: the game over that the saved state STATE comes to, measured as NAME.
game_over() {
  state "$1"
  start "$game"
  "$probe" Pellora picture 400 400 30000 keep >/dev/null
  "$work/xinput" key space
  "$probe" Pellora picture 800 600 30000 keep >/dev/null
  pointer_home
  # The ball clips are still being built behind the game screen for a while after it shows.
  sleep 8
  measure "$2"
  finish
}
game_over lost "game-over dialog"
game_over named "game over, name box"

# Minimised by a window manager, which only one that runs can do; the window goes where it
# places it, and has the focus it gives.
openbox --sm-disable >/dev/null 2>&1 &
wm_pid=$!
"$probe" - wm 30000
state 0
start "$game"
"$probe" Pellora picture 400 400 30000 keep >/dev/null
"$work/xinput" key space
"$probe" Pellora picture 800 600 30000 keep >/dev/null
sleep 1
"$work/xinput" key Escape   # paused
sleep 1
"$work/xinput" key F3
sleep 2
measure "minimised, paused"
finish
kill "$wm_pid" 2>/dev/null
wait "$wm_pid" 2>/dev/null || true

for kind in 0 2 4 7; do
  state "$kind"
  begin=$(ms)
  start "$game"
  "$probe" Pellora picture 400 400 30000 keep >/dev/null
  "$work/xinput" key space
  "$probe" Pellora picture 800 600 30000 keep >/dev/null
  [ "$kind" = 0 ] && echo "exec -> game screen (intro closed at once): $(( $(ms) - begin )) ms ($(cpu_ms) ms of CPU)"
  pointer_home
  sleep 1
  "$work/xinput" click $((ox + 685)) $((oy + 334))   # the Auto Mode box
  sleep 1
  measure "Auto Mode, game $kind"
  if [ "$kind" = 0 ]; then
    # A click on the box would start Auto Mode again as it is released: a key ends it, and
    # the next one pauses.
    pointer_home
    "$work/xinput" key Escape
    sleep 1
    "$work/xinput" key Escape
    sleep 1
    measure "paused"
    "$work/xinput" key Escape F1
    sleep 2
    measure "help dialog open"
    # Escape is each dialog's Cancel; a click on a button of the game screen opens the next.
    "$work/xinput" key Escape
    sleep 1
    "$work/xinput" click $((ox + 733)) $((oy + 402))   # Options
    sleep 2
    measure "options dialog"
    "$work/xinput" key Escape
    sleep 1
    "$work/xinput" click $((ox + 733)) $((oy + 517))   # Top ten
    sleep 2
    measure "top ten"
    # The home page button, which finds no browser: the message box that gives the address,
    # once the whole picture has gone again a few times after it came.
    "$work/xinput" key Escape
    sleep 1
    "$work/xinput" click $((ox + 733)) $((oy + 457))
    sleep 12
    measure "message box"
  fi
  finish
done

idle_mb=$(awk -F '\t' '$1 == "help dialog open" {printf "%d", $5 + 0.5}' "$work/results")
start "$work/reference" idle "${idle_mb:-44}"
sleep 2
measure "idle, ${idle_mb:-44} MB"
finish

start "$work/reference"
sleep 2
measure "reference"
finish
report
