#!/usr/bin/env bash
# Reads whole corpus outputs back, with every kind of record in them (complete, partial,
# malformed, abandoned, and the comments after the last sentence), with the tools people use.
#
#   corpus_readers_test.sh jq SYNTHOR SOURCE_DIR     --format=json is JSON Lines that jq reads
#                                                    whole: a record a sentence in input order,
#                                                    complete only without malformed lines, the
#                                                    malformed lines those that standard error
#                                                    names, --count and -s agreeing with it
#   corpus_readers_test.sh nltk SYNTHOR SOURCE_DIR   --format=penn read by NLTK's bracket corpus
#                                                    reader with comment_char='#', as the guide
#                                                    shows it (its own code is run)
#   corpus_readers_test.sh xml SYNTHOR SOURCE_DIR    --format=svg: each sentence's document is
#                                                    well-formed XML (xmllint), abandoned ones too
#
# Exit status 0 when the check passes, 1 when it fails, 77 when the tool is not installed.
set -uo pipefail

[[ $# -eq 3 ]] || { echo "usage: $0 jq|nltk|xml SYNTHOR SOURCE_DIR" >&2; exit 2; }
mode=$1
program=$(realpath -- "$2")
top=$(realpath -- "$3")
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2
failures=0
grammar=$top/bench/corpus.grammar

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# 300 sentences, every 23rd word line without its function tag, comments before every 6th
# sentence, and comments after the last; and a second corpus whose sentences are all abandoned.
"$top/bench/gen_corpus.py" --sentences 300 --seed 9 |
  awk '/"/ && ++words % 23 == 0 { sub(/ @[^ ]*$/, "") }
       NR == 1 || previous == "" { if (++sentences % 6 == 0) print "# sent_id = s" sentences }
       { print; previous = $0 }
       END { print ""; print "# the end" }' >corpus.txt
sentences=$("$program" --corpus "$grammar" <corpus.txt 2>/dev/null | grep -c "^# sentence ")
run() { "$program" --corpus --jobs=2 "$@" "$grammar" <corpus.txt; }
# A budget that holds the grammar and a sentence's words, and little more: every parse is
# abandoned. One thread: with more, the parses in flight share the budget.
abandoned() { "$program" --corpus --jobs=1 --max-memory=64K "$@" "$grammar" <corpus.txt; }

jq_check() {
  command -v jq >/dev/null || { echo "SKIP: jq is not installed"; exit 77; }
  run --format=json -s >out.json 2>err
  [[ $? -eq 3 ]] || fail "json: status $?"
  jq -e -s 'length' out.json >/dev/null || fail "jq does not read the output whole"
  [[ $(jq -s '[.[] | select(has("sentence")) | .sentence]' -c out.json) == \
     "$(jq -n -c "[range(1; $sentences + 1)]")" ]] || fail "the records are not one a sentence, in order"
  [[ $(tail -n 1 out.json) == '{"comments":["# the end"]}' ]] || fail "the trailing comments: $(tail -n 1 out.json)"
  jq -e -s 'all(.[] | select(has("sentence"));
                .complete == ((.malformed | length) == 0 and .abandoned == null
                              and (.trees[0].function // "") != "PARTIAL TREE" and (.trees | length) > 0))' \
    out.json >/dev/null || fail "complete is not true exactly for sentences with a tree over every word"
  # The malformed lines of the records are those standard error names.
  diff <(jq -r 'select(has("sentence")) | .sentence as $s | .malformed[] | "synthor: sentence \($s), line \(.line): \(.message)"' out.json) \
    <(grep '^synthor: sentence' err) >/dev/null || fail "the records' malformed lines differ from the messages"
  (($(jq -s '[.[] | select((.malformed | length) > 0)] | length' out.json) > 0)) || fail "no malformed sentence in the test corpus"
  # -s: standard output stays JSON; the counts on standard error agree with the records.
  local complete malformed
  complete=$(jq -s '[.[] | select(.complete)] | length' out.json)
  malformed=$(jq -s '[.[] | select((.malformed | length) > 0)] | length' out.json)
  grep -qx "$complete sentences with complete trees." err || fail "-s: $(grep 'complete trees' err), want $complete"
  grep -qx "$malformed sentences with malformed lines." err || fail "-s: $(grep 'malformed lines' err), want $malformed"
  # --count says for each sentence what JSON says.
  run --count 2>/dev/null | grep -v '^#' | grep . >counts
  jq -r 'select(has("sentence")) | if .complete then (.trees | length) else 0 end' out.json >want.counts
  cmp -s counts want.counts || fail "--count differs from the JSON records"
  # Abandoned sentences are records too. (How far a budget goes may differ between builds: the
  # grammar's share is measured by the heap, which the sanitizers' allocator counts otherwise, so
  # not every sentence need be abandoned.)
  abandoned --format=json >abandoned.json 2>abandoned.err
  [[ $(jq -s '[.[] | select(has("sentence"))] | length' abandoned.json) -eq $sentences ]] ||
    fail "with abandoned sentences, the records are not one a sentence: $(grep -v 'abandoned at' abandoned.err | head -2)"
  (($(jq -s '[.[] | select(.abandoned.ranOut == "memory budget")] | length' abandoned.json) > 0)) ||
    fail "no sentence was abandoned"
  jq -e -s 'all(.[] | select(.abandoned != null); .trees == [] and (.complete | not))' abandoned.json >/dev/null ||
    fail "an abandoned sentence's record has trees or is complete"
}

nltk_check() {
  local python
  for python in /usr/bin/python3 python3; do
    command -v "$python" >/dev/null && "$python" -c 'import nltk' 2>/dev/null && break
    python=
  done
  [[ -n $python ]] || { echo "SKIP: NLTK is not installed"; exit 77; }
  run --format=penn >trees.penn 2>/dev/null
  run --format=json >out.json 2>/dev/null
  # The guide's own example, run as it stands.
  sed -n '/^from nltk.corpus.reader import BracketParseCorpusReader$/,/^```$/p' "$top/docs/guide.md" |
    sed '$d' >guide_example.py
  [[ -s guide_example.py ]] || fail "the guide's NLTK example was not found"
  "$python" guide_example.py >guide.out 2>guide.err || fail "the guide's example fails: $(tail -n 3 guide.err)"
  # Every tree of the output, and no more: as many as the JSON records hold, in order.
  local want
  want=$(grep -c '^(' trees.penn)
  [[ $(wc -l <guide.out) -eq $want ]] || fail "NLTK read $(wc -l <guide.out) trees, the output has $want"
  "$python" - trees.penn out.json <<'PY' || fail "NLTK's trees differ from the JSON records"
import json, sys
from nltk.corpus.reader import BracketParseCorpusReader
trees = BracketParseCorpusReader(".", [sys.argv[1]], comment_char="#").parsed_sents()
words = [[w for w in t.leaves()] for t in trees]
records = [json.loads(line) for line in open(sys.argv[2]) if line.startswith('{"sentence"')]
expected = []
for record in records:
    for tree in record["trees"]:
        stack, leaves = [tree], []
        while stack:
            node = stack.pop()
            if "children" in node:
                stack.extend(reversed(node["children"]))
            else:
                leaves.append(node["wordForm"])
        expected.append(leaves)
sys.exit(0 if words == expected else 1)
PY
}

xml_check() {
  command -v xmllint >/dev/null || { echo "SKIP: xmllint is not installed"; exit 77; }
  local corpus_run
  for corpus_run in run abandoned; do
    "$corpus_run" --format=svg >pictures.svg 2>/dev/null
    rm -rf pieces && mkdir pieces
    # One document a sentence, between its header (and notes) and the next sentence.
    awk '/^<\?xml / { f = sprintf("pieces/%05d.svg", ++n) } f { print > f } /^<\/svg>$/ { close(f); f = "" }' pictures.svg
    [[ $(ls pieces | wc -l) -eq $sentences ]] || fail "$corpus_run: $(ls pieces | wc -l) documents for $sentences sentences"
    xmllint --noout pieces/*.svg || fail "$corpus_run: a document is no well-formed XML"
  done
  grep -q 'class="note" style="fill:#a00" x="20" y="36">abandoned at word' pieces/*.svg ||
    fail "no abandoned sentence's picture says so"
}

case $mode in
  jq) jq_check ;;
  nltk) nltk_check ;;
  xml) xml_check ;;
  *) echo "usage: $0 jq|nltk|xml SYNTHOR SOURCE_DIR" >&2; exit 2 ;;
esac
if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
