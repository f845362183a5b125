#!/usr/bin/env bash
# What data files shaped to cost the most for their bytes, or put where a file should be
# without being one, do to the real game under a private Xvfb (1024 x 768). Each case is a run
# folder that links the build's data but for the files it replaces, and the game is run in it
# under /usr/bin/time -v:
#   shipped           the build's own files, the base the others start from
#   scans-jp5         clp/jp5.clp one 800 x 600 picture, arithmetic-coded, a scan for each
#                     component, then 6,500 scans of its first component with no coded data
#                     (ten bytes each; the decoder decodes each over the whole picture): 65 KB
#   scans-jp-all      the same file as jp0 to jp9
#   scans-clp-all     clp0 to clp6 each a ball of two such pictures of 800 x 300
#   waves-long        every wav/ file a silent 200 MB wave (16-bit stereo at 44.1 kHz, 19
#                     minutes), longer than the mixer holds
#   top-ten-name      a saved state whose scores table holds one record of the first game under
#                     a name of 1 MiB; the top ten is opened on the game screen
#   cfg-fifo          pellra.cfg a FIFO that nobody writes; cfg-missing no pellra.cfg at all
#   dat-fifo          pellra.dat a FIFO that nobody writes
#   clip-fifo         clp/jp5.clp a FIFO that nobody writes
#   thin-jp5          clp/jp5.clp 58 pictures 1 x 8192 of 32 scans (three coded, one a
#                     component, then 29 empty ones of the first), black and white by turns from
#                     one MCU row to the next, arithmetic-coded, the first component sampled
#                     4 x 2: ten blocks an MCU of 32 x 16 pixels, 80 samples decoded for each
#                     declared pixel and scan, within every bound on declared pixels (72 KB)
#   thin-all          the same file as every clip file of clp/
#   restarts-jp-all   jp0 to jp9 each three such pictures with a restart marker after every MCU
#   animations-16mb   clp/jp5.clp one 1 x 1 picture and 4,000,000 empty animations: 16 MB
#   record-256mib     clp/jp5.clp one 8 x 8 JPEG record of 256 MiB of data that does not
#                     decipher (the file is sparse)
# For each: peak resident memory and CPU seconds (user + system, every thread) of the run,
# which goes on until its start-up work is done (four seconds in a row each under 10 % of a
# core; at most 60 s) and is then killed; whether the 800 x 600 game screen came up, or else a
# message box in the game's window ("box") or in one of its own ("box*"); for
# top-ten-name the CPU seconds from the click on the top ten button until the game is quiet
# again. Then each case is run once more and sent SIGTERM 3 s after its start: how long after
# the signal it ended (or "no end" within 20 s, then killed) and how (its exit code).
#   scripts/measure/file-shapes.sh [BUILD [CASE...]]
# BUILD (default build-release) is configured as a Release build when it is new and the game,
# its data, the probe and the sealing tool are built in it first (PELLORA_NO_BUILD=1 uses them
# as they are). PELLORA_PIN=CPUS runs the game on those processors (taskset's list). Needs Xvfb,
# GNU time, python3, the X test extension's headers and a C and a C++ compiler.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release}
shift || true
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(shipped scans-jp5 scans-jp-all scans-clp-all waves-long top-ten-name cfg-fifo cfg-missing
  dat-fifo clip-fifo thin-jp5 thin-all restarts-jp-all animations-16mb record-256mib)
. "$here/common.sh"
build_release "$build" pellora pellora_data pellora_clips pellora_xprobe pellora_seal
build=$(realpath "$build")
game=$build/run/pellora probe=$build/tests/smoke/pellora_xprobe seal=$build/tools/seal/pellora-seal
work=$(mktemp -d)
xvfb_pid="" time_pid="" game_pid="" probe_pid=""
cleanup() {
  [ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null
  [ -n "$game_pid" ] && kill -9 "$game_pid" 2>/dev/null
  [ -n "$xvfb_pid" ] && kill "$xvfb_pid" 2>/dev/null
  rm -rf "$work"
}
trap cleanup EXIT
pin=()
[ -n "${PELLORA_PIN:-}" ] && pin=(taskset -c "$PELLORA_PIN")

# The clip writer of this tree, so that a build of older sources is measured with the same files.
c++ -std=c++20 -O2 -I"$root" -I"$build/storage/generated" -o "$work/clip-shapes" "$here/clip-shapes.cpp" \
  "$root/tools/clipwriter/ClipWriter.cpp" "$build/storage/libpellora_storage.a" -ljpeg
cc -O2 -o "$work/xinput" "$here/xinput.c" $(pkg-config --cflags --libs x11 xtst)
shapes=$work/shapes
mkdir "$shapes"
"$work/clip-shapes" picture "$shapes/scans-800.clp" 800 600 scans 6500
"$work/clip-shapes" ball "$shapes/scans-ball.clp" 800 300 scans 6500
"$work/clip-shapes" thin "$shapes/thin.clp" 58
"$work/clip-shapes" thin "$shapes/restarts.clp" 3 1
"$work/clip-shapes" animations "$shapes/animations.clp" 4000000
python3 - "$shapes/record.clp" <<'EOF'
import struct, sys
stored = 256 << 20
head = b"zeltrack clp" + struct.pack("<4i", 1, 0, 0, 0) + struct.pack("<5i", 8, 8, 10, stored, stored)
with open(sys.argv[1], "wb") as f:
    f.write(head)
    f.truncate(len(head) + stored)  # zeros, as a hole the file system fills
EOF
python3 - "$shapes/long.wav" "$work/name.txt" <<'EOF'
import struct, sys
size = 200 * 1000 * 1000
rate, channels, bits = 44100, 2, 16
data = size - 44
header = b"RIFF" + struct.pack("<I", size - 8) + b"WAVEfmt " + struct.pack(
    "<IHHIIHH", 16, 1, channels, rate, rate * channels * bits // 8, channels * bits // 8, bits
) + b"data" + struct.pack("<I", data)
with open(sys.argv[1], "wb") as f:
    f.write(header)
    f.truncate(size)  # silence, as a hole the file system fills with zeros
name = "N" * (1 << 20)
table = "17-12-126\\t" + name + "\\t0\\t12345\\n"
open(sys.argv[2], "w").write(
    "Game = {\n\tOptions = {\n\t\tAutosave=0\n\t\tGameKind=0\n\t\tGameSpeed=3\n\t\tLevel=0\n"
    "\t\tNewGameNeeded=0\n\t\tPaused=0\n\t\tPlayerName=\"\"\n\t\tScore=0\n\t\tSound=1\n\t}\n"
    "\tScores = {\n\t\tTable=\"" + table + "\"\n\t}\n}\n")
EOF
"$seal" seal state "$work/name.txt" "$shapes/name.dat" >/dev/null

# CASE: a run folder of the build's data with the case's files in place of its own.
prepare() {
  local run=$work/run-$1 file="" names=()
  rm -rf "$run"
  mkdir -p "$run/clp" "$run/wav"
  for f in "$build/run/clp/"*; do ln -s "$f" "$run/clp/"; done
  for f in "$build/run/wav/"*; do ln -s "$f" "$run/wav/"; done
  ln -s "$build/run/pellra.cfg" "$run/pellra.cfg"
  case $1 in
    shipped) ;;
    scans-jp5) file=scans-800 names=(jp5) ;;
    scans-jp-all) file=scans-800 names=(jp0 jp1 jp2 jp3 jp4 jp5 jp6 jp7 jp8 jp9) ;;
    scans-clp-all) file=scans-ball names=(clp0 clp1 clp2 clp3 clp4 clp5 clp6) ;;
    waves-long) for f in "$run/wav/"*; do rm "$f"; ln -s "$shapes/long.wav" "$f"; done ;;
    top-ten-name) cp "$shapes/name.dat" "$run/pellra.dat" ;;
    cfg-fifo) rm "$run/pellra.cfg"; mkfifo "$run/pellra.cfg" ;;
    cfg-missing) rm "$run/pellra.cfg" ;;
    dat-fifo) mkfifo "$run/pellra.dat" ;;
    clip-fifo) rm "$run/clp/jp5.clp"; mkfifo "$run/clp/jp5.clp" ;;
    thin-jp5) file=thin names=(jp5) ;;
    thin-all) file=thin; for f in "$run/clp/"*.clp; do names+=("$(basename "$f" .clp)"); done ;;
    restarts-jp-all) file=restarts names=(jp0 jp1 jp2 jp3 jp4 jp5 jp6 jp7 jp8 jp9) ;;
    animations-16mb) file=animations names=(jp5) ;;
    record-256mib) file=record names=(jp5) ;;
    *) echo "unknown case $1" >&2; exit 2 ;;
  esac
  for name in "${names[@]}"; do
    rm "$run/clp/$name.clp"
    ln -s "$shapes/$file.clp" "$run/clp/$name.clp"
  done
  echo "$run"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }
hz=$(getconf CLK_TCK)

# RUN: starts the game in RUN under time (time_pid) and finds the game itself (game_pid).
launch() {
  (cd "$1" && exec "${pin[@]}" /usr/bin/time -v -o "$1/time" "$game") >"$1/log" 2>&1 &
  time_pid=$!
  game_pid=""
  for _ in $(seq 50); do game_pid=$(pgrep -P "$time_pid" || true); [ -n "$game_pid" ] && break; sleep 0.1; done
}

# SECONDS: waits while the game runs until it has used less than 10 % of a core in each of
# SECONDS seconds in a row, at most 60 s.
wait_quiet() {
  local last now quiet=0 start
  start=$(date +%s)
  last=$(cpu_ticks "$game_pid")
  while kill -0 "$game_pid" 2>/dev/null && [ $(( $(date +%s) - start )) -lt 60 ] && [ $quiet -lt "$1" ]; do
    sleep 1
    now=$(cpu_ticks "$game_pid")
    if [ $(( (now - last) * 10 )) -lt "$hz" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
  done
}

# Ends the game by force and waits for time to write its report.
finish() {
  [ -n "$probe_pid" ] && { kill "$probe_pid" 2>/dev/null; wait "$probe_pid" 2>/dev/null || true; }
  probe_pid=""
  kill -KILL "$game_pid" 2>/dev/null || true
  wait "$time_pid" 2>/dev/null || true
  game_pid="" time_pid=""
}

ended_as() {
  awk '/Command terminated by signal/ {print "signal " $NF; found = 1}
       /Exit status/ && !found {print "exit " $NF}' "$1"
}

printf '%-14s %10s %9s %7s %6s %10s  %s\n' case "peak MiB" "CPU s" screen "+CPU s" "SIGTERM" "ended"
for name in "${cases[@]}"; do
  # A display of its own each time: a message box left open by a killed game spoils the next.
  start_xvfb "$work"
  export SDL_AUDIODRIVER=dummy
  run=$(prepare "$name")
  launch "$run"
  screen=no opened="-"
  if "$probe" Pellora picture 800 600 30000 keep >/dev/null 2>&1; then screen=yes; fi
  wait_quiet 4
  if [ "$screen" = no ]; then
    if "$probe" Pellora boxshows 500 >/dev/null 2>&1; then screen="box"
    elif "$probe" Pellora dialog 500 >/dev/null 2>&1; then screen="box*"; fi
  fi
  if [ "$name" = top-ten-name ] && [ "$screen" = yes ]; then
    before=$(cpu_ticks "$game_pid")
    "$work/xinput" click $((112 + 733)) $((84 + 517))
    wait_quiet 2
    opened=$(awk -v a="$before" -v b="$(cpu_ticks "$game_pid")" -v hz="$hz" \
      'BEGIN {printf "%.2f", (b - a) / hz}')
  fi
  finish
  read -r peak cpu < <(awk -F ': ' '/User time/ {user = $2} /System time/ {sys = $2}
    /Maximum resident/ {rss = $2} END {printf "%.1f %.2f\n", rss / 1024, user + sys}' "$run/time")
  stop "$xvfb_pid"
  xvfb_pid=""

  # The same start once more, asked to end 3 s in.
  start_xvfb "$work"
  run=$(prepare "$name")
  launch "$run"
  sleep 3
  kill -TERM "$game_pid" 2>/dev/null || true
  sent=$(date +%s.%N) took="no end"
  for _ in $(seq 400); do kill -0 "$game_pid" 2>/dev/null || break; sleep 0.05; done
  if kill -0 "$game_pid" 2>/dev/null; then
    finish
    how="killed"
  else
    took=$(awk -v a="$sent" -v b="$(date +%s.%N)" 'BEGIN {printf "%.2f s", b - a}')
    wait "$time_pid" 2>/dev/null || true
    game_pid="" time_pid=""
    how=$(ended_as "$run/time")
  fi
  stop "$xvfb_pid"
  xvfb_pid=""
  printf '%-14s %10s %9s %7s %6s %10s  %s\n' "$name" "$peak" "$cpu" "$screen" "$opened" "$took" "$how"
done
