#!/usr/bin/env bash
# The memory budget holds for the whole process. Each case of the table runs under an address
# space well below the machine's (prlimit --as), with SYNTHOR_MEMORY_REPORT=1, which makes the
# program end with its peak resident memory and the most its budget counted at once; the peak
# must stay within the budget plus the documented overhead: a quarter of the budget and 8 MiB
# (the program itself, its thread stacks and what the heap keeps aside). The corpus cases also
# require the same standard output from --jobs=1 as from more jobs. Then the budget's count is
# held against the resident memory on single-sentence workloads: the two may differ by 8 MiB and a
# quarter of the count, no more.
#
#   tests/scripts/process_budget_test.sh SYNTHOR [--no-address-limit] [--long]
#
# --long runs the long case alone: the right-recursive sentence of 30,000 words in corpus mode,
# whose output is some 900 MB. Sanitizer builds (--no-address-limit) skip: their memory is not
# the program's.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
synthor=$1
long=0
for flag in "${@:2}"; do
  [[ $flag == --no-address-limit ]] && exit 77
  [[ $flag == --long ]] && long=1
done
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

mib=$((1024 * 1024))
space=2000000000  # bytes of address space: far below the machine, far above the budgets
failed=0

# run NAME BUDGET_MIB OUTPUT ARGS... <INPUT: runs the program; checks the peak against the budget.
run() {
  local name=$1 budget=$2 output=$3
  shift 3
  SYNTHOR_MEMORY_REPORT=1 prlimit --as=$space "$synthor" --max-memory=${budget}M "$@" >"$output" 2>err
  local status=$?
  local report resident counted
  report=$(grep -E '^synthor: memory budget peak' err)
  counted=$(sed -E 's/.*budget peak ([0-9]+) bytes.*/\1/' <<<"$report")
  resident=$(sed -E 's/.*resident peak ([0-9]+) bytes/\1/' <<<"$report")
  local most=$((budget * mib + budget * mib / 4 + 8 * mib))
  if [[ -z $report || $status -gt 5 || $resident -gt $most || $counted -gt $((budget * mib)) ]]; then
    echo "FAIL $name: status $status, resident $((resident / mib)) MiB (most $((most / mib))), counted $((counted / mib)) MiB"
    grep -v '^synthor: memory budget peak' err | head -n 5
    failed=1
    return 1
  fi
  echo "ok   $name: resident $((resident / mib)) MiB of $budget MiB, counted $((counted / mib)) MiB, status $status"
}

# same NAME FILE FILE: the outputs of two runs agree.
same() {
  if cmp -s "$2" "$3"; then
    echo "ok   $1"
  else
    echo "FAIL $1: the outputs differ"
    failed=1
  fi
}

if [[ $long -eq 1 ]]; then
  # A right-recursive rule over 30,000 words: one tree 30,000 levels deep, written as it is made.
  printf ':r = :A :r ; :r = :A :B ;\n' >recursive.grammar
  { yes 'a "a" A @X' | head -n 29999; echo 'b "b" B @X'; } >recursive.txt
  run "30,000-word right-recursive sentence, corpus mode, two jobs" 48 out --corpus --jobs=2 \
    recursive.grammar <recursive.txt
  # The header, the tree's name and its root, 29,999 levels of :r with their words, the last word
  # and the empty line that ends the block.
  lines=$(wc -l <out)
  [[ $lines -eq 60002 ]] || { echo "FAIL the deep tree: $lines lines"; failed=1; }
  exit "$failed"
fi

# The prepositional-phrase attachment sentences of the benchmark: with 9 phrases a parse counts
# some 35 MiB and its SVG is 200 MB; with 8, 11 MiB and 31 MB of JSON, so that under 16 MiB one
# parse fits, two at once do not, and no output can be held whole.
for phrases in 8 9; do
  python3 "$here/../../bench/gen_attachment.py" "$phrases" --out . >/dev/null || exit 2
done
for i in 1 2 3 4 5 6 7 8; do cat attachment-8.txt; echo; done >eight.txt
for i in 1 2 3 4 5 6 7 8; do cat attachment-9.txt; echo; done >eight-9.txt

run "one attachment sentence in SVG" 48 out --format=svg attachment.grammar <attachment-9.txt
grep -c '^<svg ' out | grep -qx 1 || { echo "FAIL the SVG picture"; failed=1; }
run "eight sentences, corpus, JSON, one job" 16 json1 --corpus --format=json --jobs=1 \
  attachment.grammar <eight.txt
run "eight sentences, corpus, JSON, two jobs" 16 json2 --corpus --format=json --jobs=2 \
  attachment.grammar <eight.txt
same "JSON: two jobs write what one writes" json1 json2
[[ $(wc -l <json1) -eq 8 ]] || { echo "FAIL eight JSON lines"; failed=1; }
# Eight threads bring their stacks and heaps: a budget of 48 MiB, of which they are a small part.
run "eight ambiguous sentences, --count, one job" 48 count1 --corpus --count --jobs=1 \
  attachment.grammar <eight-9.txt
run "eight ambiguous sentences, --count, eight jobs" 48 count8 --corpus --count --jobs=8 \
  attachment.grammar <eight-9.txt
same "--count: eight jobs write what one writes, every sentence parsed" count1 count8
grep -q abandoned count8 && { echo "FAIL a sentence was abandoned"; failed=1; }
run "/dev/zero as the grammar" 16 out /dev/zero <attachment-9.txt
run "/dev/zero as input" 16 out attachment.grammar </dev/zero
run "/dev/zero as input, corpus, eight jobs" 16 out --corpus --jobs=8 attachment.grammar </dev/zero
printf ':a = :N%s ;\n' "$(printf '+%.0s' {1..40})" >plus.grammar
run "a rule listed as 2^40 pieces with -b" 16 out -b plus.grammar <attachment-9.txt
run "--jobs=512" 32 out --corpus --jobs=512 attachment.grammar <eight.txt

# The budget's count against the resident memory: a parse of 35 MiB, of 120 MiB, a deep tree and
# a grammar of 20,000 rules.
python3 "$here/../../bench/gen_attachment.py" 10 --out . >/dev/null || exit 2
printf ':r = :A :r ; :r = :A :B ;\n' >recursive.grammar
{ yes 'a "a" A @X' | head -n 9999; echo 'b "b" B @X'; } >recursive.txt
for i in $(seq 1 20000); do printf ':r%d = :A :B%d ;\n' "$i" "$i"; done >rules.grammar
accounting() { # accounting NAME ARGS... <INPUT
  local name=$1
  shift
  SYNTHOR_MEMORY_REPORT=1 "$synthor" "$@" >/dev/null 2>err
  local report counted resident
  report=$(grep -E '^synthor: memory budget peak' err)
  counted=$(sed -E 's/.*budget peak ([0-9]+) bytes.*/\1/' <<<"$report")
  resident=$(sed -E 's/.*resident peak ([0-9]+) bytes/\1/' <<<"$report")
  local apart=$((resident > counted ? resident - counted : counted - resident))
  if [[ -z $report || $apart -gt $((8 * mib + counted / 4)) ]]; then
    echo "FAIL counted against resident, $name: counted $((counted / mib)) MiB, resident $((resident / mib)) MiB"
    failed=1
  else
    echo "ok   counted against resident, $name: counted $((counted / mib)) MiB, resident $((resident / mib)) MiB"
  fi
}
accounting "attachment, 9 phrases" -t attachment.grammar <attachment-9.txt
accounting "attachment, 10 phrases" -t attachment.grammar <attachment-10.txt
accounting "a tree 10,000 levels deep" recursive.grammar <recursive.txt
accounting "a grammar of 20,000 rules" -t rules.grammar <attachment-9.txt
# A sentence that a rule parses every way, given up when its budget runs out: a rule attempt with
# many match paths builds a constituent for each, and the stores they fill are held against the
# budget as they grow, not only once the attempt is over.
printf 'X:x = X:x? X:x X:x? ;\n' >every-way.grammar
for i in $(seq 0 59); do printf 'w%d "w" N @X\n' "$i"; done >every-way.txt
accounting "a sentence parsed every way, given up by its budget" --max-memory=256M \
  every-way.grammar <every-way.txt
exit "$failed"
