#!/usr/bin/env bash
# Runs .ci/run on a clean clone of COMMIT, pinned to the cores CPUS beside BUSY loops that spin
# on the same cores, as on a small CI machine that other work shares, and prints each step's
# time and the whole.
#   scripts/measure/ci-time.sh [COMMIT [CPUS [BUSY]]]
# COMMIT defaults to HEAD, CPUS to 0,1, BUSY to 2. The clone and its log go into a folder of
# their own under ${TMPDIR:-/tmp}, kept afterwards (its name is printed) unless it passed.
# The packages of make test's set-up must be installed already (the clone's own set-up then
# finds nothing to install), so that the figure is the build's and the tests', not apt's.
set -u
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
commit=${1:-HEAD} cpus=${2:-0,1} busy=${3:-2}
work=$(mktemp -d "${TMPDIR:-/tmp}/ci-time.XXXXXX")
spinners=()
finish() { for pid in "${spinners[@]}"; do kill "$pid" 2>/dev/null; done; }
trap finish EXIT
git clone -q "$root" "$work/repo" && git -C "$work/repo" checkout -q "$commit" || exit 1
for _ in $(seq "$busy"); do
  taskset -c "$cpus" sh -c 'while :; do :; done' &
  spinners+=($!)
done
echo "ci-time: $(git -C "$work/repo" log -1 --format='%h %s' | cut -c1-80)"
echo "ci-time: .ci/run on cores $cpus beside $busy busy loops, log in $work/ci.log"
start=$SECONDS
(cd "$work/repo" && CI=true taskset -c "$cpus" bash .ci/run </dev/null >"$work/ci.log" 2>&1)
rc=$?
grep -E '^ci: ' "$work/ci.log" | grep -E 'took|every step|^ci:   '
echo "ci-time: exit $rc after $((SECONDS - start)) s ($(((SECONDS - start) / 60)) min)"
[ $rc -eq 0 ] && rm -rf "$work/repo"
exit $rc
