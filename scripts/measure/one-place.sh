#!/usr/bin/env bash
# Where the tree names the things a change should touch in one place, counted from its source:
#   - the files that name every game of the games table, by its class or by a kind number of
#     their own: what a new game would have to be added to besides its own files and data;
#   - the game kinds written as numbers in the tools, the app and the tests over every game
#     (a "kind == 7", "kVuzUdadoz = 7");
#   - the main window's fields the program tests set back one by one before each test;
#   - the dialogs' and the game screen's control positions written as numbers of their own
#     that the art table (data/art/clips.txt, "on=<picture>@x,y") holds too.
#   scripts/measure/one-place.sh [TREE]
# TREE (default this checkout) is any folder holding the sources, e.g. an older commit taken
# out with `git archive REV | tar -x -C DIR`.
set -eu
tree=${1:-$(cd "$(dirname "$0")/../.." && pwd)}
cd "$tree"

classes=$(sed -n 's/^ *{"\([A-Za-z]*\)", "[^"]*", [A-Za-z]*::kPrefix.*/\1/p' \
  games/battle_field/GameTable.cpp)
# Every file of these folders that names every game of the table, by its class or by a kind
# number of its own (kAttack = 0 ... kVuzUdadoz = 7): a file a new game would have to join.
kindword='k(Attack|Escape|BlackHole|Impact|Paratroopers|FatalThreat|BackStrike|VuzUdadoz) *= *[0-7]\b'
count=$(echo $classes | wc -w)
every=""
for file in $(grep -rlE --include='*.cpp' --include='*.h' "$(echo $classes | tr ' ' '|')|$kindword" \
                app dialogs engine game games tools tests fuzz); do
  named=0
  for class in $classes; do grep -qw "$class" "$file" && named=$((named + 1)); done
  numbers=$(grep -cE "$kindword" "$file" || true)
  if [ "$named" -eq "$count" ] || [ "$numbers" -ge "$count" ]; then every="$every $file"; fi
done
echo "files naming every game of the table ($count): $(echo $every | wc -w):$every"

kinds=$(grep -rnE "(kind|Kind)[A-Za-z]* *(==|=) *[0-7]\b|$kindword" \
          tools app tests/balance tests/battle_field --include='*.cpp' --include='*.h' |
        grep -v 'kind = 0;' || true)
echo "kind numbers of their own in the tools, the app and the tests over every game: $(printf '%s' "$kinds" | grep -c . || true)"
printf '%s\n' "$kinds" | sed '/^$/d; s/^/  /'

resets=$(awk '/void SetUp\(\) override/ {on = 1}
              on {n += gsub(/mainWindow\.[A-Za-z]+/, "")} on && /^    }/ {on = 0}
              END {print n + 0}' tests/app/ProgramTest.cpp)
echo "main window fields the program tests set back one by one: $resets"

# A control's place in the art table, as the screen that shows it would write it: a dialog's
# body sits 5 pixels inside its border, the game screen's background at its corner.
places=0
while read -r picture x y; do
  [ "$picture" = jp5 ] && d=0 || d=5
  px=$((x + d)) py=$((y + d))
  # The screen's own constants that give the same x and y, in one file.
  for file in dialogs/*.cpp game/AGameWnd.cpp; do
    if grep -qE "(= *$px;|[{ ]$px, *$py[,}])" "$file" && grep -qE "(= *$py;|, *$py[,}])" "$file"
    then
      places=$((places + 1))
      break
    fi
  done
done < <(sed -n 's/^[a-z0-9]* .* on=\(jp[0-9]*\)@\([0-9]*\),\([0-9]*\) .*/\1 \2 \3/p' \
           data/art/clips.txt)
echo "art places a screen writes again as numbers of its own: $places"
