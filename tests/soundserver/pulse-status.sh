#!/usr/bin/env bash
# pulse.sh's exit status holds every step's failure: run with a stand-in for the check whose
# step FAILING fails the first time it is called, with the code given (a check played again
# after it would pass), it exits 1 whichever step failed, and 0 only where none did. A compare
# that exits 3 is one that found too few sounds to judge.
#   pulse-status.sh PULSE_SH
set -u
pulse=$1
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT
cat >"$dir/check" <<'CHECK'
#!/usr/bin/env bash
# The check's steps as pulse.sh calls them, without sound.
case $1 in
  restart)
    touch "$3/clicking"
    for _ in $(seq 600); do [ -e "$3/up" ] && break; sleep 0.1; done ;;
esac
if [ "$1" = "${FAILING%:*}" ] && [ ! -e "$CALLED" ]; then
  touch "$CALLED"
  echo "FAIL: the stand-in's $1"
  exit "${FAILING#*:}"
fi
echo "ok:   the stand-in's $1"
CHECK
chmod +x "$dir/check"
status=0
for failing in none:0 play:1 compare:1 compare:3 compare-restart:1 quit:1; do
  got=0
  rm -f "$dir/called"
  FAILING=$failing CALLED=$dir/called bash "$pulse" "$dir/check" >"$dir/log" 2>&1 || got=$?
  [ "$got" = 77 ] && { cat "$dir/log"; exit 77; }
  want=1
  [ "$failing" = none:0 ] && want=0
  if [ "$got" = "$want" ]; then
    echo "ok:   the step failing: $failing; pulse.sh exited $got"
  else
    echo "FAIL: the step failing: $failing; pulse.sh exited $got, not $want"
    cat "$dir/log"
    status=1
  fi
done
exit "$status"
