#!/usr/bin/env bash
# Cohort-input benchmark: corpus mode on the same sentences written once in the line format and
# once as a cohort stream, side by side in one run.
#
#   bench/cohort.sh [--sentences=N] [--rounds=R] [--jobs=J] [SYNTHOR]
#
# SYNTHOR is the program (default: build/synthor at the top of the repository).  The corpus is
# bench/gen_corpus.py --seed 1 with N sentences (default 20000), parsed with bench/corpus.grammar;
# the cohort stream is the same corpus through tests/scripts/to_cohort.py.  Each round runs both
# inputs with --corpus --jobs=J (default 1), alternating which goes first; the table shows the
# median wall time of R rounds (default 3), the least processor time (user and system, from GNU
# time; steadier than the wall clock on a busy machine), and the peak memory.  The two outputs
# must hold the same trees (the headers name input lines, which differ, and are left out); status
# 3 when they do not, 1 when a run fails, 2 for bad arguments.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

sentences=20000 rounds=3 jobs=1
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --sentences=*) sentences=${1#--sentences=} ;;
    --rounds=*) rounds=${1#--rounds=} ;;
    --jobs=*) jobs=${1#--jobs=} ;;
    --help) usage; exit 0 ;;
    *) echo "cohort: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
for n in "$sentences" "$rounds" "$jobs"; do
  [[ $n =~ ^[1-9][0-9]*$ ]] || { usage >&2; exit 2; }
done
[[ $# -le 1 ]] || { usage >&2; exit 2; }
program=${1:-$here/../build/synthor}
grammar=$here/corpus.grammar
if [[ ! -x $program ]]; then
  echo "cohort: program not found or not executable: $program" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-cohort.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

"$here/gen_corpus.py" --sentences "$sentences" --seed 1 >"$work/corpus.txt" || exit 2
/usr/bin/python3 "$here/../tests/scripts/to_cohort.py" <"$work/corpus.txt" >"$work/corpus.cg" || exit 2

bench_note_time
echo "program: $program"
echo "machine: $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "corpus:  $sentences sentences (bench/gen_corpus.py --seed 1): line format" \
  "$(wc -c <"$work/corpus.txt") bytes, cohort stream $(wc -c <"$work/corpus.cg") bytes"
echo

declare -A walls cpus peaks
status=0
run() { # name input options...
  local name=$1 input=$2
  shift 2
  measure "$input" "$work/$name" "$program" --corpus --quiet --jobs="$jobs" "$@" "$grammar"
  if [[ $measured_status -ne 0 ]]; then
    echo "cohort: the $name run ended with status $measured_status:" >&2
    head -n 20 -- "$work/$name.stderr" >&2
    status=1
  fi
  walls[$name]+="$measured_wall "
  if [[ -r $work/$name.time ]]; then
    cpus[$name]+="$(awk -F': ' '/User time|System time/ { t += $2 } END { print t }' \
      "$work/$name.time") "
  fi
  peaks[$name]=$measured_peak
}
for ((r = 0; r < rounds; r++)); do
  if ((r % 2 == 0)); then
    run line "$work/corpus.txt"
    run cohort "$work/corpus.cg" --input=cohort
  else
    run cohort "$work/corpus.cg" --input=cohort
    run line "$work/corpus.txt"
  fi
done

printf '%-10s %12s %12s %12s %13s\n' input "median wall" "least cpu" sentences/s "peak memory"
for name in line cohort; do
  # shellcheck disable=SC2086
  m=$(median ${walls[$name]}) c=$(least ${cpus[$name]:-0})
  awk -v name="$name" -v m="$m" -v c="$c" -v n="$sentences" -v kb="${peaks[$name]}" \
    'BEGIN { printf "%-10s %10.2f s %10.2f s %12.0f %9.1f MiB\n", name, m, c, n / m, kb / 1024 }'
done
# shellcheck disable=SC2086
awk -v a="$(median ${walls[line]})" -v b="$(median ${walls[cohort]})" \
  -v ca="$(least ${cpus[line]:-0})" -v cb="$(least ${cpus[cohort]:-0})" 'BEGIN {
    printf "cohort / line: %.3f (median wall)", b / a
    if (ca > 0) printf ", %.3f (least cpu)", cb / ca
    printf "\n"
  }'

grep -v '^# sentence [0-9]*, line [0-9]*$' "$work/line.stdout" >"$work/line.trees"
grep -v '^# sentence [0-9]*, line [0-9]*$' "$work/cohort.stdout" >"$work/cohort.trees"
if ! cmp -s "$work/line.trees" "$work/cohort.trees"; then
  echo "cohort: MISMATCH: cohort input printed other trees than line input" >&2
  status=3
fi
exit "$status"
