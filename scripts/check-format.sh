#!/usr/bin/env bash
# Fails when a C or C++ file of the tree is not laid out as .clang-format says, and names the
# places; `clang-format -i FILE` mends a file.
set -euo pipefail
cd "$(dirname "$0")/.."
git ls-files -z '*.cpp' '*.h' '*.c' | xargs -0 clang-format --dry-run --Werror
