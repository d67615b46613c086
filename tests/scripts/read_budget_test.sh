#!/usr/bin/env bash
# The grammar file and standard input are read within the memory budget: past it, the run ends
# with a message that names the budget and the option that raises it, and status 5; endless
# input (/dev/zero, /dev/urandom) ends the same way instead of filling the memory.
#
#   tests/scripts/read_budget_test.sh SYNTHOR
set -uo pipefail

synthor=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

# A grammar and an input of exactly 1 KiB, and the same with one byte more.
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
printf 'n "n" N @X\n' >fits.txt
pad 1024 fits.txt
cp fits.txt over.txt
printf '\n' >>over.txt

grammar_msg="synthor: the grammar file is larger than the memory budget of 1 KiB; raise it with --max-memory=SIZE"
input_msg="synthor: standard input is larger than the memory budget of 1 KiB; raise it with --max-memory=SIZE"
listing=$'Compiled Rules:\n:r=  :N\n\nInput Tokens:\nX:N"n"\'n\''

failed=0
# check NAME STATUS STDOUT STDERR GRAMMAR INPUT [ARGS...]
check() {
  local name=$1 want_status=$2 want_out=$3 want_err=$4 grammar=$5 input=$6
  shift 6
  timeout 60 "$synthor" --max-memory=1K "$@" "$grammar" <"$input" >out 2>err
  local status=$?
  if [[ $status -ne $want_status || $(<out) != "$want_out" || $(<err) != "$want_err" ]]; then
    echo "FAIL $name: status $status (want $want_status)"
    diff <(printf '%s\n' "$want_out" "$want_err") <(cat out err) | head -n 10
    failed=1
  else
    echo "ok   $name"
  fi
}

check "a grammar file of exactly the budget" 0 "$listing" "" fits.grammar fits.txt -b
check "a grammar file one byte past the budget" 5 "Compiled Rules:" "$grammar_msg" \
  over.grammar fits.txt -b
check "/dev/zero as the grammar file" 5 "" "$grammar_msg" /dev/zero fits.txt
check "an input of exactly the budget" 0 "$listing" "" fits.grammar fits.txt -b
check "an input one byte past the budget" 5 "" "$input_msg" fits.grammar over.txt
check "/dev/zero as input: a line that never ends" 5 "" "$input_msg" fits.grammar /dev/zero
check "/dev/urandom as input" 5 "" "$input_msg" fits.grammar /dev/urandom
check "-b lists the rules, then the input is past the budget" 5 \
  $'Compiled Rules:\n:r=  :N\n\nInput Tokens:' "$input_msg" fits.grammar /dev/zero -b
exit "$failed"
