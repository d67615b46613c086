#!/usr/bin/env bash
# Times synthor on a long sentence with a grammar of many rules and reports the wall time, the
# peak memory and the program's statistics.
#
#   bench/run.sh [SYNTHOR]
#
# SYNTHOR is the program to time (default: build/synthor at the top of the repository).  The
# run uses -t -s, so no trees are printed; the statistics lines follow the timing line.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
program=${1:-$here/../build/synthor}
grammar=$here/grammar
sentence=$here/sentence.txt

if [[ ! -x $program ]]; then
  echo "bench: program not found or not executable: $program" >&2
  echo "bench: build it first (cmake -S . -B build && cmake --build build -j2) or name it" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-bench.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

source "$here/lib.sh"
bench_note_time
measure "$sentence" "$work/run" "$program" -t -s "$grammar"
status=$measured_status

if [[ $status -ne 0 ]]; then
  echo "bench: $program ended with status $status" >&2
  cat -- "$work/run.stderr" >&2
  exit 1
fi

echo "$(grep -cv '^\$' "$sentence") words, $(grep -c '^\$' "$sentence") punctuation marks"
awk -v s="$measured_wall" -v kb="$measured_peak" \
  'BEGIN { printf "wall: %.2f s, peak memory: %.1f MiB\n", s, kb / 1024 }'
cat -- "$work/run.stdout"
