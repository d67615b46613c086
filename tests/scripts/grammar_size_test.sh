#!/usr/bin/env bash
# Grammars far larger than hand-written ones: 20,000 rules, and a tag set of 20,000 members. The
# rule list and the tag lists nest to the right, so the grammar reader holds every rule (or tag)
# of the list at once before it reduces them; nothing short of memory may stop it. The reader's
# trace (-r) must keep its order: each rule as it is read, then the list from its end.
#
#   tests/scripts/grammar_size_test.sh SYNTHOR
set -uo pipefail

synthor=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

python3 - <<'PY' || exit 2
n = 20000

def field(line, tag):
    return ["%d: tag_field -> set_of_tags rewriter" % line,
            "%d: set_of_tags -> ID(%s)" % (line, tag),
            "%d: tag_field -> set_of_tags rewriter" % line,
            "%d: form_and_function -> tag-field : tag-field" % line,
            "%d: symbol -> form_and_function" % line]

# n rules, one a line: ":rI = :TI ;"
trace = []
with open("rules.grammar", "w") as out:
    for i in range(n):
        out.write(":r%d = :T%d ;\n" % (i, i))
        line = i + 1
        trace += field(line, "r%d" % i) + field(line, "T%d" % i)
        trace += ["%d: factor -> symbol" % line, "%d: term -> factor" % line,
                  "%d: regex -> term" % line, "%d: rule -> symbol = regex ;" % line]
end = n + 1
trace += ["%d: ruleset -> " % end] + ["%d: ruleset -> rule ruleset" % end] * n
trace += ["%d: grammar -> ruleset" % end]
open("rules.trace", "w").write("\n".join(trace) + "\n")
open("rules.txt", "w").write('w "w" T%d @X\n' % (n - 1))
# Only the last rule takes the word.
open("rules.trees", "w").write("A1\nX:T%d\tw\n&&\nA2\n:r%d\nX:T%d\tw\n" % (n - 1, n - 1, n - 1))

# One rule whose function is a set of n tags: the tags are reduced from the last to the first.
tags = ["T%d" % i for i in range(n)]
open("tags.grammar", "w").write(":np = X:{%s} ;\n" % ",".join(tags))
trace = ["1: tag_field -> set_of_tags rewriter", "1: set_of_tags -> ID(np)",
         "1: tag_field -> set_of_tags rewriter", "1: form_and_function -> tag-field : tag-field",
         "1: symbol -> form_and_function", "1: set_of_tags -> ID(X)",
         "1: tag_field -> set_of_tags rewriter", "1: id_list -> ID(%s)" % tags[-1]]
trace += ["1: id_list -> ID(%s) id_list" % t for t in reversed(tags[:-1])]
trace += ["1: set_of_tags -> { id_list }", "1: tag_field -> set_of_tags rewriter",
          "1: form_and_function -> tag-field : tag-field", "1: symbol -> form_and_function",
          "1: factor -> symbol", "1: term -> factor", "1: regex -> term",
          "1: rule -> symbol = regex ;", "2: ruleset -> ", "2: ruleset -> rule ruleset",
          "2: grammar -> ruleset"]
open("tags.trace", "w").write("\n".join(trace) + "\n")
# The first, a middle and the last member each match.
for i in (0, n // 2, n - 1):
    open("tags-%d.txt" % i, "w").write('w "w" T%d @X\n' % i)
    open("tags-%d.trees" % i, "w").write("A1\nX:T%d\tw\n&&\nA2\n:np\nX:T%d\tw\n" % (i, i))
PY

failed=0
# check NAME EXPECTED ARGS... <INPUT: status 0, standard output exactly EXPECTED, nothing on
# standard error.
check() {
  local name=$1 expected=$2
  shift 2
  "$synthor" "$@" >out 2>err
  local status=$?
  if [[ $status -ne 0 || -s err ]] || ! cmp -s out "$expected"; then
    echo "FAIL $name: status $status"
    head -c 1000 err
    diff "$expected" out | head -n 10
    failed=1
  else
    echo "ok   $name"
  fi
}

check "20,000 rules: the reader's trace" rules.trace -r -t rules.grammar </dev/null
check "20,000 rules: the last one builds" rules.trees rules.grammar <rules.txt
check "a set of 20,000 tags: the reader's trace" tags.trace -r -t tags.grammar </dev/null
for i in 0 10000 19999; do
  check "a set of 20,000 tags: member $i matches" "tags-$i.trees" tags.grammar <"tags-$i.txt"
done
exit "$failed"
