#!/usr/bin/env bash
# Counts how often a still dialog wakes the game, under a private Xvfb, with or without a sound
# server: the game is started (sound on), taken to its game screen, the dialog is opened with
# its button and left alone; from SETTLE s on (default 10: the sound device has had its silence
# and is let go; on PulseAudio it may open again once or twice first), for SECONDS, the voluntary context switches of the main thread (whose loop it is) and of the
# whole program, a second, and the CPU of the whole program (% of one core).
#   scripts/measure/still-wakes.sh [BUILD [SECONDS [SERVER]]]
# BUILD (default build-release) as for xvfb-figures.sh; SECONDS defaults to 30. SERVER: dummy
# (SDL's dummy audio driver, the default), pulseaudio (a private PulseAudio with a null sink) or
# none (no server at all: SDL falls back to ALSA, which finds no card here). DIALOGS (default
# "options top-ten") chooses the dialogs. Needs Xvfb, the X test extension's headers and a C
# compiler.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release} seconds=${2:-30} server=${3:-dummy}
. "$here/common.sh"
begin_game_work "$build" "$server"

switches() { awk '/^voluntary_ctxt_switches/ {s += $2} END {print s + 0}' "$@" 2>/dev/null; }
cpu_us() { cat /proc/"$pid"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s / 1000}'; }

for dialog in ${DIALOGS:-options top-ten}; do
  escape_state 1 >"$work/state.txt"
  "$seal" seal state "$work/state.txt" "$run/pellra.dat" >/dev/null
  (cd "$run" && exec "$game") >"$work/log" 2>&1 &
  pid=$!
  "$probe" Pellora picture 400 400 30000 keep >/dev/null
  "$work/xinput" key space
  "$probe" Pellora picture 800 600 30000 keep >/dev/null
  case $dialog in
    options) "$work/xinput" click $((112 + 725)) $((84 + 400)) ;;
    top-ten) "$work/xinput" click $((112 + 725)) $((84 + 515)) ;;
  esac
  "$work/xinput" move 1000 740   # off the window: nothing under the pointer changes
  sleep "${SETTLE:-10}"
  l0=$(switches /proc/"$pid"/task/"$pid"/status) w0=$(switches /proc/"$pid"/task/*/status) c0=$(cpu_us)
  sleep "$seconds"
  l1=$(switches /proc/"$pid"/task/"$pid"/status) w1=$(switches /proc/"$pid"/task/*/status) c1=$(cpu_us)
  stop "$pid"
  pid=""
  awk -v d="$dialog" -v s="$seconds" -v server="$server" -v l=$((l1 - l0)) -v w=$((w1 - w0)) -v c=$((c1 - c0)) \
    'BEGIN { printf "%s dialog, still, audio %s, %d s: main thread wakes %.2f /s, whole program %.2f /s, CPU %.4f %%\n",
                    d, server, s, l / s, w / s, c * 100 / 1e6 / s }'
done
