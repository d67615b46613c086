#!/usr/bin/env bash
# Inputs that would take the machine's memory or hours of time end, under a budget, with a
# message on standard error and status 4: no signal, no abort, and nothing left unfreed (the
# sanitizer build runs this too).
#
#   tests/scripts/budgets_test.sh SYNTHOR [--no-address-limit]
#
# --no-address-limit leaves out the run under a small address space (`ulimit -v`), which the
# address sanitizer's reservations do not survive.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
synthor=$1
address_limit=1
[[ ${2-} == --no-address-limit ]] && address_limit=0
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

# The prepositional-phrase attachment grammar over "the man saw the dog" and K phrases, from the
# benchmark: the number of constituents grows exponentially with the phrases.
for phrases in 12 16; do
  python3 "$here/../../bench/gen_attachment.py" "$phrases" --out . >/dev/null || exit 2
done
# A right-recursive rule over 100,000 words: a tree as deep as the sentence is long.
printf ':r = :N :r ; :r = :N ;\n' >recursive.grammar
yes 'n "n" N @X' | head -n 100000 >recursive.txt

failed=0
# expect NAME PATTERN ARGS... <INPUT: status 4, nothing on standard output, and standard error
# exactly one line matching the extended regular expression PATTERN.
expect() {
  local name=$1 pattern=$2
  shift 2
  "$synthor" "$@" >out 2>err
  local status=$?
  if [[ $status -ne 4 || -s out || $(wc -l <err) -ne 1 ]] || ! grep -Eqx -- "$pattern" err; then
    echo "FAIL $name: status $status (want 4)"
    head -c 2000 err
    head -c 300 out
    failed=1
  else
    echo "ok   $name: $(<err)"
  fi
}

# expect_run NAME OUT ERR: the run just made (its status in $status, its streams in the files
# out and err) ended with status 4 and printed exactly OUT and ERR.
expect_run() {
  local name=$1 want_out=$2 want_err=$3
  if [[ $status -ne 4 || $(<out) != "$want_out" || $(<err) != "$want_err" ]]; then
    echo "FAIL $name: status $status (want 4)"
    diff <(printf '%s\n' "$want_out" "$want_err") <(cat out err) | head -20
    failed=1
  else
    echo "ok   $name"
  fi
}

at="synthor: sentence abandoned at word [0-9]+ of"
expect "attachment under a memory budget" \
  "$at 42: the memory budget of 64 MiB ran out; raise it with --max-memory=SIZE" \
  --max-memory=64M attachment.grammar <attachment-12.txt
expect "attachment under a time budget" \
  "$at 54: the time budget of 0.5 s ran out; raise it with --max-time=SECONDS" \
  --max-time=0.5 attachment.grammar <attachment-16.txt
expect "right recursion over 100,000 words under a memory budget" \
  "$at 100000: the memory budget of 128 MiB ran out; raise it with --max-memory=SIZE" \
  --max-memory=128M recursive.grammar <recursive.txt
# A tree 3,000 levels deep, its words hanging down to the bottom line, drawn across a terminal
# of 99,999 columns: the drawing would hold some 600 MB. It is measured against the budget
# before anything is written, and the sentence is abandoned as a parse would be.
printf ':r = :N :r ; :r = :E ;\n' >deep.grammar
{
  yes 'n "n" N @X' | head -n 2999
  printf 'e "e" E @X\n'
} >deep.txt
COLUMNS=99999 expect "a text drawing past the memory budget" \
  "$at 3000: the memory budget of 100 MiB ran out; raise it with --max-memory=SIZE" \
  --format=text --max-memory=100M deep.grammar <deep.txt

# In corpus mode the drawing past the budget abandons its sentence alone: its record says so and
# the next sentence is drawn.
{
  cat deep.txt
  printf '\nn "n" N @X\ne "e" E @X\n'
} >deep-corpus.txt
COLUMNS=99999 "$synthor" --corpus --jobs=1 --format=text --max-memory=100M deep.grammar \
  <deep-corpus.txt >out 2>err
status=$?
drawn=$'   :r\n  \u250c\u2500\u2534\u2500\u2500\u2510\n  \u2502   :r\n  \u2502    \u2502\n X:N  X:E\n  \u2502    \u2502\n  n    e'
want_out="# sentence 1, line 1
# abandoned at word 1 of 3000: the memory budget of 100 MiB ran out; raise it with --max-memory=SIZE

# sentence 2, line 3002
A1
$drawn"
want_err="synthor: sentence 1, line 1: abandoned at word 1 of 3000: the memory budget of 100 MiB ran out; raise it with --max-memory=SIZE"
expect_run "corpus goes on after a drawing past the budget" "$want_out" "$want_err"

# A parse with the match trace (debug level 2) whose trace writes its whole match tree at every
# step, found by the fuzzer: the budget's clock must be read often enough there too. Once it ran
# 20 times past its budget under the sanitizers; the bound below is far above what it takes now.
finding=$here/../fuzz/regressions/parse_fuzz/match_trace_outruns_the_time_budget
sed '/^%%/,$d' "$finding" >trace.grammar
sed '1,/^%%/d' "$finding" >trace.txt
started=$SECONDS
"$synthor" -d2 --max-time=0.5 trace.grammar <trace.txt >out 2>err
status=$?
took=$((SECONDS - started))
if [[ $status -ne 4 || $took -gt 20 ]] ||
  ! tail -n 1 err | grep -Eqx "$at [0-9]+: the time budget of 0.5 s ran out; raise it with --max-time=SECONDS"; then
  echo "FAIL match trace under a time budget: status $status (want 4) after $took s"
  tail -n 2 err
  failed=1
else
  echo "ok   match trace under a time budget: $(tail -n 1 err) ($took s)"
fi

# In corpus mode the run goes on after an abandoned sentence: a sentence of 3,600 words whose
# parse outgrows the budget part of the way, then a short one that fits.
{
  for ((i = 0; i < 1800; ++i)); do printf 'the "the" DET @>N\ndog "dog" N @NH\n'; done
  printf '\nthe "the" DET @>N\ndog "dog" N @NH\n'
} >corpus.txt
"$synthor" --corpus --jobs=1 --max-memory=900K attachment.grammar <corpus.txt >out 2>err
status=$?
want_out=$'# sentence 1, line 1\n# abandoned at word 415 of 3600: the memory budget of 900 KiB ran out; raise it with --max-memory=SIZE\n\n# sentence 2, line 3602\nA1\n:np\n>N:DET\tthe\nNH:N\tdog'
want_err="synthor: sentence 1, line 1: abandoned at word 415 of 3600: the memory budget of 900 KiB ran out; raise it with --max-memory=SIZE"
expect_run "corpus goes on after an abandoned sentence" "$want_out" "$want_err"

if [[ $address_limit -eq 1 ]]; then
  (
    ulimit -v 300000 || exit 2
    # The budget counts what the parse keeps closely enough that the process stays near it:
    # 128 MiB of budget fit in this address space with the program's own (about 100 MB here).
    # (Before the structure numbers and the node pool were counted, it took 220 MiB.) -t alone
    # would count over packed states, which fit: this is about the engine that builds them all.
    SYNTHOR_ENGINE=enumerating expect "the whole process within a memory budget" \
      "$at 42: the memory budget of 128 MiB ran out; raise it with --max-memory=SIZE" \
      -t --max-memory=128M attachment.grammar <attachment-12.txt
    expect "memory exhausted before a large budget" \
      "$at 42: the machine ran out of memory before the memory budget of 4 GiB did; lower the budget with --max-memory=SIZE, or free memory" \
      --max-memory=4G attachment.grammar <attachment-12.txt
    exit $failed
  ) || failed=1
fi
exit $failed
