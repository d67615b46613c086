#!/usr/bin/env bash
# The known LALR conflicts of the grammar language: an empty symbol may stand anywhere, and bison's
# default choices give the intended language. The build silences the conflict warnings (bison
# takes %expect-rr only for GLR parsers), so this pins their number instead: a change to the
# grammar that adds or removes a conflict must be looked at.
#
#   grammar_conflicts_test.sh BISON PARSER_Y
set -uo pipefail

bison=$1
grammar=$2
work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-conflicts.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

"$bison" -Wconflicts-sr -Wconflicts-rr -o "$work/parser.c" "$grammar" 2>"$work/warnings"
failed=0
for expected in "50 shift/reduce conflicts" "6 reduce/reduce conflicts"; do
  if ! grep -q -- "$expected" "$work/warnings"; then
    echo "expected bison to report $expected; it said:"
    failed=1
  fi
done
((failed)) && cat -- "$work/warnings"
exit "$failed"
