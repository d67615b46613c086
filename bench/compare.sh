#!/usr/bin/env bash
# Times a new build of synthor against a baseline build, side by side in one run, on the
# engine-speed workloads, and checks that both print the same bytes.
#
#   bench/compare.sh [--reps=N] [--heavy] [--only=NAME,...] [NEW [BASELINE]]
#
# NEW is the program under test (default: build/synthor at the top of the repository), BASELINE
# the one to compare with (default: the build of commit 645291c that bench/baseline.sh makes).
# Each workload runs N times (default 3) with each program, the two interleaved and taking turns
# at going first; the table gives the median wall time and the median peak memory of each, and
# the ratio baseline / new (above 1: the new program is faster or smaller); "best" is the ratio of
# the fastest runs, which suffers less from other work on the machine.
#
# Workloads, all run with -t -s (trees built but not printed, statistics printed):
#   sentence     bench/run.sh's sentence: 67 tokens, 56 rules
#   corpus-2000  2,000 generated sentences (bench/gen_corpus.py --seed 1 --one-input) streamed as
#                one input, with bench/corpus.grammar
#   attach-8     the attachment sentence with 8 prepositional phrases (bench/gen_attachment.py)
#   attach-12    the same with 12; only with --heavy (about a minute and 8 GiB for the baseline)
#
# The standard output of every run must be the same for both programs, statistics included; a
# difference is reported after the table and the script ends with status 3.  Status 1: a program
# failed; status 2: bad arguments or a program not found.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

reps=3
heavy=0
only=
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --reps=*) reps=${1#--reps=} ;;
    --heavy) heavy=1 ;;
    --only=*) only=${1#--only=} ;;
    --help) usage; exit 0 ;;
    *) echo "compare: unknown option $1" >&2; usage >&2; exit 2 ;;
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
  baseline=$("$here/baseline.sh") || exit 2
fi
for program in "$new" "$baseline"; do
  if [[ ! -x $program ]]; then
    echo "compare: program not found or not executable: $program" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-compare.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

# --- Workloads: name, grammar, input -----------------------------------------------------------
names=() grammars=() inputs=()
add() { names+=("$1"); grammars+=("$2"); inputs+=("$3"); }

"$here/gen_corpus.py" --sentences 2000 --seed 1 --one-input >"$work/corpus-2000.txt" || exit 2
"$here/gen_attachment.py" 8 --out "$work" >/dev/null || exit 2
add sentence "$here/grammar" "$here/sentence.txt"
add corpus-2000 "$here/corpus.grammar" "$work/corpus-2000.txt"
add attach-8 "$work/attachment.grammar" "$work/attachment-8.txt"
if [[ $heavy -eq 1 ]]; then
  "$here/gen_attachment.py" 12 --out "$work" >/dev/null || exit 2
  add attach-12 "$work/attachment.grammar" "$work/attachment-12.txt"
fi
if [[ -n $only ]]; then
  kept_names=() kept_grammars=() kept_inputs=()
  for i in "${!names[@]}"; do
    if [[ ,$only, == *,${names[i]},* ]]; then
      kept_names+=("${names[i]}") kept_grammars+=("${grammars[i]}") kept_inputs+=("${inputs[i]}")
    fi
  done
  if [[ ${#kept_names[@]} -eq 0 ]]; then
    echo "compare: --only=$only names no workload (${names[*]})" >&2
    exit 2
  fi
  names=("${kept_names[@]}") grammars=("${kept_grammars[@]}") inputs=("${kept_inputs[@]}")
fi

# --- Runs ----------------------------------------------------------------------------------------
bench_note_time
echo "new:      $new"
echo "baseline: $baseline"
echo "machine:  $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg); $reps repetitions"
echo

failed=0
mismatched=()
# walls[<side>.<workload>] and peaks[...] collect one figure per repetition, blank-separated.
declare -A walls peaks
for ((rep = 1; rep <= reps; rep++)); do
  if ((rep % 2)); then order=(new baseline); else order=(baseline new); fi
  for i in "${!names[@]}"; do
    name=${names[i]}
    for side in "${order[@]}"; do
      if [[ $side == new ]]; then program=$new; else program=$baseline; fi
      out=$work/$name.$side.$rep
      printf '  %-12s %-8s run %d of %d ...' "$name" "$side" "$rep" "$reps" >&2
      measure "${inputs[i]}" "$out" "$program" -t -s "${grammars[i]}"
      printf ' %.3f s, %s MiB\n' "$measured_wall" "$(mib "$measured_peak")" >&2
      if [[ $measured_status -ne 0 ]]; then
        echo "compare: $side program failed on $name with status $measured_status:" >&2
        head -n 20 -- "$out.stderr" >&2
        failed=1
      fi
      walls[$side.$name]+=" $measured_wall"
      peaks[$side.$name]+=" $measured_peak"
    done
  done
done
echo >&2

# Every run of either program must print what the baseline's first run printed.
declare -A differs
for name in "${names[@]}"; do
  for out in "$work/$name".*.stdout; do
    if ! cmp -s -- "$out" "$work/$name.baseline.1.stdout"; then
      mismatched+=("$name")
      differs[$name]=$out
      break
    fi
  done
done

# --- Table ---------------------------------------------------------------------------------------
ratio() { awk -v b="$1" -v n="$2" 'BEGIN { if (n > 0) printf "%.2f", b / n; else print "-" }'; }
printf '%-12s %12s %12s %7s %7s  %12s %12s %7s  %s\n' workload "base wall" "new wall" ratio \
  best "base peak" "new peak" ratio stdout
for name in "${names[@]}"; do
  # shellcheck disable=SC2086  # the collected figures are blank-separated on purpose
  bw=$(median ${walls[baseline.$name]}) nw=$(median ${walls[new.$name]})
  # shellcheck disable=SC2086
  bp=$(median ${peaks[baseline.$name]}) np=$(median ${peaks[new.$name]})
  # shellcheck disable=SC2086
  bbest=$(least ${walls[baseline.$name]}) nbest=$(least ${walls[new.$name]})
  same=same
  [[ " ${mismatched[*]} " == *" $name "* ]] && same=DIFFERENT
  printf '%-12s %10.3f s %10.3f s %7s %7s  %8s MiB %8s MiB %7s  %s\n' "$name" "$bw" "$nw" \
    "$(ratio "$bw" "$nw")" "$(ratio "$bbest" "$nbest")" "$(mib "$bp")" "$(mib "$np")" "$(ratio "$bp" "$np")" "$same"
done

for name in "${names[@]}"; do
  if [[ $name == corpus-2000 ]]; then
    # shellcheck disable=SC2086
    awk -v b="$(median ${walls[baseline.$name]})" -v n="$(median ${walls[new.$name]})" \
      'BEGIN { printf "corpus-2000: %.0f sentences/s baseline, %.0f new\n", 2000 / b, 2000 / n }'
  fi
done

echo
echo "statistics (-s) of the baseline:"
for name in "${names[@]}"; do
  echo "  $name: $(tr '\n' ';' <"$work/$name.baseline.1.stdout" | sed 's/;$//; s/;/; /g')"
done

if [[ ${#mismatched[@]} -gt 0 ]]; then
  {
    echo
    echo "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
    echo "!!! OUTPUT MISMATCH: the programs printed different standard output on: ${mismatched[*]}"
    echo "!!! Every byte, the -s counters included, must be the same.  First differences"
    echo "!!! (< the baseline's first run, > the run named):"
    for name in "${mismatched[@]}"; do
      echo "--- $name: ${differs[$name]##*/}"
      diff -- "$work/$name.baseline.1.stdout" "${differs[$name]}" | head -n 20
    done
    echo "!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!!"
  } >&2
  exit 3
fi
[[ $failed -eq 0 ]] || exit 1
exit 0
