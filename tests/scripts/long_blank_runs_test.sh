#!/usr/bin/env bash
# A line with a run of 200,000 blanks reads in linear time: within 10 times the time of a line of
# the same length without the run (a reader that looks ahead over the run from each blank takes
# half a minute).
#
#   tests/scripts/long_blank_runs_test.sh SYNTHOR
set -uo pipefail

synthor=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

blanks=200001  # odd: the blanks after the separator pair up into one-blank form tags
python3 - "$blanks" <<'PY' || exit 2
import sys
n = int(sys.argv[1])
open("between-tags.txt", "w").write('w "w" N' + " " * n + "@X\n")
open("at-line-end.txt", "w").write('w "w" N @X' + " " * n + '\nv "v" N @X\n')
open("no-blanks.txt", "w").write('w "w" ' + "N" * (n + 1) + " @X\n")
PY
printf ':np = :N :N ;\n' >g

# seconds FILE: the shortest of three runs over FILE, in seconds.
seconds() {
  local best="" start end elapsed
  for _ in 1 2 3; do
    start=$(date +%s%N)
    "$synthor" -t g <"$1" >/dev/null 2>&1 || return 1
    end=$(date +%s%N)
    elapsed=$((end - start))
    [[ -z $best || $elapsed -lt $best ]] && best=$elapsed
  done
  awk -v ns="$best" 'BEGIN { printf "%.3f", ns / 1e9 }'
}

failed=0
reference=$(seconds no-blanks.txt) || { echo "FAIL the line without blanks does not read"; exit 1; }
# Starting the program costs more than reading either line: a floor keeps noise from failing it.
bound=$(awk -v t="$reference" 'BEGIN { b = 10 * t; if (b < 0.5) b = 0.5; printf "%.3f", b }')
for input in between-tags.txt at-line-end.txt; do
  if ! took=$(seconds "$input"); then
    echo "FAIL $input: the program failed"
    failed=1
  elif awk -v t="$took" -v b="$bound" 'BEGIN { exit !(t > b) }'; then
    echo "FAIL $input: ${took}s, more than ${bound}s (10 times ${reference}s without blanks)"
    failed=1
  else
    echo "ok   $input: ${took}s (${reference}s without blanks)"
  fi
done
exit $failed
