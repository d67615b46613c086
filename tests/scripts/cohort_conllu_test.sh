#!/usr/bin/env bash
# Cohort input and CoNLL-U output against the rest of the program.
#
#   cohort_conllu_test.sh both_ways SYNTHOR SOURCE_DIR   each example sentence, the
#       discontinuous and partial fixtures, and a generated corpus give the same trees (default
#       format and CoNLL-U) from line input and from the same words as a cohort stream
#   cohort_conllu_test.sh valid SYNTHOR SOURCE_DIR       every --format=conllu output of the same
#       inputs, with and without --max-trees, passes conllu_check.py (shape, one root, no
#       cycles, and NLTK's DependencyGraph reading when NLTK is installed)
#
# Exit status 0 when the check passes, 1 when it fails.
set -uo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 both_ways|valid SYNTHOR SOURCE_DIR" >&2
  exit 2
fi
mode=$1 program=$2 source_dir=$3
scripts=$source_dir/tests/scripts
python=/usr/bin/python3
[[ -x $python ]] || python=python3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*" >&2
  failures=$((failures + 1))
}

# grammar:input pairs: the examples and the fixtures of discontinuous and partial trees.
inputs=()
for sentence in "$source_dir"/examples/*.txt; do
  grep -q '^$' "$sentence" && continue # a corpus, for --corpus: sentences between empty lines
  inputs+=("$source_dir/examples/english.grammar:$sentence")
done
for case in conllu_discontinuous_constituent_gives_non_projective_arc \
  conllu_discontinuous_word_pieces_join_their_first_piece; do
  inputs+=("$source_dir/tests/cases/$case/grammar:$source_dir/tests/cases/$case/stdin")
done

"$python" "$source_dir/bench/gen_corpus.py" --sentences 300 --seed 7 > "$work/corpus.txt" &&
  "$python" "$source_dir/bench/gen_corpus.py" --grammar > "$work/corpus.grammar" ||
  { echo "cannot generate the corpus" >&2; exit 1; }
"$python" "$scripts/to_cohort.py" < "$work/corpus.txt" > "$work/corpus.cg" || exit 1

# The corpus header names input lines, which differ between the two formats.
without_headers() { grep -v '^# sentence [0-9]*, line [0-9]*$'; }

both_ways() {
  local entry grammar sentence format n=0
  for entry in "${inputs[@]}"; do
    grammar=${entry%%:*} sentence=${entry#*:}
    n=$((n + 1))
    "$python" "$scripts/to_cohort.py" < "$sentence" > "$work/$n.cg"
    for format in default conllu; do
      "$program" --format=$format "$grammar" < "$sentence" > "$work/$n.line.$format" 2>&1
      "$program" --input=cohort --format=$format "$grammar" < "$work/$n.cg" \
        > "$work/$n.cohort.$format" 2>&1
      if ! cmp -s "$work/$n.line.$format" "$work/$n.cohort.$format"; then
        fail "$sentence ($format): cohort input gives other trees"
        diff "$work/$n.line.$format" "$work/$n.cohort.$format" | head -5 >&2
      fi
    done
  done
  for format in default conllu; do
    "$program" --corpus --quiet --format=$format "$work/corpus.grammar" < "$work/corpus.txt" |
      without_headers > "$work/corpus.line.$format"
    "$program" --corpus --quiet --input=cohort --format=$format "$work/corpus.grammar" \
      < "$work/corpus.cg" | without_headers > "$work/corpus.cohort.$format"
    [[ -s "$work/corpus.line.$format" ]] || fail "the corpus gave no output"
    cmp -s "$work/corpus.line.$format" "$work/corpus.cohort.$format" ||
      fail "generated corpus ($format): cohort input gives other trees"
  done
}

valid() {
  local entry grammar sentence options n=0
  for entry in "${inputs[@]}"; do
    grammar=${entry%%:*} sentence=${entry#*:}
    for options in "" "--max-trees=3" "--ud-map=$source_dir/examples/english.udmap"; do
      n=$((n + 1))
      # shellcheck disable=SC2086
      "$program" --format=conllu $options "$grammar" < "$sentence" > "$work/$n.conllu" 2> /dev/null
    done
  done
  "$program" --corpus --quiet --format=conllu --input=cohort "$work/corpus.grammar" \
    < "$work/corpus.cg" > "$work/corpus.conllu"
  # One check of every file: NLTK takes a while to load.
  "$python" "$scripts/conllu_check.py" "$work"/*.conllu || fail "not valid CoNLL-U"
}

case $mode in
  both_ways) both_ways ;;
  valid) valid ;;
  *) echo "unknown check $mode" >&2; exit 2 ;;
esac
if ((failures > 0)); then
  echo "$failures failures" >&2
  exit 1
fi
echo "ok $mode"
