#!/usr/bin/env bash
# What the real program spends on saved states whose games' ball lists are long, under a private
# Xvfb: each state is sealed into pellra.dat of a run folder of its own and the program is started
# on it under /usr/bin/time -v. The intro hands over to the game screen by itself after 6 s; the
# CPU the program takes from PLAY seconds after the start to SECONDS is its share of a core while
# the game plays. Then SIGTERM, and the script prints for each run its peak resident memory, the
# CPU seconds of the whole run, that share, how long the end took after the signal and how it
# ended (with a box shown as the program ended, after a second SIGTERM under it), what it left (whether pellra.dat opens, holds the scores table and how many ball records,
# whether a pellra.dat.damaged was kept aside) and the first line the program wrote to stderr.
#   scripts/measure/state-lists.sh [BUILD [SECONDS]]
# BUILD (default build-release) is configured as a Release build when it is new and the game,
# its data and the sealing tool are built in it first (PELLORA_NO_BUILD=1 uses them as they are).
# SECONDS (default 18) is when the SIGTERM goes; PLAY (default 8) when the CPU share is first
# read. A run that has not ended 20 s after its signal is killed and reported as "did not end".
# BALLS (default 4096) is how many balls each list of the shaped states holds.
# PELLORA_STATES picks states by name (default all); PELLORA_PIN=CPUS runs the program on those
# processors (taskset's list). Needs Xvfb and python3.
#
# The states, all but attack-new with Autosave on, none paused:
#   shipped       Attack at its first level as the game saves it (the state seed of the fuzzer)
#   attack-new    Attack at its first level as a new game begins it, with its 340 balls, the
#                 most any game's round holds
#   attack-4096   Attack, 65 KB: 4,096 balls written as "ballK={x=X}"
#   five-lists    Impact, 1.3 MB: its five lists of 4,096 balls each, and a 1 MB value of a key
#                 no game reads
#   table-lists   Paratroopers, 15.5 MB: a scores table taking 14.6 MiB written back and the
#                 game's three lists of 4,096 balls written as "ballK={x=X}"
#   unwritable    the shipped state, replaced by a folder while the game plays, so that the save
#                 as the program ends fails
#   unwritable-link  the same with pellra.dat replaced by a link to a folder
#   long-900      Paratroopers, 900 balls over its three lists, every value of each as long as a
#                 field reads back ("-999999.500000")
#   heavy-cfg     Paratroopers at its first level as a new game begins it, on a parameter file
#                 whose first level asks for 4,096 balls born, 4,096 paratroopers of each burst
#                 and 4,096 splinters of each (all within the file's ranges)
# After each run the program is started once more on the pellra.dat it left, for PLAY seconds,
# then sent SIGTERM: "next start" says whether that start took it (or moved it aside as
# damaged).
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release} seconds=${2:-18} play=${PLAY:-8}
. "$here/common.sh"
build_release "$build" pellora pellora_data pellora_clips pellora_seal
build=$(realpath "$build")
game=$build/run/pellora seal=$build/tools/seal/pellora-seal
begin_work
pin=()
[ -n "${PELLORA_PIN:-}" ] && pin=(taskset -c "$PELLORA_PIN")

# NAME: the plain text of that state in $work/NAME.txt.
shape() {
  python3 - "$1" "$work/$1.txt" "$root/fuzz/corpus/state/kind0-level0" <<'EOF'
import os, sys
name, out, seed = sys.argv[1:4]
long = "-999999.500000"
balls = int(os.environ.get("BALLS", 4096))

def options(kind, table=""):
    return ("Game = {\n\tOptions = {\n\t\tAutosave=1\n\t\tGameKind=%d\n\t\tGameSpeed=3\n"
            "\t\tLevel=0\n\t\tNewGameNeeded=0\n\t\tPaused=0\n"
            "\t\tPlayerName=\"\"\n\t\tScore=0\n\t\tSound=1\n\t}\n"
            "\tScores = {\n\t\tTable=\"" + table + "\"\n\t}\n}\n") % kind

# A list of BALLS balls of one field each, across the field's width (it begins at x 135 and is
# 524 wide).
def short_list(list_name):
    return ("\t" + list_name + " = {\n" +
            "".join("ball%d={x=%d}\n" % (k, 140 + k * 7 % 510) for k in range(balls)) +
            "\t}\n")

def long_list(list_name, count):
    fields = ("x", "y", "z", "Vx", "Vy", "Vz", "diameter", "gspeed")
    values = "".join("%s=%s\n" % (f, long) for f in fields)
    return ("\t" + list_name + " = {\n" +
            "".join("ball%d = {\n%scolor=%d\n}\n" % (k, values, k % 6) for k in range(count)) +
            "\t}\n")

if name in ("shipped", "unwritable", "unwritable-link"):
    # The fuzzer's first byte picks the game; the text follows it.
    text = open(seed, "rb").read()[1:].decode()
elif name == "attack-new":
    text = options(0).replace("Autosave=1", "Autosave=0")
elif name == "attack-4096":
    # Ten minutes on the countdown, and the one colour of the balls.
    text = (options(0) + "cm = {\n" + short_list("balls") +
            "\tglobals = {\n\t\tcset=[0]\n\t\ttimeremaining=600000\n\t}\n}\n")
elif name == "five-lists":
    lists = "".join(short_list(n) for n in ("balls", "paratroopers", "guns", "bullets", "crazzyballs"))
    # A key no game reads, whose value pays for the entries in the text's budget.
    padding = "Padding=\"" + "p" * (1024 * 1024) + "\"\n"
    text = options(3) + padding + "pt = {\n" + lists + "}\n"
elif name == "table-lists":
    # Records of distinct 1,000-byte names, escaped as the program writes them: 14.6 MiB with the
    # quotes.
    line = "17-12-126\\tP%0999d\\t702\\t12345\\n"
    count = int(14.6 * 1024 * 1024 - 2) // len(line % 0)
    table = "".join(line % i for i in range(count))
    lists = "".join(short_list(n) for n in ("balls", "paratroopers", "guns"))
    text = options(4, table) + "ct = {\n" + lists + "}\n"
elif name == "long-900":
    lists = "".join(long_list(n, 300) for n in ("balls", "paratroopers", "guns"))
    text = options(4) + "ct = {\n" + lists + "}\n"
elif name == "heavy-cfg":
    text = options(4).replace("Autosave=1", "Autosave=0")
else:
    sys.exit("no such state: " + name)
open(out, "w", newline="").write(text)
EOF
}

start_xvfb "$work"
export SDL_AUDIODRIVER=dummy

# The run time the scheduler has counted for the program's threads, in microseconds.
cpu_us() { cat /proc/"$1"/task/*/schedstat 2>/dev/null | awk '{s += $1} END {printf "%d", s / 1000}'; }
ms() { echo $(( $(date +%s%N) / 1000000 )); }

# DIR: the run folder's pellra.cfg becomes the shipped one with its first level's Paratroopers
# asking for 4,096 balls born and 4,096 paratroopers of a burst, and 4,096 splinters a burst.
heavy_cfg() {
  rm "$1/pellra.cfg"
  "$seal" open config "$build/run/pellra.cfg" "$work/cfg.txt" >/dev/null
  python3 - "$work/cfg.txt" <<'EOF'
import re, sys
text = open(sys.argv[1]).read()
text = re.sub(r"(?m)^splintersnumber = .*$", "splintersnumber = 4096", text)
at = text.index("\tct = {")  # the first level's
end = text.index("}", at)
block = text[at:end]
for key in ("bornnumber", "ptnumbermin", "ptnumbermax"):
    block = re.sub(r"(?m)^(\t\t%s = ).*$" % key, r"\g<1>4096", block)
open(sys.argv[1], "w").write(text[:at] + block + text[end:])
EOF
  "$seal" seal config "$work/cfg.txt" "$1/pellra.cfg" >/dev/null
}

# NAME: runs the program on the state and prints a line.
run() {
  local name=$1 dir=$work/run-$1 ended=""
  rm -rf "$dir"
  run_folder "$build" "$dir"
  "$seal" seal state "$work/$name.txt" "$dir/pellra.dat" >/dev/null
  if [ "$name" = heavy-cfg ]; then heavy_cfg "$dir"; fi
  local bytes; bytes=$(stat -c %s "$dir/pellra.dat")
  (
    cd "$dir"
    exec /usr/bin/time -v -o "$dir/time" "${pin[@]}" "$game" >"$dir/log" 2>&1
  ) &
  pid=$!
  local child=""
  for _ in $(seq 50); do child=$(pgrep -P "$pid" || true); [ -n "$child" ] && break; sleep 0.1; done
  sleep "$play"
  local c0; c0=$(cpu_us "$child")
  sleep $(( seconds - play ))
  local c1; c1=$(cpu_us "$child")
  local share; share=$(awk -v a="$c0" -v b="$c1" -v s=$(( seconds - play )) 'BEGIN {printf "%.1f", (b - a) / 1e4 / s}')
  # Where the state is not the program's to write any more, the save at the end fails.
  if [ "$name" = unwritable ]; then
    rm "$dir/pellra.dat"
    mkdir -p "$dir/pellra.dat/taken"
  elif [ "$name" = unwritable-link ]; then
    rm "$dir/pellra.dat"
    mkdir -p "$dir/elsewhere/taken"
    ln -s elsewhere "$dir/pellra.dat"
  fi
  # The signal goes to the program, not to time, which waits for it. It closes the window; a
  # program still there 3 s later waits under a box shown after it (SDL's own, in a process of
  # its own), and gets a second signal, which is timed.
  local signalled; signalled=$(ms)
  kill -TERM "$child" 2>/dev/null || true
  for _ in $(seq 60); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  local box=""
  if kill -0 "$pid" 2>/dev/null; then
    box=$(pgrep -P "$child" || true)
    ended="box ${box:+shown }then "
    signalled=$(ms)
    kill -TERM "$child" 2>/dev/null || true
  fi
  for _ in $(seq 400); do kill -0 "$pid" 2>/dev/null || break; sleep 0.05; done
  local took=$(( $(ms) - signalled ))
  if kill -0 "$pid" 2>/dev/null; then
    kill -KILL "$child" 2>/dev/null || true
    wait "$pid" 2>/dev/null || true
    ended="${ended}did not end"
  else
    wait "$pid" 2>/dev/null || true
    ended="${ended}$(ended_as "$dir") after $took ms"
  fi
  # A box that outlived the program would stay on the screen; one that ended with it may be
  # left unreaped for a while (a zombie), which is gone all the same.
  sleep 0.5
  if [ -n "$box" ] && ps -o stat= -p "$box" 2>/dev/null | grep -qv Z; then
    ended="$ended, box left"
    kill -KILL $box 2>/dev/null || true
  fi
  pid=""
  local peak cpu
  peak=$(peak_mb "$dir")
  cpu=$(awk -F': ' '/User time/ {u = $2} /System time/ {s = $2} END {printf "%.2f", u + s}' "$dir/time" 2>/dev/null)
  local left="opens" kept="no"
  if [ -d "$dir/pellra.dat" ]; then
    left="not written"
  elif ! "$seal" open state "$dir/pellra.dat" "$dir/left.txt" >/dev/null 2>&1; then
    left="does not open"
  else
    grep -q "Table=" "$dir/left.txt" || left="opens, no scores"
    left="$left, $(grep -c '^[[:space:]]*ball[0-9]* = {' "$dir/left.txt" || true) balls"
  fi
  [ -e "$dir/pellra.dat.damaged" ] && kept="yes"
  local next="-"
  if [ "$kept" = no ] && [ -f "$dir/pellra.dat" ] && [ ! -L "$dir/pellra.dat" ]; then
    ( cd "$dir" && exec "$game" >/dev/null 2>&1 ) &
    local again=$!
    sleep "$play"
    kill -TERM "$again" 2>/dev/null || true
    for _ in $(seq 100); do kill -0 "$again" 2>/dev/null || break; sleep 0.05; done
    kill -KILL "$again" 2>/dev/null || true
    wait "$again" 2>/dev/null || true
    if [ -e "$dir/pellra.dat.damaged" ]; then next="moved aside"; else next="read"; fi
  fi
  local said; said=$(grep -v '^\s*$' "$dir/log" | head -n1 | cut -c1-60)
  printf "%-15s %9d B  peak %6s MB  CPU %6s s  playing %5s %%  %-36s  pellra.dat %-24s  .damaged %-3s  next start %-11s  stderr: %s\n" \
    "$name" "$bytes" "${peak:-?}" "${cpu:-?}" "$share" "$ended" "$left" "$kept" "$next" "${said:-none}"
  [ -n "${PELLORA_KEEP:-}" ] && cp -r "$dir" "$PELLORA_KEEP/"
  rm -rf "$dir"
}

states=${PELLORA_STATES:-shipped attack-new attack-4096 five-lists table-lists unwritable unwritable-link long-900 heavy-cfg}
for name in $states; do
  shape "$name"
  run "$name"
  rm -f "$work/$name.txt"
done
