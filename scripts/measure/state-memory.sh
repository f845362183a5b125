#!/usr/bin/env bash
# What the real program spends on saved states shaped to cost it the most, under a private Xvfb:
# each state is sealed into pellra.dat of a run folder of its own, the program is started on it
# (under /usr/bin/time -v, and once more under `ulimit -v 900000`), sent SIGTERM after a while,
# and the script prints for each run its peak resident memory, how it ended, and what it left:
# whether pellra.dat still opens and holds the scores, and whether a pellra.dat.damaged was
# kept aside.
#   scripts/measure/state-memory.sh [BUILD [SECONDS]]
# BUILD (default build-release) is configured as a Release build when it is new and the game,
# its data and the sealing tool are built in it first (PELLORA_NO_BUILD=1 uses them as they are).
# SECONDS (default 12) is how long each run goes before its SIGTERM; a run that has not ended
# 20 seconds after it is killed and reported as "did not end". PELLORA_STATES picks states by
# name (default all). Needs Xvfb, python3 and a C++ compiler.
#
# The states, each of 16 MiB on disk unless named otherwise, all with whole options and scores:
#   store-short      blocks of short entries ("abc=1") under 27-byte block names, as many as the
#                    text reader took when it counted an entry as 64 bytes and its texts
#   store-paying     entries whose 52-byte values pay for their keys and nodes: the costliest
#                    store a reader that counts what the store spends keeps
#   scores-4-byte    a scores table of 4-byte records (three TABs and a line feed)
#   scores-long      15 MiB: a scores table, escaped as the program writes it, of records under
#                    distinct names of 1,000 bytes, each costing near its own length, as many as
#                    the table keeps when it counts what they cost and what they take written
#   scores-raw       the same records to the file's limit, their TABs and line feeds raw inside
#                    the quotes, which the writer escapes to two bytes each
#   name-escaped     11 MiB: a player name of "\W" over and over
#   name-plain       a player name of plain letters to the file's limit
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=${1:-$root/build-release} seconds=${2:-12}
. "$here/common.sh"
build_release "$build" pellora pellora_data pellora_clips pellora_seal
build=$(realpath "$build")
game=$build/run/pellora seal=$build/tools/seal/pellora-seal
begin_work

# The sealing tool refuses a text its reader refuses; these states are sealed whatever the
# reader of the build makes of them.
cat >"$work/seal.cpp" <<'EOF'
#include <fstream>
#include <iterator>
#include <string>
#include "storage/EncipheredFile.h"
#include "storage/StorageSettings.h"
int main(int argc, char** argv)
{
    if (argc != 3)
        return 2;
    std::ifstream in(argv[1], std::ios::binary);
    const std::string text{std::istreambuf_iterator<char>(in), {}};
    return WriteEncipheredFile(argv[2], text, storage_settings::kStateKey,
                               storage_settings::kKeyLength) ? 0 : 1;
}
EOF
c++ -O2 -std=c++20 -I"$root" -I"$build/storage/generated" -o "$work/seal" "$work/seal.cpp" \
  "$root/storage/EncipheredFile.cpp" "$root/storage/Des.cpp" "$root/storage/Crc32.cpp" \
  "$root/storage/Random.cpp"

# NAME: the plain text of that state in $work/NAME.txt.
shape() {
  python3 - "$1" "$work/$1.txt" <<'EOF'
import sys
name, out = sys.argv[1], sys.argv[2]
# The enciphered file adds up to 12 bytes to the text; it may hold 16 MiB.
size = 16 * 1024 * 1024 - 16
letters = "abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789"

def options(name_text="", table=""):
    return ("Game = {\n\tOptions = {\n\t\tAutosave=0\n\t\tGameKind=0\n\t\tGameSpeed=3\n"
            "\t\tLevel=0\n\t\tNewGameNeeded=0\n\t\tPaused=0\n"
            "\t\tPlayerName=\"" + name_text + "\"\n\t\tScore=0\n\t\tSound=1\n\t}\n"
            "\tScores = {\n\t\tTable=\"" + table + "\"\n\t}\n}\n")

# Block names of 27 bytes: with the dot and a three-letter name a key of 31, which with its value
# and 64 bytes made an entry of "abc=1" count as 16 times its 6 bytes of text.
def blocks(value, limit):
    parts, used, block = [], 0, 0
    per_block = len(letters) ** 3
    entry = len("abc=" + value + "\n")
    while True:
        head = "b%026d = {\n" % block
        if used + len(head) + entry + 2 > limit:
            break
        lines = [head]
        used += len(head) + 2
        for i in range(per_block):
            if used + entry > limit:
                break
            n = len(letters)
            lines.append(letters[i // (n * n) % n] + letters[i // n % n] + letters[i % n] + "=" + value + "\n")
            used += entry
        lines.append("}\n")
        parts.append("".join(lines))
        block += 1
    return "".join(parts)

if name == "store-short":
    head = options()
    text = head + blocks("1", size - len(head))
elif name == "store-paying":
    head = options()
    text = head + blocks("v" * 52, size - len(head))
elif name == "scores-4-byte":
    head = options()
    text = options(table="\t\t\t\n" * ((size - len(head)) // 4))
elif name == "scores-long":
    # The table takes 15 MiB written, its quotes included; the rest is for the state's other keys.
    line = "17-12-126\\tP%0999d\\t702\\t12345\\n"
    count = (15 * 1024 * 1024 - 2) // len(line % 0)
    text = options(table="".join(line % i for i in range(count)))
elif name == "scores-raw":
    head = options()
    line = "17-12-126\tP%0999d\t702\t12345\n"
    count = (size - len(head)) // len(line % 0)
    text = options(table="".join(line % i for i in range(count)))
elif name == "name-escaped":
    head = options()
    text = options(name_text="\\W" * ((11 * 1024 * 1024 - len(head)) // 2))
elif name == "name-plain":
    head = options()
    text = options(name_text="n" * (size - len(head)))
else:
    sys.exit("no such state: " + name)
assert len(text) <= size + 16, len(text)
open(out, "w", newline="").write(text)
EOF
}

start_xvfb "$work"
export SDL_AUDIODRIVER=dummy

# NAME CAP: runs the program on the state (CAP: a ulimit -v in KB, or "none") and prints a line.
run() {
  local name=$1 cap=$2 dir=$work/run-$1-$2 ended="did not end"
  rm -rf "$dir"
  run_folder "$build" "$dir"
  local bytes=0
  if [ "$name" != none ]; then
    "$work/seal" "$work/$name.txt" "$dir/pellra.dat"
    bytes=$(stat -c %s "$dir/pellra.dat")
  fi
  (
    cd "$dir"
    [ "$cap" = none ] || ulimit -v "$cap"
    exec /usr/bin/time -v -o "$dir/time" "$game" >"$dir/log" 2>&1
  ) &
  pid=$!
  sleep "$seconds"
  # The signal goes to the program, not to time, which waits for it.
  local child; child=$(pgrep -P "$pid" || true)
  [ -n "$child" ] && kill -TERM $child 2>/dev/null
  for _ in $(seq 200); do kill -0 "$pid" 2>/dev/null || break; sleep 0.1; done
  if kill -0 "$pid" 2>/dev/null; then
    [ -n "$child" ] && kill -KILL $child 2>/dev/null
    wait "$pid" 2>/dev/null || true
  else
    wait "$pid" 2>/dev/null || true
    ended=$(ended_as "$dir")
  fi
  pid=""
  local peak; peak=$(peak_mb "$dir")
  local left="opens" kept="no"
  if ! "$seal" open state "$dir/pellra.dat" "$dir/left.txt" >/dev/null 2>&1; then
    left="does not open"
  elif ! grep -q "Table=" "$dir/left.txt"; then
    left="opens, no scores"
  fi
  [ -e "$dir/pellra.dat.damaged" ] && kept="yes"
  printf "%-14s %9d B  cap %-7s  peak %5s MB  %-14s  pellra.dat %-16s  .damaged %s\n" \
    "$name" "$bytes" "$cap" "${peak:-?}" "$ended" "$left" "$kept"
  [ -n "${PELLORA_KEEP:-}" ] && cp -r "$dir" "$PELLORA_KEEP/"
  rm -rf "$dir"
}

# "none": the program without a saved state, the base the others start from.
states=${PELLORA_STATES:-none store-short store-paying scores-4-byte scores-long scores-raw name-escaped name-plain}
for name in $states; do
  [ "$name" = none ] || shape "$name"
  run "$name" none
  run "$name" 900000
  rm -f "$work/$name.txt"
done
