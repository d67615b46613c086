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

# Prints "wall: X s, peak memory: Y MiB" from seconds and kibibytes.
report() {
  awk -v s="$1" -v kb="$2" 'BEGIN { printf "wall: %.2f s, peak memory: %.1f MiB\n", s, kb / 1024 }'
}

if [[ -x /usr/bin/time ]] && /usr/bin/time -v true >/dev/null 2>&1; then
  /usr/bin/time -v -o "$work/time" "$program" -t -s "$grammar" <"$sentence" \
    >"$work/stdout" 2>"$work/stderr"
  status=$?
  # "Elapsed (wall clock) time (h:mm:ss or m:ss): 0:05.31"
  wall=$(awk -F': ' '/Elapsed \(wall clock\)/ {
      n = split($2, part, ":"); s = 0
      for (i = 1; i <= n; i++) s = s * 60 + part[i]
      print s }' "$work/time")
  peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$work/time")
  # time -v reports the child's status as the last word of this line when it is not 0.
  if grep -q 'Command exited with non-zero status' "$work/time"; then
    status=$(awk '/Command exited with non-zero status/ { print $NF }' "$work/time")
  fi
else
  # No GNU time: measure the wall time here and watch the high-water mark of the resident set
  # in /proc while the program runs.
  start=$EPOCHREALTIME
  "$program" -t -s "$grammar" <"$sentence" >"$work/stdout" 2>"$work/stderr" &
  pid=$!
  peak=0
  while [[ -r /proc/$pid/status ]]; do
    hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
    [[ -n $hwm && $hwm -gt $peak ]] && peak=$hwm
    sleep 0.01
  done
  wait "$pid"
  status=$?
  end=$EPOCHREALTIME
  wall=$(awk -v a="$start" -v b="$end" 'BEGIN { print b - a }')
fi

if [[ $status -ne 0 ]]; then
  echo "bench: $program ended with status $status" >&2
  cat -- "$work/stderr" >&2
  exit 1
fi

echo "$(grep -cv '^\$' "$sentence") words, $(grep -c '^\$' "$sentence") punctuation marks"
report "$wall" "$peak"
cat -- "$work/stdout"
