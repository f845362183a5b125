#!/usr/bin/env bash
# Whether the sound-server check (tests/soundserver/pulse.sh) tells the shipped build from one
# without the lead of silence after an open (kReopenLeadFrames 0, the sound started in the new
# stream's first frame): RUNS runs of the whole check for each build, idle and pinned to CPUS
# beside one busy loop (`yes`) on each of them; a tally of the passes, the starts failed as cut
# and the sounds left out, each run's log kept in OUT.
#   scripts/measure/sound-check-mutants.sh [RUNS [CPUS [OUT]]]
# RUNS defaults to 10, CPUS to 0,1, OUT to a new folder under /tmp; CONDITIONS="idle busy" and
# BUILDS="shipped mutant" by default (the machine's load is printed before each condition:
# busy loops others pinned to CPUS add to the two). MUTANT_LEAD (0) is the mutant's lead, an
# expression of frames (e.g. "2 * kDeviceFrames" to try a longer one than shipped). The shipped build is
# build-release (configured as a Release build when new, PELLORA_NO_BUILD=1 uses it as it is);
# the mutant is a copy of the tree, as it is in the working tree, built in OUT. The server is the
# check's own choice (PELLORA_SOUND_SERVER as in pulse-server.sh); only PulseAudio's null sink
# loses a start that has no lead, so that is the run that must fail.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
runs=${1:-10} cpus=${2:-0,1} out=${3:-$(mktemp -d /tmp/sound-check-mutants.XXXXXX)}
. "$here/common.sh"
mkdir -p "$out"

build_release "$root/build-release" pellora_soundserver_check
shipped=$(realpath "$root/build-release")/tests/soundserver/pellora_soundserver_check

# The mutant: the tree's files as they are, the lead made MUTANT_LEAD where it is defined.
src=$out/mutant-src
rm -rf "$src"
mkdir -p "$src"
(cd "$root" && git ls-files -z --cached --others --exclude-standard |
  xargs -0 cp --parents -t "$src" 2>/dev/null) || true
defined=$(grep -rl 'constexpr size_t kReopenLeadFrames = ' "$src/platform" || true)
[ -n "$defined" ] || { echo "no definition of kReopenLeadFrames under platform/: no mutant"; exit 1; }
lead=${MUTANT_LEAD:-0}
sed -i "s/\(constexpr size_t kReopenLeadFrames = \).*;/\1$lead;/" $defined
grep -qF "constexpr size_t kReopenLeadFrames = $lead;" $defined ||
  { echo "the lead was not made $lead"; exit 1; }
[ -f "$out/mutant-build/CMakeCache.txt" ] ||
  cmake -S "$src" -B "$out/mutant-build" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$out/mutant-build" -j 4 --target pellora_soundserver_check >/dev/null
mutant=$out/mutant-build/tests/soundserver/pellora_soundserver_check

busy=()
stop_busy() {
  local p
  for p in "${busy[@]}"; do kill "$p" 2>/dev/null; wait "$p" 2>/dev/null || true; done
  busy=()
}
trap stop_busy EXIT

# NAME CHECK CONDITION: RUNS runs of the check, their logs in OUT/NAME-CONDITION-K.log, and a line
# of tally.
tally() {
  local name=$1 check=$2 condition=$3 k n passed=0 cut=0 left=0 judged=0 log pin=()
  if [ "$condition" = busy ]; then
    for cpu in ${cpus//,/ }; do
      taskset -c "$cpu" yes >/dev/null &
      busy+=($!)
    done
    pin=(taskset -c "$cpus")
  fi
  for k in $(seq "$runs"); do
    log=$out/$name-$condition-$k.log
    if "${pin[@]}" bash "$root/tests/soundserver/pulse.sh" "$check" >"$log" 2>&1; then
      passed=$((passed + 1))
    else
      echo "  $name, $condition, run $k failed: $(grep -m1 '^FAIL' "$log" || tail -n1 "$log")"
    fi
    cut=$((cut + $(grep -c '^FAIL: sound [0-9]* after' "$log" || true)))
    left=$((left + $(grep -c '^left: sound' "$log" || true)))
    n=$(awk '/sounds played judged by their start/ {
      for (i = 1; i < NF; ++i) if ($(i + 1) == "of") { print $i; exit } }' "$log")
    judged=$((judged + ${n:-0}))
  done
  stop_busy
  [ "$name" = mutant ] && name="mutant (lead $lead)"
  printf '%s, %s: %d of %d runs passed; starts failed as cut %d, sounds judged %d, left out %d\n' \
    "$name" "$condition" "$passed" "$runs" "$cut" "$judged" "$left"
}

server=${PELLORA_SOUND_SERVER:-as pulse-server.sh chooses}
echo "server: $server; busy: pinned to CPUs $cpus beside a yes loop on each; logs in $out"
for condition in ${CONDITIONS:-idle busy}; do
  echo "$condition: load average $(cut -d' ' -f1-3 /proc/loadavg)"
  for name in ${BUILDS:-shipped mutant}; do
    if [ "$name" = shipped ]; then tally shipped "$shipped" "$condition"; fi
    if [ "$name" = mutant ]; then tally mutant "$mutant" "$condition"; fi
  done
done
