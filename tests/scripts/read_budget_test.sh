#!/usr/bin/env bash
# The grammar file and standard input are read within the memory budget, beside what the run
# holds already: past it, the run ends with a message that names the budget and the option that
# raises it, and status 5; endless input (/dev/zero, /dev/urandom) ends the same way instead of
# filling the memory.
#
#   tests/scripts/read_budget_test.sh SYNTHOR
set -uo pipefail

synthor=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

# A grammar of exactly 1 KiB of text, and the same with one byte more; an input of 64 KiB and
# one byte.
pad() { # pad SIZE FILE: appends empty lines to FILE until it holds SIZE bytes
  local size=$1 file=$2
  local have
  have=$(wc -c <"$file")
  head -c $((size - have)) /dev/zero | tr '\0' '\n' >>"$file"
}
printf ':r = :N ;\n' >fits.grammar
pad 1024 fits.grammar
cp fits.grammar over.grammar
printf '\n' >>over.grammar
printf ':r = :N ;\n' >small.grammar
printf 'n "n" N @X\n' >small.txt
cp small.txt over.txt
pad $((64 * 1024 + 1)) over.txt

grammar_msg="synthor: the grammar file is larger than the memory budget of 1 KiB; raise it with --max-memory=SIZE"
compiled_msg="synthor: the compiled grammar is larger than the memory budget of 1 KiB; raise it with --max-memory=SIZE"
input_msg="synthor: standard input is larger than what the memory budget of 64 KiB leaves beside the grammar; raise it with --max-memory=SIZE"
corpus_msg="synthor: a sentence of standard input is larger than what the memory budget of 64 KiB leaves beside the grammar and the parses; raise it with --max-memory=SIZE"
listing=$'Compiled Rules:\n:r=  :N\n\nInput Tokens:\nX:N"n"\'n\''

failed=0
# check NAME STATUS STDOUT STDERR GRAMMAR INPUT [ARGS...]
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4 grammar=$5 input=$6
  shift 6
  timeout 60 "$synthor" "$@" "$grammar" <"$input" >out 2>err
  local status=$?
  if [[ $status -ne $want_status || $(<out) != "$want_out" || $(<err) != "$want_err" ]]; then
    echo "FAIL $name: status $status (want $want_status)"
    diff <(printf '%s\n' "$want_out" "$want_err") <(cat out err) | head -n 10
    failed=1
  else
    echo "ok   $name"
  fi
}

# The budget holds the grammar's text while it is read, then the compiled grammar: a text of
# exactly the budget is read, but its grammar does not fit beside it.
check "a grammar file of exactly the budget" 5 "" "$compiled_msg" fits.grammar small.txt \
  --max-memory=1K
check "a grammar file one byte past the budget" 5 "Compiled Rules:" "$grammar_msg" \
  over.grammar small.txt -b --max-memory=1K
check "/dev/zero as the grammar file" 5 "" "$grammar_msg" /dev/zero small.txt --max-memory=1K
check "an input that fits beside the grammar" 0 "$listing" "" small.grammar small.txt -b \
  --max-memory=64K
check "an input past what the grammar leaves" 5 "" "$input_msg" small.grammar over.txt \
  --max-memory=64K
check "/dev/zero as input: a line that never ends" 5 "" "$input_msg" small.grammar /dev/zero \
  --max-memory=64K
check "/dev/urandom as input" 5 "" "$input_msg" small.grammar /dev/urandom --max-memory=64K
check "-b lists the rules, then the input is past the budget" 5 \
  $'Compiled Rules:\n:r=  :N\n\nInput Tokens:' "$input_msg" small.grammar /dev/zero -b \
  --max-memory=64K
# In corpus mode a sentence is held from the first of its lines until it is written: a line that
# never ends fills the part of the budget kept for the text read and the output waiting.
check "corpus mode: /dev/zero as input" 5 "" "$corpus_msg" small.grammar /dev/zero --corpus \
  --max-memory=64K
check "corpus mode: /dev/zero as input, four jobs" 5 "" "$corpus_msg" small.grammar /dev/zero \
  --corpus --jobs=4 --max-memory=64K
# A 50-byte grammar whose rule lists as 2^40 pieces: its listing ends at the budget, not at the
# end of the memory.
printf ':a = :N%s ;\n' "$(printf '+%.0s' {1..40})" >plus.grammar
check "-b with a rule whose listing grows exponentially" 5 "Compiled Rules:" \
  "synthor: the listing of the rule in line 1 is longer than what the memory budget of 16 MiB leaves; raise it with --max-memory=SIZE" \
  plus.grammar small.txt -b --max-memory=16M
exit "$failed"
