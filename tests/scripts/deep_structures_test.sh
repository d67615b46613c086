#!/usr/bin/env bash
# Rule bodies and trees far deeper than a call stack, under a 1 MB stack: nothing may recurse on
# their depth. Each part generates its input and the exact output expected.
#
#   tests/scripts/deep_structures_test.sh SYNTHOR PART
#
#   listing  rule bodies of 50,000 alternatives and of 50,000 symbols, listed with -b
#   parse    the same bodies matched against a sentence
#   tree     a tree 6,000 levels deep (":r = :N :r ; :r = :E ;" over 5,999 N and one E), printed
#
# SYNTHOR_TEST_STACK_KB sets another stack size ("unlimited" checks the expected outputs alone).
set -uo pipefail

synthor=$1
part=$2
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2
ulimit -s "${SYNTHOR_TEST_STACK_KB:-1024}" || exit 2

python3 - <<'PY' || exit 2
n = 50000
alternatives = [":T%d" % i for i in range(n)]
open("alternatives.grammar", "w").write(":np = " + " || ".join(alternatives) + " ;\n")
open("sequence.grammar", "w").write(":np = " + " ".join([":N"] * n) + " ;\n")
# Bodies nest to the left: ((a||b)||c), ((a b) c).
alternation = "(" * (n - 1) + alternatives[0] + "".join("||%s)" % a for a in alternatives[1:])
sequence = "(" * (n - 1) + ":N" + " :N)" * (n - 1)
open("last-alternative.txt", "w").write('w "w" T%d @X\n' % (n - 1))
open("three-nouns.txt", "w").write('n "n" N @X\n' * 3)
tokens = "\nInput Tokens:\n"
open("alternatives.listing", "w").write(
    "Compiled Rules:\n:np=  " + alternation + "\n" + tokens + "X:T%d\"w\"'w'\n" % (n - 1))
open("sequence.listing", "w").write(
    "Compiled Rules:\n:np=  " + sequence + "\n" + tokens + "X:N\"n\"'n'\n" * 3)
word = "X:T%d\tw\n" % (n - 1)  # complete alone, and under the rule's constituent
open("alternatives.trees", "w").write("A1\n" + word + "&&\nA2\n:np\n" + word)
partial = "PARTIAL TREE:The rules could not construct a complete tree\n" + "X:N\tn\n" * 3
open("sequence.trees", "w").write("A1\n" + partial + "&&\nA2\n" + partial)

depth = 6000
open("deep.grammar", "w").write(":r = :N :r ; :r = :E ;\n")
open("deep.txt", "w").write('n "n" N @X\n' * (depth - 1) + 'e "e" E @X\n')
with open("deep.trees", "w") as out:
    out.write("A1\n")
    for level in range(depth):  # the r at `level` covers the words from level + 1 on
        out.write("=" * max(level - 1, 0) + ":r\n")
        word = "X:N\tn" if level < depth - 1 else "X:E\te"
        out.write("=" * level + word + "\n")
PY

failed=0
# run NAME EXPECTED ARGS... <INPUT: the program's standard output must equal the file EXPECTED.
run() {
  local name=$1 expected=$2
  shift 2
  "$synthor" "$@" >out 2>err
  local status=$?
  if [[ $status -ne 0 ]] || ! cmp -s out "$expected" || [[ -s err ]]; then
    echo "FAIL $name: status $status; $(head -c 300 err)"
    cmp out "$expected" | head -1
    failed=1
  else
    echo "ok   $name"
  fi
}

case $part in
  listing)
    run "50,000 alternatives listed" alternatives.listing -b alternatives.grammar <last-alternative.txt
    run "50,000 symbols listed" sequence.listing -b sequence.grammar <three-nouns.txt
    ;;
  parse)
    run "50,000 alternatives matched" alternatives.trees alternatives.grammar <last-alternative.txt
    run "50,000 symbols matched" sequence.trees sequence.grammar <three-nouns.txt
    ;;
  tree)
    run "a tree 6,000 levels deep printed" deep.trees deep.grammar <deep.txt
    ;;
  *)
    echo "unknown part: $part" >&2
    exit 2
    ;;
esac
exit $failed
