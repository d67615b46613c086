#!/usr/bin/env bash
# Grammar texts that once took time quadratic in their size. The bounds are generous: each input
# reads in well under a second, where a scanner that looks to the end of the text at every comment
# marker of an unended last line takes many minutes.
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

[[ $failed -eq 0 ]] && echo "PASS"
exit "$failed"
