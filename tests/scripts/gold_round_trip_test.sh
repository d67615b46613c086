#!/usr/bin/env bash
# The first trees of a corpus, written as export, penn or JSON and read back with --gold, score
# 100.00 on every line of the summary, a sentence with partial trees only left out as one without
# a gold tree; with a rule taken out of the grammar, the first tree's
# figures are what an independent count of labelled brackets (gold_brackets.py, with NLTK)
# gives.
#
#   gold_round_trip_test.sh SYNTHOR SOURCE_DIR
# Exit status 0 when the checks pass, 1 when one fails, 77 without NLTK for the second part.
set -uo pipefail

program=$1 source_dir=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failed=0

grammar=$work/split.grammar
cp "$source_dir/examples/english.grammar" "$grammar"
printf '\nSTA:fcl = SUBJ:{np,PERS} P:V- OBJ:{np,N} -P:V ;\n' >>"$grammar"
{
  for example in dog ambiguous adverbial; do
    echo "# sent_id = $example"
    cat "$source_dir/examples/$example.txt"
    echo
  done
  printf '# sent_id = split\nShe "she" PERS @SUBJ\nlooked "look" V- @P\nthe "the" ART @>N\n'
  printf 'word "word" N @OBJ\nup "up" V @-P\n$.\n\n'
  # No ids from here on: found by position.
  printf 'The "the" ART @>N\nvery "very" ADV @>A\nold "old" ADJ @>N\ndog "dog" N @SUBJ\n'
  printf 'slept "sleep" V @FMV @#FS-STA\n$.\n'
} >"$work/corpus.txt"

# Scores 100.00 everywhere when the first trees of CORPUS under GRAMMAR are read back as gold.
round_trip() {
  local name=$1 grammar=$2 corpus=$3 format status figures crossing
  for format in export penn json; do
    "$program" --corpus --format="$format" "$grammar" <"$corpus" >"$work/gold.$format"
    "$program" --corpus --gold="$work/gold.$format" "$grammar" <"$corpus" >"$work/report"
    status=$?
    figures=$(grep -E '^(Bracketing|Complete match|Gold tree found)' "$work/report")
    crossing=$(grep -E '^Average crossing' "$work/report")
    if [[ $status -ne 0 || $(grep -c . <<<"$figures") -ne 9 ]] ||
      grep -qv '= 100.00$' <<<"$figures" || grep -qv '=   0.00$' <<<"$crossing"; then
      echo "FAIL: $name: $format gold read back does not score 100.00 everywhere (status $status):"
      cat "$work/report"
      failed=1
    fi
  done
}

# The example corpus has a sentence with partial trees only: its partial gold record is no gold
# tree, said so on its line and left out, and the run still ends with status 0.
round_trip examples "$source_dir/examples/english.grammar" "$source_dir/examples/corpus.txt"
for format in export penn json; do
  "$program" --corpus --format="$format" "$source_dir/examples/english.grammar" \
    <"$source_dir/examples/corpus.txt" >"$work/partial.$format"
  "$program" --corpus --gold="$work/partial.$format" "$source_dir/examples/english.grammar" \
    <"$source_dir/examples/corpus.txt" >"$work/partial.report"
  if ! grep -qE '^ +4 +9 +0 +partial +0 +0 +0 ' "$work/partial.report" ||
    ! grep -qE '^Number of Skip sentence += +1$' "$work/partial.report" ||
    ! grep -qE '^Number of Valid sentence += +3$' "$work/partial.report"; then
    echo "FAIL: $format: the partial gold record is not reported and left out:"
    cat "$work/partial.report"
    failed=1
  fi
done
# Last, so that gold.penn is this corpus's for the independent count below.
round_trip split "$grammar" "$work/corpus.txt"

python=
for candidate in /usr/bin/python3 python3; do
  if command -v "$candidate" >/dev/null 2>&1 && "$candidate" -c 'import nltk' 2>/dev/null; then
    python=$candidate
    break
  fi
done
if [[ -z $python ]]; then
  echo "NLTK is not installed: the independent count is skipped"
  exit $((failed ? 1 : 77))
fi

# The first tree's figures against the independent count, for a grammar changed by `edit`.
compare_with_count() {
  local name=$1 edit=$2
  sed -e "$edit" "$grammar" >"$work/$name.grammar"
  "$program" --corpus --format=penn "$work/$name.grammar" <"$work/corpus.txt" >"$work/$name.penn"
  "$program" --corpus --gold="$work/gold.penn" "$work/$name.grammar" <"$work/corpus.txt" \
    >"$work/$name.report"
  sed -n '/^-- First/,/^$/p' "$work/$name.report" | grep -E '^(Bracketing|Complete|Average)' \
    >"$work/$name.ours"
  "$python" "$source_dir/tests/scripts/gold_brackets.py" "$work/gold.penn" "$work/$name.penn" \
    >"$work/$name.theirs"
  if ! diff "$work/$name.theirs" "$work/$name.ours"; then
    echo "FAIL: $name: the figures differ from the independent count"
    failed=1
  fi
  if grep -q '^Bracketing FMeasure       = 100.00' "$work/$name.report"; then
    echo "FAIL: $name: the changed grammar still scores 100.00"
    cat "$work/$name.report"
    failed=1
  fi
}

# Without adjective phrases the clause with "very quiet" has no complete tree, and "very old
# dog" none either: recall falls, precision stays.
compare_with_count without_ap '/^X:ap/d'
# Without the noun phrase's trailing pp, "with the telescope" attaches to the verb only: the
# first tree of the ambiguous sentence changes, and brackets are matched in part.
compare_with_count without_np_pp 's/ N<:pp\* ;/ ;/'
exit $failed
