#!/usr/bin/env bash
# What clip files shaped to be as costly as their bytes allow cost the real game at start-up:
# peak resident memory and CPU seconds (user + system, every thread) from /usr/bin/time -v, the
# game run under a private Xvfb until its start-up work is done (eight seconds in a row, longer
# than the intro lasts, each with less than 10 % of a core used), then killed. Each case
# replaces some files of clp/ by ones that clip-shapes.cpp writes: flat pictures arithmetic-coded
# at full colour resolution, a scan for each component, brought to one byte per 1024 pixels: the
# 8192-pixel ones by padding after their end marker, the 800-pixel ones (as large as a file's
# JPEG pictures may now be) by comments that the decoder reads, to 65 KB a file. jp* is one
# picture in each file named, clp* a ball of two; raw2048 a ball of two raw 2048 x 2048 pictures
# (25 MB). "game screen" says whether the 800 x 600 game screen came up (a file that is refused
# ends the start with a message instead).
#   scripts/measure/clip-costs.sh [BUILD [CASE...]]
# BUILD (default build-release) is configured as a Release build when it is new and the game,
# its data and the probe are built in it first (PELLORA_NO_BUILD=1 uses them as they are).
# CASE names (default all): shipped, jp0-8192, jp-all-8192, jp0-800, jp-all-800, clp0-8192,
# clp-all-8192, clp0-800, clp-all-800, clp0-raw2048, clp-all-raw2048. Needs Xvfb, GNU time and a
# C++ compiler.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release}
shift || true
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(shipped jp0-8192 jp-all-8192 jp0-800 jp-all-800 clp0-8192 clp-all-8192 clp0-800 clp-all-800 clp0-raw2048 clp-all-raw2048)
if [ "${PELLORA_NO_BUILD:-0}" != 1 ]; then
  [ -f "$build/CMakeCache.txt" ] || cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release >/dev/null
  cmake --build "$build" -j "${JOBS:-3}" --target pellora pellora_data pellora_clips pellora_xprobe >/dev/null
fi
build=$(realpath "$build")
game=$build/run/pellora probe=$build/tests/smoke/pellora_xprobe
# A private Xvfb and a folder of our own ($work), both gone with what we started when we end.
source "$root/tests/smoke/common.sh"
time_pid="" probe_pid=""
trap '[ -n "$probe_pid" ] && kill "$probe_pid" 2>/dev/null; cleanup' EXIT

# The clip writer of this tree, so that a build of older sources is measured with the same files.
c++ -std=c++20 -O2 -I"$root" -I"$build/storage/generated" -o "$work/clip-shapes" "$here/clip-shapes.cpp" \
  "$root/tools/clipwriter/ClipWriter.cpp" "$build/storage/libpellora_storage.a" -ljpeg
shapes=$work/shapes
mkdir "$shapes"
"$work/clip-shapes" picture "$shapes/picture-8192.clp" 8192 8192 after
"$work/clip-shapes" picture "$shapes/picture-800.clp" 800 600 comment 65536
"$work/clip-shapes" ball "$shapes/ball-8192.clp" 8192 4096 after
"$work/clip-shapes" ball "$shapes/ball-800.clp" 800 300 comment 32768
"$work/clip-shapes" rawball "$shapes/rawball-2048.clp" 2048 2048

# CASE: a run folder whose clp/ links every shipped file but the ones the case replaces.
prepare() {
  local run=$work/run-$1 file="" names=()
  rm -rf "$run"
  mkdir -p "$run/clp"
  ln -s "$build/run/wav" "$run/wav"
  ln -s "$build/run/pellra.cfg" "$run/pellra.cfg"
  for f in "$build/run/clp/"*; do ln -s "$f" "$run/clp/$(basename "$f")"; done
  case $1 in
    shipped) ;;
    jp0-8192) file=picture-8192 names=(jp0) ;;
    jp-all-8192) file=picture-8192 names=(jp0 jp1 jp2 jp3 jp4 jp5 jp6 jp7 jp8 jp9) ;;
    jp0-800) file=picture-800 names=(jp0) ;;
    jp-all-800) file=picture-800 names=(jp0 jp1 jp2 jp3 jp4 jp5 jp6 jp7 jp8 jp9) ;;
    clp0-8192) file=ball-8192 names=(clp0) ;;
    clp-all-8192) file=ball-8192 names=(clp0 clp1 clp2 clp3 clp4 clp5 clp6) ;;
    clp0-800) file=ball-800 names=(clp0) ;;
    clp-all-800) file=ball-800 names=(clp0 clp1 clp2 clp3 clp4 clp5 clp6) ;;
    clp0-raw2048) file=rawball-2048 names=(clp0) ;;
    clp-all-raw2048) file=rawball-2048 names=(clp0 clp1 clp2 clp3 clp4 clp5 clp6) ;;
    *) echo "unknown case $1" >&2; exit 2 ;;
  esac
  for name in "${names[@]}"; do
    rm "$run/clp/$name.clp"
    cp "$shapes/$file.clp" "$run/clp/$name.clp"
  done
  echo "$run"
}

cpu_ticks() { awk '{print $14 + $15}' "/proc/$1/stat" 2>/dev/null || echo 0; }

printf '%-16s %9s %10s %9s  %s\n' case "bytes" "peak MiB" "CPU s" "game screen"
for name in "${cases[@]}"; do
  run=$(prepare "$name")
  # A display of its own each time: a message box left open by a killed game spoils the next.
  start_xvfb
  size="-"
  [ "$name" = shipped ] || size=$(stat -L -c %s "$run/clp/"$(case $name in jp*) echo jp0;; *) echo clp0;; esac)".clp")
  (cd "$run" && exec /usr/bin/time -v -o "$work/time.txt" "$game") >"$work/log" 2>&1 &
  time_pid=$!
  for _ in $(seq 50); do game_pid=$(pgrep -P "$time_pid" || true); [ -n "$game_pid" ] && break; sleep 0.1; done
  "$probe" Pellora picture 800 600 600000 keep >/dev/null 2>&1 &
  probe_pid=$!
  hz=$(getconf CLK_TCK)
  start=$(date +%s)
  last=$(cpu_ticks "$game_pid") quiet=0
  while kill -0 "$game_pid" 2>/dev/null && [ $(( $(date +%s) - start )) -lt 600 ] && [ $quiet -lt 8 ]; do
    sleep 1
    now=$(cpu_ticks "$game_pid")
    if [ $(( (now - last) * 10 )) -lt "$hz" ]; then quiet=$((quiet + 1)); else quiet=0; fi
    last=$now
  done
  screen=no
  if ! kill -0 "$probe_pid" 2>/dev/null; then wait "$probe_pid" && screen=yes; else kill "$probe_pid" 2>/dev/null; fi
  wait "$probe_pid" 2>/dev/null || true
  probe_pid=""
  kill -KILL "$game_pid" 2>/dev/null || true
  wait "$time_pid" 2>/dev/null || true
  game_pid=""
  stop "$xvfb_pid"
  xvfb_pid=""
  awk -v name="$name" -v size="$size" -v screen="$screen" -F ': ' '
    /User time/ {user = $2} /System time/ {sys = $2} /Maximum resident/ {rss = $2}
    END {printf "%-16s %9s %10.1f %9.2f  %s\n", name, size, rss / 1024, user + sys, screen}' "$work/time.txt"
done
