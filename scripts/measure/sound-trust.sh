#!/usr/bin/env bash
# The figures of the bar 31-sound-trust: how the game sleeps, ends and plays whatever its sound
# server does, under a private Xvfb and a private PulseAudio with a null sink (pulse-server.sh),
# the game's audio opens, pulls and screen updates logged (present-count.c):
#  - the server frozen at an open: once the device has been let go after its second of silence,
#    the server is stopped (SIGSTOP) and a click asks for the device, on the game screen (the
#    current game's kind, which starts its game again) or on Options (a still dialog); then the
#    wake-ups a second over SECONDS (voluntary context switches of all threads, and of the main
#    thread alone) and the screen updates a second;
#  - the end with the server frozen so: RUNS times, Alt+F4 typed into the window 1 s after the
#    click, the time to the end of the process;
#  - sounds played late: the server frozen so, three more clicks 300 ms apart, the server let go
#    on (SIGCONT) 1 s after the last: the pulls that carried sound in the 2 s after the stream
#    came (every sound then is older than 1 s), and whether a click after that is heard;
#  - RUNS clicks, each after the device was let go: how many of the streams they opened were
#    closed within 0.8 s of the open, before their rest (taken for lost);
#  - a still dialog (Options) with a server and with none at all (no server's socket, SDL's
#    audio driver its own choice: it falls back to ALSA): wake-ups a second, and the threads.
#   scripts/measure/sound-trust.sh [BUILD [SECONDS [RUNS]]]
# BUILD (default build-release) as for sound-server.sh; SECONDS defaults to 10, RUNS to 5.
# PELLORA_BUSY=N runs N busy loops (yes) beside the game, the game and the loops pinned to
# processors 0 and 1. Needs Xvfb, the X test extension's headers, a C compiler and PulseAudio.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release} seconds=${2:-10} runs=${3:-5} busy=${PELLORA_BUSY:-0}
. "$here/common.sh"
build_release "$build" pellora pellora_data pellora_clips pellora_xprobe pellora_seal
build=$(realpath "$build")
game=$build/run/pellora probe=$build/tests/smoke/pellora_xprobe seal=$build/tools/seal/pellora-seal
work=$(mktemp -d)
xvfb_pid="" pid="" busy_pids=()
cleanup() {
  [ -n "$pulse_pid" ] && kill -CONT "$pulse_pid" 2>/dev/null
  [ -n "$pid" ] && kill -9 "$pid" 2>/dev/null
  for b in "${busy_pids[@]}"; do kill "$b" 2>/dev/null; done
  pulse_end
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
PELLORA_SOUND_SERVER=pulseaudio . "$root/tests/soundserver/pulse-server.sh"
trap cleanup EXIT
build_probes "$work"
pulse_prepare "$work/pulse"
start_xvfb "$work"
pin=()
if [ "$busy" -gt 0 ]; then
  pin=(taskset -c 0,1)
  for _ in $(seq "$busy"); do taskset -c 0,1 yes >/dev/null & busy_pids+=($!); done
fi
export PELLORA_PRESENT_COUNT="$work/counts" PELLORA_FRAME_LOG="$work/frames"
run=$work/run
run_folder "$build" "$run"
ox=112 oy=84
conditions="idle"
[ "$busy" -gt 0 ] && conditions="$busy busy loops beside it on processors 0 and 1"
echo "31-sound-trust, $(basename "$(dirname "$build")")/$(basename "$build"), $conditions"

# The game on its screen, from a saved state that starts Attack (the first kind, whose field
# stands still until it is played) with sound on; its process in pid, the pointer below the
# field.
start_game() {
  escape_state 1 | sed 's/GameKind=1/GameKind=0/' >"$work/state.txt"
  "$seal" seal state "$work/state.txt" "$run/pellra.dat" >/dev/null
  : >"$work/frames"
  rm -f "$PELLORA_PRESENT_COUNT"
  (cd "$run" && LD_PRELOAD="$work/present-count.so" exec "${pin[@]}" "$game") >"$work/log" 2>&1 &
  pid=$!
  "$probe" Pellora picture 400 400 30000 keep >/dev/null
  "$work/xinput" key space
  "$probe" Pellora picture 800 600 30000 keep >/dev/null
  "$work/xinput" move $((ox + 400)) $((oy + 580))
}
# Until the device, opened by the bank, has been let go (the log's last open or close is a
# close) and its close is over (SDL's thread of the device has ended), at most 10 s.
until_let_go() {
  for _ in $(seq 100); do
    [ "$(grep -E '^[oOc] ' "$work/frames" | tail -n1 | cut -c1)" = c ] &&
      ! cat /proc/"$pid"/task/*/comm 2>/dev/null | grep -q '^SDLAudioP' && return 0
    sleep 0.1
  done
  echo "the device was never let go" >&2
  return 1
}
opens_begun() { grep -c '^o ' "$work/frames" || true; }
# The click of the kind of game played (Attack, the first in the list): a sound, and nothing
# else that moves.
click_kind() {
  "$work/xinput" click $((ox + 68)) $((oy + 125))
  "$work/xinput" move $((ox + 400)) $((oy + 580))
}
click_options() {
  "$work/xinput" click $((ox + 733)) $((oy + 402))
  "$work/xinput" move $((ox + 400)) $((oy + 580))
}
# [CLICK]: a sound asks for the device while the server is frozen, by CLICK (click_kind by
# default): the open has begun when this returns.
freeze_and_click() {
  until_let_go
  sleep 0.2
  kill -STOP "$pulse_pid"
  local before
  before=$(opens_begun)
  "${1:-click_kind}"
  for _ in $(seq 100); do [ "$(opens_begun)" -gt "$before" ] && return 0; sleep 0.05; done
  echo "no open began after the click" >&2
  return 1
}
wakes() { cat /proc/"$pid"/task/*/status 2>/dev/null | awk '/^voluntary_ctxt_switches/ {s += $2} END {print s + 0}'; }
loop_wakes() { awk '/^voluntary_ctxt_switches/ {print $2}' /proc/"$pid"/task/"$pid"/status 2>/dev/null || echo 0; }
updates() { od -An -tu8 -j 0 -N 8 "$PELLORA_PRESENT_COUNT" 2>/dev/null | tr -d ' ' || echo 0; }
threads() { cat /proc/"$pid"/task/*/comm 2>/dev/null | sort | uniq -c | awk '{printf " %s", $2 ($1 > 1 ? "x" $1 : "")}'; }
# NAME: wake-ups and updates a second over SECONDS, and the threads.
measure() {
  local w0 l0 u0 w1 l1 u1
  w0=$(wakes) l0=$(loop_wakes) u0=$(updates)
  sleep "$seconds"
  w1=$(wakes) l1=$(loop_wakes) u1=$(updates)
  awk -v name="$1" -v s="$seconds" -v w=$((w1 - w0)) -v l=$((l1 - l0)) -v u=$((${u1:-0} - ${u0:-0})) \
    -v t="$(threads)" 'BEGIN { printf "%s: wake-ups %.1f /s (main thread %.1f /s), screen updates %.1f /s; threads:%s\n", name, w / s, l / s, u / s, t }'
}
end_game() { kill -9 "$pid" 2>/dev/null; wait "$pid" 2>/dev/null || true; pid=""; }

pulse_start || { echo "the private PulseAudio did not start"; exit 1; }
export SDL_AUDIODRIVER=pulseaudio

start_game
freeze_and_click
sleep 1
measure "server frozen at an open, game screen after the click, for $seconds s"
kill -CONT "$pulse_pid"
end_game

start_game
freeze_and_click click_options
sleep 1
measure "server frozen at an open, still dialog (Options), for $seconds s"
kill -CONT "$pulse_pid"
end_game

: >"$work/ends"
for _ in $(seq "$runs"); do
  start_game
  freeze_and_click
  sleep 1
  end_took_us "$work/xinput" chord Alt_L F4 >>"$work/ends"
  kill -CONT "$pulse_pid"
done
sort -n "$work/ends" | awk '{ t[NR] = $1 / 1000 } END {
  printf "Alt+F4 with the server frozen at an open, to the end of the process, %d runs: longest %d ms; all:", NR, t[NR]
  for (i = 1; i <= NR; ++i) printf " %d", t[i]; printf "\n" }'

start_game
freeze_and_click
for _ in 1 2 3; do sleep 0.3; click_kind; done
sleep 1
returned=$(wc -l <"$work/frames")
kill -CONT "$pulse_pid"
sleep 4
late=$(sed -n "$((returned + 1)),\$p" "$work/frames" | grep -c '^s ' || true)
[ -n "${PELLORA_TRUST_LOG:-}" ] && cp "$work/frames" "$PELLORA_TRUST_LOG"
heard_from=$(wc -l <"$work/frames")
click_kind
sleep 3
heard=$(sed -n "$((heard_from + 1)),\$p" "$work/frames" | grep -c '^s ' || true)
echo "sounds played late: 4 clicks while the server was frozen, the last 1 s before its return: $late pulls with sound in the 4 s after the return; a click after that: $heard pulls with sound"
end_game

start_game
for _ in $(seq "$runs"); do until_let_go; click_kind; sleep 0.1; done
until_let_go
awk '$1 == "O" { opened = $2 } $1 == "c" && opened { n++; if ($2 - opened < 800000) lost++; opened = 0 }
  END { printf "streams opened by a click after a rest (no reader at the sink), %d: %d closed within 0.8 s of the open (taken for lost; a rest comes 1 s after the sound)\n", n, lost }' "$work/frames"
end_game

start_game
until_let_go
click_options
# The click's sound opened the device: measured once it is let go again, as a thread that ends
# while a state is measured drops out of the sums.
sleep 1.5
until_let_go
sleep 1
measure "still dialog (Options), with a server"
end_game

pulse_end
unset SDL_AUDIODRIVER
export PULSE_SERVER=unix:$work/none
start_game
sleep 1
click_options
sleep 3
measure "still dialog (Options), no sound server"
end_game
