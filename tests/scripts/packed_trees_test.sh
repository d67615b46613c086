#!/usr/bin/env bash
# The first trees unpacked from packed states against the trees the enumerating engine builds.
#  1. Every end-to-end case's grammar and words with --max-trees=N for N = 1, 2, 3 and 10 in the
#     tree line format, N = 2 in every other format, and N = 2 with the words read as a corpus
#     (--corpus) in the formats whose records differ: the same standard output, standard
#     error and status as SYNTHOR_ENGINE=enumerating. Cases that unpacking does not apply to fall
#     back and must agree as well.
#  2. Prepositional-phrase attachment with K = 0 ... 9 phrases (up to 16,796 trees), the same way
#     for more N, where the order of the trees of one packed state matters most.
#     The same for a corpus of them, in three formats.
#  3. Where the enumerating engine cannot go: K = 16 and K = 40 print their first trees and the
#     exact number of the others, past 2^64 for K = 40, alone and in a corpus's JSON record.
# (That unpacking counts in the budget, packed_count_test.sh checks with the packed count.)
#
#   packed_trees_test.sh SYNTHOR CASES_DIR BENCH_DIR
set -uo pipefail

# shellcheck source=tests/scripts/packed_runs.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/packed_runs.sh" "$@" || exit 2

# shellcheck disable=SC2317  # called by each_case
trees_case() {  # NAME DIR INPUT
  local n format
  for n in 1 2 3 10; do compare "$1" "$2" "$3" --max-trees="$n" --max-memory=1G grammar; done
  for format in penn json svg text conllu export cg; do
    compare "$1" "$2" "$3" --max-trees=2 --format="$format" --max-memory=1G grammar
  done
  # The words as a corpus: each sentence's first trees, and the records' counts of the others.
  for format in default json svg conllu export; do
    compare "$1" "$2" "$3" --corpus --max-trees=2 --format="$format" --max-memory=1G grammar
  done
}
each_case trees_case

for k in $(seq 0 9); do
  python3 "$bench/gen_attachment.py" "$k" --out "$work" >/dev/null || exit 2
  for n in 1 2 3 4 5 10 41 100; do
    compare "attachment K=$k" "$work" "$work/attachment-$k.txt" --max-trees=$n attachment.grammar
  done
  compare "attachment K=$k" "$work" "$work/attachment-$k.txt" --max-trees=7 --format=json \
    attachment.grammar
done

# A corpus of attachment sentences, K = 0 ... 9, two workers; then K = 40 too, where only the
# unpacked trees get, with the exact count of the others in its JSON record and the run's sum.
mkdir -p "$work/corpus" || exit 2
cp -- "$work/attachment.grammar" "$work/corpus/grammar" || exit 2
for k in $(seq 0 9); do
  cat -- "$work/attachment-$k.txt" && echo
done >"$work/corpus/stdin"
for format in default json conllu; do
  compare attachments "$work/corpus" "$work/corpus/stdin" --corpus --jobs=2 --max-trees=3 \
    --format="$format" grammar
done
python3 "$bench/gen_attachment.py" 40 --out "$work" >/dev/null || exit 2
cat -- "$work/corpus/stdin" "$work/attachment-40.txt" |
  "$program" --corpus --max-trees=1 --format=json "$work/corpus/grammar" >"$work/corpus.json" \
    2>"$work/corpus.stderr"
if ! tail -n 1 "$work/corpus.json" | grep -q '"treesNotPrinted":10113918591637898134019' ||
  ! grep -q '^synthor: 10113918591637898157722 more complete trees not printed in 10 sentences' \
    "$work/corpus.stderr"; then
  echo "attachment K=40 in a JSON corpus: expected the exact counts, got:"
  tail -n 1 "$work/corpus.json" | grep -o '"treesNotPrinted":[0-9]*'
  cat -- "$work/corpus.stderr"
  failed=1
fi

catalan() { python3 -c "import math; n = $1 + 1; print(math.comb(2 * n, n) // (n + 1))"; }
for k in 16 40; do
  python3 "$bench/gen_attachment.py" "$k" --out "$work" >/dev/null || exit 2
  "$program" --max-trees=3 "$work/attachment.grammar" <"$work/attachment-$k.txt" \
    >"$work/big.stdout" 2>"$work/big.stderr"
  status=$?
  expected="# $(($(catalan "$k") - 3)) more complete trees not printed (--max-trees=3)"
  ((k == 40)) && expected="# 10113918591637898134017 more complete trees not printed (--max-trees=3)"
  trees=$(grep -c '^A' "$work/big.stdout")
  if ((status != 0 || trees != 3)) || [[ $(tail -n 1 "$work/big.stdout") != "$expected" ]] ||
    [[ -s $work/big.stderr ]]; then
    echo "attachment K=$k --max-trees=3: status $status, $trees trees, expected 3 and: $expected"
    tail -n 3 "$work/big.stdout" "$work/big.stderr"
    failed=1
  fi
done

exit $failed
