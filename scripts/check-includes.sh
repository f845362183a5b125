#!/usr/bin/env bash
# Fails when a folder includes one above it. Layers, highest first: app, dialogs, games, game,
# engine, and storage and platform side by side at the bottom, neither including the other.
# tools/ and tests/ may include anything.
set -euo pipefail
cd "$(dirname "$0")/.."

rank() {
  case "$1" in
    app) echo 6 ;; dialogs) echo 5 ;; games) echo 4 ;; game) echo 3 ;; engine) echo 2 ;;
    storage | platform) echo 1 ;; *) echo 0 ;;
  esac
}

status=0
while IFS=: read -r file line text; do
  target=$(sed -E 's/^[[:space:]]*#[[:space:]]*include[[:space:]]*"([^"]*)".*/\1/' <<<"$text")
  [[ $target == */* ]] || continue
  from=${file%%/*} to=${target%%/*}
  from_rank=$(rank "$from") to_rank=$(rank "$to")
  if ((to_rank > from_rank)) || [[ $from != "$to" && $to_rank == 1 && $from_rank == 1 ]]; then
    echo "$file:$line: $from/ includes $target, which lies above it or beside it" >&2
    status=1
  fi
done < <(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' --include='*.h' \
           --include='*.cpp' --include='*.in' app dialogs games game engine storage platform)
exit $status
