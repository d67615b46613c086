#!/usr/bin/env bash
# Counts the instructions that a new build and baseline builds of synthor execute on the
# benchmark workloads (valgrind's callgrind), side by side, and checks that all print the same
# bytes.  Instruction counts do not move with the load of the machine, so the ratios of a run on
# a busy machine mean what they would on a quiet one; processor time (compare.sh, corpus.sh,
# startup.sh) says what the counts leave out: page faults, cache misses, the kernel.
#
#   bench/instructions.sh [--only=NAME,...] NEW BASELINE...
#
# Workloads:
#   sentence      bench/run.sh's sentence with bench/grammar, -t -s
#   corpus-2000   2,000 generated sentences as one input with bench/corpus.grammar, -t -s
#   corpus-mode   the same 2,000 sentences, one empty line after each: --corpus --jobs=1 --quiet -t
#   attach-8      the attachment sentence with 8 prepositional phrases, -t -s
#   startup-168   -b over bench/run.sh's sentence with bench/grammar's rules three times (168 rules,
#                 as startup.sh makes them)
#   startup-1     the same with bench/grammar's first rule alone
#
# The table gives each build's instructions in millions and, for each baseline, the ratio
# baseline / new (above 1: the new build executes fewer).  Status 3: outputs differ; status 1: a
# run failed or valgrind is missing; status 2: bad arguments or a program not found.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

only=
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --only=*) only=${1#--only=} ;;
    --help) usage; exit 0 ;;
    *) echo "instructions: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
if [[ $# -lt 2 ]]; then
  usage >&2
  exit 2
fi
programs=("$@")
for program in "${programs[@]}"; do
  if [[ ! -x $program ]]; then
    echo "instructions: program not found or not executable: $program" >&2
    exit 2
  fi
done
if ! command -v valgrind >/dev/null; then
  echo "instructions: valgrind is not installed (apt-get install valgrind)" >&2
  exit 1
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-instructions.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

# --- Workloads: name, input, arguments (one string, split on blanks) -------------------------------
names=() inputs=() arguments=()
add() { names+=("$1"); inputs+=("$2"); arguments+=("$3"); }

"$here/gen_corpus.py" --sentences 2000 --seed 1 --one-input >"$work/corpus-2000.txt" || exit 2
"$here/gen_corpus.py" --sentences 2000 --seed 1 >"$work/corpus-mode.txt" || exit 2
"$here/gen_attachment.py" 8 --out "$work" >/dev/null || exit 2
bench_startup_grammars 3 "$work/large.grammar" "$work/one.grammar" || exit 2
add sentence "$here/sentence.txt" "-t -s $here/grammar"
add corpus-2000 "$work/corpus-2000.txt" "-t -s $here/corpus.grammar"
add corpus-mode "$work/corpus-mode.txt" "--corpus --jobs=1 --quiet -t $here/corpus.grammar"
add attach-8 "$work/attachment-8.txt" "-t -s $work/attachment.grammar"
add startup-168 "$here/sentence.txt" "-b $work/large.grammar"
add startup-1 "$here/sentence.txt" "-b $work/one.grammar"

# --- Runs ----------------------------------------------------------------------------------------
# Prints the instructions that PROGRAM ARGS... executed with standard input from INPUT, its
# standard output in OUT; empty when the run failed.
count() {
  local input=$1 out=$2
  shift 2
  valgrind --tool=callgrind --callgrind-out-file=/dev/null "$@" <"$input" >"$out" 2>"$out.log" ||
    return 1
  awk '/ I +refs:/ { gsub(",", "", $NF); print $NF }' "$out.log"
}

echo "new:       ${programs[0]}"
for ((p = 1; p < ${#programs[@]}; p++)); do echo "baseline:  ${programs[p]}"; done
echo
header="| workload | new (M)"
rule="|---|---"
for ((p = 1; p < ${#programs[@]}; p++)); do
  header+=" | base $p (M) | ratio $p"
  rule+="|---|---"
done
echo "$header |"
echo "$rule|"

status=0
for i in "${!names[@]}"; do
  name=${names[i]}
  [[ -n $only && ,$only, != *,$name,* ]] && continue
  read -r -a args <<<"${arguments[i]}"
  row="| $name"
  counts=()
  for p in "${!programs[@]}"; do
    printf '  %-12s program %d ...\n' "$name" "$p" >&2
    if ! n=$(count "${inputs[i]}" "$work/$name.$p" "${programs[p]}" "${args[@]}") || [[ -z $n ]]; then
      echo "instructions: program $p failed on $name:" >&2
      tail -n 20 -- "$work/$name.$p.log" >&2
      exit 1
    fi
    counts+=("$n")
    if ((p > 0)) && ! cmp -s "$work/$name.0" "$work/$name.$p"; then
      echo "instructions: program $p prints other bytes than the new one on $name" >&2
      status=3
    fi
  done
  row+=" | $(awk -v n="${counts[0]}" 'BEGIN { printf "%.1f", n / 1e6 }')"
  for ((p = 1; p < ${#programs[@]}; p++)); do
    row+=" | $(awk -v n="${counts[p]}" 'BEGIN { printf "%.1f", n / 1e6 }')"
    row+=" | $(awk -v b="${counts[p]}" -v n="${counts[0]}" 'BEGIN { printf "%.2f", b / n }')"
  done
  echo "$row |"
done
exit "$status"
