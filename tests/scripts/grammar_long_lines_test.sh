#!/usr/bin/env bash
# Grammar texts that once took time quadratic in their size, and the check's limit of errors. The
# bounds are generous: each input reads in well under a second, where a scanner that looks to the
# end of the text at every comment marker of an unended last line takes many minutes, and so does a
# check that reports every error of a file that is no grammar.
#
#   tests/scripts/grammar_long_lines_test.sh SYNTHOR
set -uo pipefail

synthor=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

python3 - <<'PY' || exit 2
n = 200000
head = "X:np = X[->H]:N ;\n"
# An unended last line of 200,000 tags that begin with "//": no comment can begin there.
open("slashes.grammar", "w").write(head + "X:zz = X:{" + ",".join("//%d" % i for i in range(n)) + "} ;")
# The same line of "#": the first is a mistake, and the check passes over the rest to find a ";".
open("hashes.grammar", "w").write(head + "X:zz = " + "# " * n + ";")
# 100 bad lines, then 101; and 4 MB of bytes that are no grammar.
for count in (100, 101):
    open("bad%d.grammar" % count, "w").write("X:np = = ;\n" * count)
import random
random.seed(7)
open("binary.grammar", "wb").write(bytes(random.getrandbits(8) for _ in range(1 << 22)))
PY
printf 'dog "dog" N @SUBJ\n$.\n' >dog.txt

failed=0
# expect NAME STATUS EXPECTED-OUTPUT COMMAND...: runs COMMAND within 30 s.
expect() {
  local name=$1 status=$2 expected=$3
  shift 3
  local out got
  out=$(timeout 30 "$@" 2>&1)
  got=$?
  if [[ $got -ne $status || $out != "$expected" ]]; then
    echo "FAIL $name: status $got (expected $status), output:"
    printf '%s\n' "$out" | head -5
    failed=1
  fi
}

expect "plain run over the unended line of //" 0 "$(printf 'A1\nSUBJ:N\tdog\n&&\nA2\nSUBJ:np\nH:N\tdog')" \
  "$synthor" slashes.grammar <dog.txt
expect "check of the unended line of //" 0 "" "$synthor" --check slashes.grammar
expect "check of the unended line of #" 1 \
  "hashes.grammar:2:8: error: unexpected '#', expected a symbol, '+', '!', '.' or '('" \
  "$synthor" --check hashes.grammar

# check_tail FILE STATUS EXPECTED-LAST-TWO-LINES: --check FILE within 30 s.
check_tail() {
  local out got
  out=$(timeout 30 "$synthor" --check "$1" 2>&1)
  got=$?
  if [[ $got -ne $2 || $(tail -n 2 <<<"$out") != "$3" || $(wc -l <<<"$out") -gt 101 ]]; then
    echo "FAIL --check $1: status $got (expected $2), $(wc -l <<<"$out") lines, ending:"
    tail -n 2 <<<"$out"
    failed=1
  fi
}
bad="unexpected '=', expected a symbol, '+', '!', '.' or '('"
check_tail bad100.grammar 1 "$(printf 'bad100.grammar:99:8: error: %s\nbad100.grammar:100:8: error: %s' "$bad" "$bad")"
check_tail bad101.grammar 1 "$(printf 'bad101.grammar:100:8: error: %s\nbad101.grammar:101:8: error: too many errors (100), the check stops here' "$bad")"
# The messages quote the bytes they find, NUL bytes too.
timeout 30 "$synthor" --check binary.grammar >binary.out 2>&1
status=$?
if [[ $status -ne 1 || $(grep -ac ': error: ' binary.out) -ne 101 ||
  $(tail -n 1 binary.out) != *": error: too many errors (100), the check stops here" ]]; then
  echo "FAIL --check of a binary file: status $status, $(grep -ac ': error: ' binary.out) errors"
  failed=1
fi

[[ $failed -eq 0 ]] && echo "PASS"
exit "$failed"
