#!/usr/bin/env bash
# Builds the libFuzzer harnesses of fuzz/ with clang (in build-fuzz/) and runs each for a time or
# a number of inputs, from its committed seeds and every input that once failed it.
#
#   scripts/fuzz.sh [-t SECONDS | -r RUNS] [-j PARALLEL] [NAME...]
#
# -t  time per harness (default 10 seconds); -r a number of inputs instead
# -j  harnesses run side by side (default 1)
# NAME  the harnesses to run (default every fuzz/NAME.cpp)
#
# New inputs that widen the coverage go to build-fuzz/corpus/NAME, kept between runs; an input
# that fails goes to build-fuzz/artifacts/NAME/ and the script ends non-zero. A failing input is
# mended and then committed to fuzz/regressions/NAME/, which every later run replays first.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=10
runs=""
parallel=1
while getopts "t:r:j:" option; do
  case $option in
    t) seconds=$OPTARG ;;
    r) runs=$OPTARG ;;
    j) parallel=$OPTARG ;;
    *) sed -n '2,14p' "$0"; exit 2 ;;
  esac
done
shift $((OPTIND - 1))

BUILD=${BUILD:-build-fuzz}
scripts/setup.sh test
cmake -S . -B "$BUILD" -DPELLORA_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++ -DCMAKE_C_COMPILER=clang >/dev/null
cmake --build "$BUILD" -j "${JOBS:-$(nproc)}"

names=("$@")
if [ ${#names[@]} -eq 0 ]; then
  for harness in fuzz/*.cpp; do
    name=$(basename "$harness" .cpp)
    [ -d "fuzz/corpus/$name" ] && names+=("$name")
  done
fi

limit=(-max_total_time="$seconds")
[ -n "$runs" ] && limit=(-runs="$runs")
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:abort_on_error=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-print_stacktrace=1:halt_on_error=1}

run_one() {
  local name=$1
  # Absolute: a harness may work in a folder of its own.
  local build; build=$(realpath -m "$BUILD")
  local work="$build/corpus/$name" artifacts="$build/artifacts/$name"
  mkdir -p "$work" "$artifacts" "fuzz/regressions/$name"
  # The readers' own messages (libjpeg's warnings) are silenced; the sanitizers' reports are not.
  "$BUILD/fuzz/fuzz-$name" "${limit[@]}" -close_fd_mask=3 -print_final_stats=1 -rss_limit_mb=2048 \
    -timeout=10 -artifact_prefix="$artifacts/" "$work" "$PWD/fuzz/corpus/$name" "$PWD/fuzz/regressions/$name" \
    >"$BUILD/fuzz-$name.log" 2>&1
}

failed=()
pids=()
for name in "${names[@]}"; do
  run_one "$name" &
  pids+=("$!:$name")
  if [ ${#pids[@]} -ge "$parallel" ]; then
    entry=${pids[0]}
    pids=("${pids[@]:1}")
    wait "${entry%%:*}" || failed+=("${entry#*:}")
  fi
done
for entry in "${pids[@]}"; do
  wait "${entry%%:*}" || failed+=("${entry#*:}")
done

for name in "${names[@]}"; do
  runs_done=$(grep -o 'stat::number_of_executed_units: *[0-9]*' "$BUILD/fuzz-$name.log" | grep -o '[0-9]*$' || true)
  echo "fuzz-$name: ${runs_done:-?} inputs run (log $BUILD/fuzz-$name.log)"
done
if [ ${#failed[@]} -gt 0 ]; then
  for name in "${failed[@]}"; do
    echo "fuzz-$name FAILED; the input is in $BUILD/artifacts/$name/:" >&2
    tail -n 40 "$BUILD/fuzz-$name.log" >&2
  done
  exit 1
fi
