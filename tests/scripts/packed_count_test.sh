#!/usr/bin/env bash
# The packed count against the trees the enumerating engine builds.
#  1. Every end-to-end case's grammar and words, counted with --count by the packed engine and
#     by the fast engine that enumerates (SYNTHOR_ENGINE=enumerating), and parsed with -t (no
#     trees printed): the same standard output, standard error and status. Cases that the packed count does not apply to fall
#     back and must agree as well.
#     The same for each case's words read as a corpus (--corpus), plain and as JSON Lines.
#  2. Prepositional-phrase attachment with K phrases, for K = 1 ... 40: Catalan(K + 1) trees,
#     exactly (past 2^64 from K = 35 on), where the enumerating engine could never get; and a
#     corpus of them, each sentence's count, exact in a JSON record too.
#  3. The packed states count in the budget: K = 16 in 600 KiB is abandoned with the message
#     and status of any abandoned sentence, counted (-t --count) and unpacked (--max-trees=1);
#     in 64 MiB, -t alone (no trees printed) parses it packed, where enumerating runs out.
#
#   packed_count_test.sh SYNTHOR CASES_DIR BENCH_DIR
set -uo pipefail

# shellcheck source=tests/scripts/packed_runs.sh
source "$(dirname -- "${BASH_SOURCE[0]}")/packed_runs.sh" "$@" || exit 2

# shellcheck disable=SC2317  # called by each_case
count_case() {  # NAME DIR INPUT
  compare "$1" "$2" "$3" --count --max-memory=1G grammar
  # A parse that prints no trees counts packed too, and prints nothing of it.
  compare "$1" "$2" "$3" -t --max-memory=1G grammar
  # The words as a corpus: each sentence counted, in the plain and the JSON Lines records.
  compare "$1" "$2" "$3" --count --corpus --max-memory=1G grammar
  compare "$1" "$2" "$3" --count --corpus --format=json --max-memory=1G grammar
}
each_case count_case

python3 "$bench/gen_attachment.py" 1 --out "$work" >/dev/null || exit 2
for k in $(seq 1 40); do
  python3 "$bench/gen_attachment.py" "$k" --out "$work" >/dev/null || exit 2
  expected=$(python3 -c "import math; n = $k + 1; print(math.comb(2 * n, n) // (n + 1))")
  got=$("$program" -t --count "$work/attachment.grammar" <"$work/attachment-$k.txt" 2>&1)
  if [[ $got != "$expected" ]]; then
    echo "attachment K=$k: counted $got, expected Catalan($((k + 1))) = $expected"
    failed=1
  fi
done
# A corpus of attachment sentences, K = 0 ... 11: each one's count; and then K = 40, where only
# the packed count gets, exact in a JSON record.
mkdir -p "$work/corpus" || exit 2
cp -- "$work/attachment.grammar" "$work/corpus/grammar" || exit 2
for k in $(seq 0 11); do
  python3 "$bench/gen_attachment.py" "$k" --out "$work" >/dev/null || exit 2
  cat -- "$work/attachment-$k.txt" && echo
done >"$work/corpus/stdin"
compare attachments "$work/corpus" "$work/corpus/stdin" --count --corpus --jobs=2 grammar
python3 "$bench/gen_attachment.py" 40 --out "$work" >/dev/null || exit 2
cat -- "$work/corpus/stdin" "$work/attachment-40.txt" |
  "$program" --count --corpus --format=json "$work/corpus/grammar" >"$work/corpus.json" 2>&1
python3 "$bench/gen_attachment.py" 16 --out "$work" >/dev/null || exit 2
if ! tail -n 1 "$work/corpus.json" | grep -q '"count":10113918591637898134020,"complete":true'; then
  echo "attachment K=40 in a JSON corpus: expected the exact count, got:"
  tail -n 1 "$work/corpus.json" | cut -c 1-200
  failed=1
fi

for asked in "-t --count" --max-trees=1; do
  # shellcheck disable=SC2086  # the options are words
  "$program" $asked --max-memory=600K "$work/attachment.grammar" <"$work/attachment-16.txt" \
    >"$work/small.stdout" 2>"$work/small.stderr"
  status=$?
  if ((status != 4)) || [[ -s $work/small.stdout ]] ||
    ! grep -q '^synthor: sentence abandoned at word [0-9]* of 54: the memory budget of 600 KiB ran out' \
      "$work/small.stderr"; then
    echo "attachment K=16 $asked in 600 KiB: status $status, expected 4 and the message; it printed:"
    cat -- "$work/small.stdout" "$work/small.stderr"
    failed=1
  fi
done
# -t alone builds no tree either: K = 16 in 64 MiB, where the enumerating engine runs out of its
# budget, parses in full and prints nothing.
"$program" -t --max-memory=64M "$work/attachment.grammar" <"$work/attachment-16.txt" \
  >"$work/quiet.stdout" 2>"$work/quiet.stderr"
status=$?
if ((status != 0)) || [[ -s $work/quiet.stdout || -s $work/quiet.stderr ]]; then
  echo "attachment K=16 -t in 64 MiB: status $status, expected 0 and nothing printed; it printed:"
  cat -- "$work/quiet.stdout" "$work/quiet.stderr"
  failed=1
fi
exit $failed
