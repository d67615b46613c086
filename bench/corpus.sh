#!/usr/bin/env bash
# Corpus benchmark: sentences per second, tokens per second and peak memory of the corpus mode
# (--corpus --jobs=N) on a generated corpus, beside the loop it replaces, one process per sentence.
#
#   bench/corpus.sh [--large] [--sentences=N] [--sample=M] [--jobs=J,...] [SYNTHOR]
#
# SYNTHOR is the program (default: build/synthor at the top of the repository).  The corpus is
# bench/gen_corpus.py --seed 1 with N sentences (default 20000), parsed with bench/corpus.grammar;
# --large adds a run on 200,000 sentences, to show whether the peak memory grows with the corpus.
# --jobs lists the worker counts to run (default 1,2).  Trees are printed, to a file.
#
# The per-process loop starts the program once per sentence on the first M sentences (default
# 500), split into files beforehand; its rate is extrapolated to the whole corpus, and its peak
# memory is that of one such process.
#
# A program without --corpus (tried on a two-sentence corpus) gets only the per-process loop.
# The runs on the corpus check that every sentence got its tree and that all worker counts print
# the same bytes; status 3 when they do not, 1 when a run fails, 2 for bad arguments.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

sizes=(20000)
large=0
sample=500
jobs_list=1,2
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --large) large=1 ;;
    --sentences=*) sizes=("${1#--sentences=}") ;;
    --sample=*) sample=${1#--sample=} ;;
    --jobs=*) jobs_list=${1#--jobs=} ;;
    --help) usage; exit 0 ;;
    *) echo "corpus: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
[[ $large -eq 1 ]] && sizes+=(200000)
if [[ $# -gt 1 || ! $sample =~ ^[1-9][0-9]*$ || ! $jobs_list =~ ^[1-9][0-9]*(,[1-9][0-9]*)*$ ]]; then
  usage >&2
  exit 2
fi
for n in "${sizes[@]}"; do
  if [[ ! $n =~ ^[1-9][0-9]*$ ]]; then
    usage >&2
    exit 2
  fi
done
IFS=, read -r -a jobs <<<"$jobs_list"

program=${1:-$here/../build/synthor}
grammar=$here/corpus.grammar
if [[ ! -x $program ]]; then
  echo "corpus: program not found or not executable: $program" >&2
  exit 2
fi

work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-corpus.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

# Counts the tokens (words and punctuation marks) of a corpus file: its non-empty lines.
tokens_of() { grep -c . -- "$1"; }

# Prints one row of the table.
row() { # mode sentences tokens wall peak_kib [note]
  awk -v mode="$1" -v n="$2" -v t="$3" -v w="$4" -v kb="$5" -v note="${6:-}" 'BEGIN {
      printf "%-26s %9d %9.2f s %12.0f %12.0f %9.1f MiB  %s\n", mode, n, w, n / w, t / w, kb / 1024, note
    }'
}

bench_note_time
echo "program: $program"
echo "machine: $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg)"

corpus=$work/corpus-${sizes[0]}.txt
"$here/gen_corpus.py" --sentences "${sizes[0]}" --seed 1 >"$corpus" || exit 2
echo "corpus:  ${sizes[0]} sentences, $(tokens_of "$corpus") tokens (bench/gen_corpus.py --seed 1)"
echo

# --- Does the program have a corpus mode? ------------------------------------------------------
"$here/gen_corpus.py" --sentences 2 --seed 1 >"$work/two.txt" || exit 2
"$program" --corpus --jobs=1 "$grammar" <"$work/two.txt" >"$work/two.out" 2>"$work/two.err"
probe_status=$?
if [[ $probe_status -eq 0 && $(grep -c '^A1$' "$work/two.out") -eq 2 ]]; then
  has_corpus=1
else
  has_corpus=0
fi

printf '%-26s %9s %11s %12s %12s %13s\n' mode sentences wall sentences/s tokens/s "peak memory"

# --- One process per sentence, on a sample ---------------------------------------------------------
mkdir -p -- "$work/split"
awk -v dir="$work/split" -v max="$sample" 'BEGIN { RS = "" }
  NR > max { exit }
  { file = sprintf("%s/%07d.txt", dir, NR); print > file; close(file) }' "$corpus"
sentences=("$work"/split/*.txt)
sample_tokens=$(cat -- "${sentences[@]}" | grep -c .)
loop_failed=0
start=$EPOCHREALTIME
for f in "${sentences[@]}"; do
  "$program" "$grammar" <"$f" >>"$work/loop.out" 2>>"$work/loop.err" || loop_failed=1
done
end=$EPOCHREALTIME
loop_wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
measure "${sentences[0]}" "$work/one" "$program" "$grammar"
row "per-process loop" "${#sentences[@]}" "$sample_tokens" "$loop_wall" "$measured_peak" \
  "sample; peak of one process"
for n in "${sizes[@]}"; do
  awk -v n="$n" -v m="${#sentences[@]}" -v w="$loop_wall" \
    'BEGIN { printf "%-26s %9d %9.0f s   (extrapolated from the sample)\n", "  at that rate", n, w * n / m }'
done
if [[ $loop_failed -eq 1 ]]; then
  echo "corpus: the program failed on a sentence of the per-process loop:" >&2
  head -n 20 -- "$work/loop.err" >&2
  exit 1
fi

if [[ $has_corpus -eq 0 ]]; then
  echo
  echo "NO CORPUS MODE: $program --corpus --jobs=1 on a two-sentence corpus ended with status" \
    "$probe_status and printed $(grep -c '^A1$' "$work/two.out") first trees instead of 2;" \
    "only the per-process loop is measured."
  exit 0
fi

# --- Corpus mode -----------------------------------------------------------------------------------
status=0
peaks=()
for n in "${sizes[@]}"; do
  input=$work/corpus-$n.txt
  [[ -e $input ]] || "$here/gen_corpus.py" --sentences "$n" --seed 1 >"$input" || exit 2
  tokens=$(tokens_of "$input")
  first_out=
  for j in "${jobs[@]}"; do
    out=$work/corpus-$n.jobs-$j
    measure "$input" "$out" "$program" --corpus --jobs="$j" "$grammar"
    row "--corpus --jobs=$j" "$n" "$tokens" "$measured_wall" "$measured_peak"
    peaks+=("$n sentences, --jobs=$j: $(mib "$measured_peak") MiB")
    if [[ $measured_status -ne 0 ]]; then
      echo "corpus: --corpus --jobs=$j on $n sentences ended with status $measured_status:" >&2
      head -n 20 -- "$out.stderr" >&2
      status=1
      continue
    fi
    trees=$(grep -c '^A1$' "$out.stdout")
    if [[ $trees -ne $n ]]; then
      echo "corpus: MISMATCH: --jobs=$j printed $trees first trees for $n sentences" >&2
      status=3
    fi
    if [[ -z $first_out ]]; then
      first_out=$out.stdout
    elif ! cmp -s -- "$first_out" "$out.stdout"; then
      echo "corpus: MISMATCH: --jobs=$j printed other bytes than --jobs=${jobs[0]} on $n sentences" >&2
      status=3
    fi
  done
  rm -f -- "$work/corpus-$n".jobs-*.stdout
done
if [[ ${#sizes[@]} -gt 1 ]]; then
  echo
  echo "peak memory by corpus size:"
  printf '  %s\n' "${peaks[@]}"
fi
exit "$status"
