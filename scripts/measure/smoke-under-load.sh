#!/usr/bin/env bash
# Runs the Xvfb smoke test (tests/smoke/smoke.sh) RUNS times in a row with BUSY processes that
# do nothing but spin beside it, and prints how each run ended and how many passed.
#   scripts/measure/smoke-under-load.sh [BUILD [RUNS [BUSY]]]
# BUILD defaults to build (the game, its data, the probe and the sealing tool are built in it
# first unless PELLORA_NO_BUILD=1), RUNS to 10, BUSY to 10. PELLORA_WM_NICE=N starts the
# window manager (openbox) at niceness N, so that its start-up takes longer still; the
# PELLORA_PROBE file, when given, is used as the probe instead of the build's. The logs of the
# runs stay in PELLORA_LOGS when it is set.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
build=$(realpath "${1:-$root/build}") runs=${2:-10} busy=${3:-10}
if [ "${PELLORA_NO_BUILD:-0}" != 1 ]; then
  cmake --build "$build" -j 3 --target pellora pellora_data pellora_clips pellora_xprobe pellora_seal >/dev/null || exit 1
fi
probe=${PELLORA_PROBE:-$build/tests/smoke/pellora_xprobe}
work=$(mktemp -d)
logs=${PELLORA_LOGS:-$work/logs}
mkdir -p "$logs"
spinners=()
finish() {
  for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null; done
  rm -rf "$work"
}
trap finish EXIT
if [ -n "${PELLORA_WM_NICE:-}" ]; then
  mkdir "$work/bin"
  printf '#!/bin/sh\nexec nice -n %s %s "$@"\n' "$PELLORA_WM_NICE" "$(command -v openbox)" >"$work/bin/openbox"
  chmod +x "$work/bin/openbox"
  export PATH="$work/bin:$PATH"
fi
for _ in $(seq "$busy"); do
  (while :; do :; done) &
  spinners+=($!)
done
passed=0
for run in $(seq "$runs"); do
  start=$(date +%s)
  log="$logs/run-$run.log"
  if timeout 300 bash "$root/tests/smoke/smoke.sh" "$build/run/pellora" "$probe" \
    "$build/tools/seal/pellora-seal" >"$log" 2>&1; then
    passed=$((passed + 1))
    echo "run $run: passed in $(($(date +%s) - start)) s"
  else
    echo "run $run: FAILED in $(($(date +%s) - start)) s: $(grep -E 'no window|announced|full screen|did not|could not' "$log" | tr '\n' ' ')"
  fi
done
echo "passed $passed of $runs with $busy busy processes beside it${PELLORA_WM_NICE:+, openbox at niceness $PELLORA_WM_NICE}"
