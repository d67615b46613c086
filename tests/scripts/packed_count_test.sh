#!/usr/bin/env bash
# The packed count against the trees the enumerating engine builds.
#  1. Every end-to-end case's grammar and words, counted with --count by the packed engine and
#     by the fast engine that enumerates (SYNTHOR_ENGINE=enumerating): the same standard
#     output, standard error and status. Cases that the packed count does not apply to fall
#     back and must agree as well.
#     The same for each case's words read as a corpus (--corpus), plain and as JSON Lines.
#  2. Prepositional-phrase attachment with K phrases, for K = 1 ... 40: Catalan(K + 1) trees,
#     exactly (past 2^64 from K = 35 on), where the enumerating engine could never get; and a
#     corpus of them, each sentence's count, exact in a JSON record too.
#  3. The packed states count in the budget: K = 16 in 600 KiB is abandoned with the message
#     and status of any abandoned sentence, counted (-t --count) and unpacked (--max-trees=1).
#
#   packed_count_test.sh SYNTHOR CASES_DIR BENCH_DIR
set -uo pipefail

program=$(realpath -- "$1") || exit 2
cases=$(cd -- "$2" && pwd) || exit 2
bench=$(cd -- "$3" && pwd) || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-packed.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT
failed=0

run() {  # ENGINE DIR OUT ARGS...: --count over DIR's grammar and words, all it printed in OUT
  local engine=$1 dir=$2 out=$3 input=/dev/null
  shift 3
  [[ -f $dir/stdin ]] && input=$dir/stdin
  (cd "$dir" && SYNTHOR_ENGINE=$engine timeout 60 "$program" --count "$@" --max-memory=1G \
    grammar <"$input" >"$out.stdout" 2>"$out.stderr"; echo "status $?" >"$out.status")
}

compare() {  # NAME DIR ARGS...: the packed and the enumerating count print the same bytes
  local name=$1 dir=$2
  shift 2
  run automatic "$dir" "$work/packed" "$@"
  run enumerating "$dir" "$work/enumerated" "$@"
  for stream in stdout stderr status; do
    if ! cmp -s "$work/packed.$stream" "$work/enumerated.$stream"; then
      echo "$name $*: the packed count's $stream differs from the enumerating engine's:"
      diff -u "$work/enumerated.$stream" "$work/packed.$stream" | head -20
      failed=1
    fi
  done
}

compared=0
for dir in "$cases"/*/; do
  [[ -f $dir/grammar ]] || continue
  name=$(basename -- "$dir")
  compare "$name" "$dir"
  # The words as a corpus: each sentence counted, in the plain and the JSON Lines records.
  compare "$name" "$dir" --corpus
  compare "$name" "$dir" --corpus --format=json
  compared=$((compared + 1))
done
if ((compared == 0)); then
  echo "no case with a grammar under $cases"
  failed=1
fi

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
compare attachments "$work/corpus" --corpus --jobs=2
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
exit $failed
