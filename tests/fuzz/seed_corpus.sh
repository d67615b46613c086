#!/usr/bin/env bash
# Writes the seed corpora of the fuzz targets from the end-to-end cases, one folder per target:
#
#   tests/fuzz/seed_corpus.sh OUTDIR
#
#   OUTDIR/grammar_reader_fuzz   every case's grammar file (the last of its arguments)
#   OUTDIR/sentence_reader_fuzz  every case's standard input
#   OUTDIR/cohort_stream_fuzz    the standard input of every case with --input=cohort
#   OUTDIR/parse_fuzz            grammar, a `%%` line and standard input, of every case that has
#                                both; once more with `%%15`, every trace on
#   OUTDIR/engines_agree_fuzz    grammar, a `%%` line and standard input, as for parse_fuzz
#   OUTDIR/packed_count_fuzz     the same
#   OUTDIR/tree_reader_fuzz      the gold files of the cases (gold.*), and the standard output
#                                of every case that writes export, penn or json trees
#
# Files are named after their case. Existing files in OUTDIR are left alone, so a corpus that
# the fuzzer has grown may be seeded again.
set -euo pipefail

if (($# != 1)); then
  printf 'usage: %s OUTDIR\n' "${0##*/}" >&2
  exit 2
fi
out=$1
cases=$(cd "$(dirname -- "${BASH_SOURCE[0]}")/../cases" && pwd)

mkdir -p "$out"/{grammar_reader_fuzz,sentence_reader_fuzz,cohort_stream_fuzz,parse_fuzz,engines_agree_fuzz,packed_count_fuzz,tree_reader_fuzz}
for dir in "$cases"/*/; do
  name=$(basename -- "$dir")
  grammar=$dir/$(grep -v '^$' -- "$dir/args" | tail -n 1 || true)
  words=$dir/stdin
  [[ -f $grammar ]] && cp -- "$grammar" "$out/grammar_reader_fuzz/$name"
  [[ -f $words ]] && cp -- "$words" "$out/sentence_reader_fuzz/$name"
  if [[ -f $words ]] && grep -qx -- '--input=cohort' "$dir/args"; then
    cp -- "$words" "$out/cohort_stream_fuzz/$name"
  fi
  if [[ -f $grammar && -f $words ]]; then
    { cat -- "$grammar" && printf '\n%%%%\n' && cat -- "$words"; } >"$out/parse_fuzz/$name"
    { cat -- "$grammar" && printf '\n%%%%15\n' && cat -- "$words"; } >"$out/parse_fuzz/$name.traced"
    cp -- "$out/parse_fuzz/$name" "$out/engines_agree_fuzz/$name"
    cp -- "$out/parse_fuzz/$name" "$out/packed_count_fuzz/$name"
  fi
  for gold in "$dir"gold.*; do
    [[ -f $gold ]] && cp -- "$gold" "$out/tree_reader_fuzz/$name.${gold##*.}"
  done
  if grep -qE '^--format=(export|penn|json)$' -- "$dir/args" && [[ -f $dir/stdout ]]; then
    cp -- "$dir/stdout" "$out/tree_reader_fuzz/$name"
  fi
done
