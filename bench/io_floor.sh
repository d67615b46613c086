#!/usr/bin/env bash
# Corpus mode against its I/O floor: `--corpus --jobs=1` on the 20,000-sentence corpus, timed
# beside bench/io_floor.cc (which reads the corpus, splits every line into its fields as strings
# and writes them back under a header a sentence, and does nothing else) and beside a baseline
# build, in one run; then, with heaptrack installed, the allocations per input token of the
# corpus-2000 workload of compare.sh (2,000 sentences as one input, -t -s).
#
#   bench/io_floor.sh [--reps=N] [NEW [BASELINE]]
#
# NEW defaults to build/synthor at the top of the repository, BASELINE to the build of a65059a
# that bench/baseline.sh makes. The three programs run N times each (default 5), interleaved;
# the table gives the median wall time, sentences per second and the median peak memory, then
# NEW's speed against BASELINE (above 1: faster) and NEW's time over the floor's. NEW and
# BASELINE must print the same bytes: status 3 when they do not, 1 when a run fails, 2 for bad
# arguments or a missing program or compiler.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

reps=5
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --reps=*) reps=${1#--reps=} ;;
    --help) usage; exit 0 ;;
    *) echo "io_floor: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
if [[ ! $reps =~ ^[1-9][0-9]*$ || $# -gt 2 ]]; then
  usage >&2
  exit 2
fi
new=${1:-$here/../build/synthor}
if [[ $# -ge 2 ]]; then
  baseline=$2
else
  baseline=$("$here/baseline.sh" a65059a) || exit 2
fi
for program in "$new" "$baseline"; do
  if [[ ! -x $program ]]; then
    echo "io_floor: program not found or not executable: $program" >&2
    exit 2
  fi
done
# heaptrack runs them from another folder.
new=$(realpath -- "$new")
baseline=$(realpath -- "$baseline")

work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-io-floor.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT
floor=$work/io_floor
if ! c++ -O2 -std=c++17 -o "$floor" "$here/io_floor.cc"; then
  echo "io_floor: cannot compile bench/io_floor.cc (is a C++ compiler installed?)" >&2
  exit 2
fi
grammar=$here/corpus.grammar
corpus=$work/corpus.txt
"$here/gen_corpus.py" --sentences 20000 --seed 1 >"$corpus" || exit 2
sentences=20000

bench_note_time
echo "new:      $new"
echo "baseline: $baseline"
echo "machine:  $(nproc) cores, load $(cut -d' ' -f1-3 /proc/loadavg)"
echo "corpus:   $sentences sentences, $(grep -c . "$corpus") tokens (bench/gen_corpus.py --seed 1)"
echo

names=(floor new baseline)
declare -A walls peaks
status=0
for ((rep = 0; rep < reps; rep++)); do
  for name in "${names[@]}"; do
    case $name in
      floor) measure "$corpus" "$work/$name" "$floor" ;;
      new) measure "$corpus" "$work/$name" "$new" --corpus --jobs=1 "$grammar" ;;
      baseline) measure "$corpus" "$work/$name" "$baseline" --corpus --jobs=1 "$grammar" ;;
    esac
    if [[ $measured_status -ne 0 ]]; then
      echo "io_floor: $name ended with status $measured_status:" >&2
      head -n 20 -- "$work/$name.stderr" >&2
      status=1
    fi
    walls[$name]+="$measured_wall "
    peaks[$name]+="$measured_peak "
  done
  if ! cmp -s -- "$work/new.stdout" "$work/baseline.stdout"; then
    echo "io_floor: MISMATCH: new and baseline print other bytes" >&2
    status=3
  fi
done

printf '%-10s %12s %14s %12s\n' program wall sentences/s "peak memory"
declare -A median_wall
for name in "${names[@]}"; do
  # shellcheck disable=SC2086
  median_wall[$name]=$(median ${walls[$name]})
  # shellcheck disable=SC2086
  awk -v name="$name" -v w="${median_wall[$name]}" -v n="$sentences" -v kb="$(median ${peaks[$name]})" \
    'BEGIN { printf "%-10s %10.3f s %14.0f %8.1f MiB\n", name, w, n / w, kb / 1024 }'
done
echo
awk -v f="${median_wall[floor]}" -v n="${median_wall[new]}" -v b="${median_wall[baseline]}" 'BEGIN {
  printf "new against baseline: %.2fx the sentences per second\n", b / n
  printf "new against the floor: %.1fx its time\n", n / f
}'

if command -v heaptrack >/dev/null && command -v heaptrack_print >/dev/null; then
  one=$work/corpus-2000.txt
  "$here/gen_corpus.py" --sentences 2000 --seed 1 --one-input >"$one" || exit 2
  tokens=$(grep -c . "$one")
  echo
  for name in new baseline; do
    program=$new
    [[ $name == baseline ]] && program=$baseline
    (cd "$work" && heaptrack -o "$work/heap-$name" "$program" -t -s "$grammar" <"$one" \
      >/dev/null 2>&1)
    calls=$(heaptrack_print "$work/heap-$name".* 2>/dev/null |
      awk '/^calls to allocation functions:/ { print $5; exit }')
    if [[ -z $calls ]]; then
      echo "io_floor: heaptrack gave no count for $name" >&2
      continue
    fi
    awk -v name="$name" -v c="$calls" -v t="$tokens" \
      'BEGIN { printf "allocations, corpus-2000, %-8s %9d calls, %.2f per input token (%d)\n", name, c, c / t, t }'
  done
fi
exit "$status"
