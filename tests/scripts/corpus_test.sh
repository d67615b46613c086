#!/usr/bin/env bash
# Checks the corpus mode (--corpus) against runs on one sentence at a time, against itself with
# other worker counts, as a filter in a pipe, and split up by GNU parallel.
#
#   corpus_test.sh alone    SYNTHOR   each sentence prints what a run on it alone prints, at
#                                     debug level 1 too; -s totals are the runs' sums
#   corpus_test.sh jobs     SYNTHOR   --jobs=1, 2, 4 and the default print the same bytes,
#                                     messages and status; a failed write ends each with 2
#   corpus_test.sh stream   SYNTHOR   a sentence's trees come out before the input ends
#   corpus_test.sh parallel SYNTHOR   parallel --pipe --recend '\n\n' -k gives the same trees
#   corpus_test.sh progress SYNTHOR   a progress line on a terminal, wiped at the end; none with
#                                     --quiet
#
# Exit status 0 when the check passes, 1 when it fails, 77 when parallel is not installed or
# script cannot make a terminal.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
top=$here/../..
[[ $# -eq 2 ]] || { echo "usage: $0 alone|jobs|stream|parallel|progress SYNTHOR" >&2; exit 2; }
check=$1
program=$2
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
failures=0

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A generated corpus of N sentences in which every 29th word line has lost its function tag,
# and every 7th sentence has a comment before it.
generated_corpus() {
  "$top/bench/gen_corpus.py" --sentences "$1" --seed 7 |
    awk '/"/ && ++words % 29 == 0 { sub(/ @[^ ]*$/, "") }
         NR == 1 || previous == "" { if (++sentences % 7 == 0) print "# sent_id = " sentences }
         { print; previous = $0 }'
}

# Splits corpus output into one file a sentence (DIR/1, DIR/2, ...): the lines after each header,
# up to the next header or the statistics, without the comments the input had before a header
# and the note lines after it (a run on a sentence alone has no header to note them under).
split_blocks() { # output dir
  awk -v dir="$2" '
    /^# sentence [0-9]+, line [0-9]+$/ { if (f) close(f); f = dir "/" ++n; printf "" > f; next }
    /^# statistics$/ { if (f) close(f); f = ""; next }
    /^# sent_id = / { next }
    /^# (malformed line [0-9]+|abandoned at word [0-9]+ of [0-9]+): / { next }
    f { print > f }' "$1"
}

# The six summed lines of -s: input tokens to RegExpr::match.
summed_lines() { sed -n '3,8p'; }

# --- Each sentence as alone ------------------------------------------------------------------
check_alone() { # grammar corpus name
  local grammar=$1 corpus=$2 name=$3 options dir n expected got status
  mkdir -p "$work/$name/in"
  awk -v dir="$work/$name/in" 'BEGIN { RS = "" } { f = dir "/" NR; print > f; close(f) }' \
    <(grep -v '^# sent_id = ' "$corpus")
  n=$(ls "$work/$name/in" | wc -l)
  for options in "-s" "-t -s" "-d1 -t"; do
    dir=$work/$name/${options// /}
    mkdir -p "$dir"
    # shellcheck disable=SC2086
    "$program" $options --corpus --jobs=2 "$grammar" <"$corpus" >"$dir/corpus.out" 2>"$dir/corpus.err"
    status=$?
    split_blocks "$dir/corpus.out" "$dir"
    local prefix
    prefix=$(sed -n '/^# /q;p' "$dir/corpus.out"; echo x)
    prefix=${prefix%x}
    : >"$dir/sums"
    local any_malformed=0
    for ((i = 1; i <= n; i++)); do
      # shellcheck disable=SC2086
      "$program" $options "$grammar" <"$work/$name/in/$i" >"$dir/alone.out" 2>"$dir/alone.err"
      # The block of a sentence ends with an empty line; the grammar listing comes only once.
      expected=$(if [[ $options == *-s* ]]; then head -n -8 "$dir/alone.out"; else cat "$dir/alone.out"; fi; echo; echo x)
      got=$(printf '%s' "$prefix"; cat "$dir/$i" 2>/dev/null; echo x)
      [[ $got == "$expected" ]] || fail "$name $options: sentence $i differs from a run on it alone"
      [[ $options == *-s* ]] && tail -n 8 "$dir/alone.out" | summed_lines >>"$dir/sums"
      expected=$(grep -v '^Debug level' "$dir/alone.err")
      got=$(sed -n "s/^synthor: sentence $i, line [0-9]*: //p" "$dir/corpus.err")
      [[ $got == "$expected" ]] || fail "$name $options: sentence $i's messages: '$got', alone '$expected'"
      [[ -s $dir/alone.err && $(grep -vc '^Debug level' "$dir/alone.err") -gt 0 ]] && any_malformed=1
    done
    [[ -e $dir/$((n + 1)) ]] && fail "$name $options: more sentences than the $n of the input"
    [[ $status -eq $((any_malformed ? 3 : 0)) ]] || fail "$name $options: status $status"
    if [[ $options == *-s* ]]; then
      expected=$(awk '{ v = $0; gsub(/[^0-9]/, "", v); sum[FNR % 6] += v }
                      END { for (i = 1; i <= 6; i++) print sum[i % 6] }' "$dir/sums")
      got=$(sed -n '/^# statistics$/,$p' "$dir/corpus.out" | sed -n '2,$p' | summed_lines |
              sed 's/[^0-9]//g')
      [[ $got == "$expected" ]] || fail "$name $options: totals $(echo $got) are not the sums $(echo $expected)"
    fi
  done
}

alone() {
  local examples=$top/examples
  for f in dog ambiguous adverbial partial; do cat "$examples/$f.txt"; echo; done >"$work/examples.txt"
  check_alone "$examples/english.grammar" "$work/examples.txt" examples
  generated_corpus 40 >"$work/generated.txt"
  check_alone "$top/bench/corpus.grammar" "$work/generated.txt" generated
}

# --- Worker counts -----------------------------------------------------------------------------
jobs() {
  generated_corpus 3000 >"$work/corpus.txt"
  local j status first_status
  for j in 1 2 4 default; do
    local option=--jobs=$j
    [[ $j == default ]] && option=--quiet
    "$program" -s --corpus "$option" "$top/bench/corpus.grammar" <"$work/corpus.txt" \
      >"$work/$j.out" 2>"$work/$j.err"
    status=$?
    echo "$status" >"$work/$j.status"
    if [[ $j == 1 ]]; then
      [[ $status -eq 3 ]] || fail "--jobs=1: status $status, not 3 for malformed lines"
      [[ $(grep -c '^# sentence ' "$work/1.out") -eq 3000 ]] || fail "--jobs=1: not 3000 headers"
      continue
    fi
    for stream in out err status; do
      cmp -s "$work/1.$stream" "$work/$j.$stream" || fail "$option: its std$stream differs from --jobs=1"
    done
  done
  # A failed write stops the run, however many threads are at work.
  if [[ -w /dev/full ]]; then
    for j in 1 2; do
      "$program" --corpus --jobs=$j "$top/bench/corpus.grammar" <"$work/corpus.txt" >/dev/full \
        2>"$work/full.err"
      status=$?
      [[ $status -eq 2 && $(grep -c 'write error' "$work/full.err") -eq 1 ]] ||
        fail "--jobs=$j to a full device: status $status, $(cat "$work/full.err")"
    done
  fi
}

# --- A filter in a pipe ------------------------------------------------------------------------
stream() {
  local j
  for j in 1 2; do
    mkfifo "$work/in.$j"
    "$program" --corpus --jobs=$j "$top/bench/corpus.grammar" <"$work/in.$j" >"$work/out.$j" &
    local pid=$!
    exec 3>"$work/in.$j"
    "$top/bench/gen_corpus.py" --sentences 1 --seed 3 >&3
    echo >&3
    local waited=0
    until grep -q '^A1$' "$work/out.$j" || ((waited >= 100)); do
      sleep 0.1
      waited=$((waited + 1))
    done
    grep -q '^A1$' "$work/out.$j" || fail "--jobs=$j: no tree while the input stayed open"
    exec 3>&-
    wait "$pid" || fail "--jobs=$j: status $? after the input ended"
  done
}

# --- Split by GNU parallel ---------------------------------------------------------------------
parallel_split() {
  command -v parallel >/dev/null || { echo "SKIP: GNU parallel is not installed"; exit 77; }
  generated_corpus 400 >"$work/corpus.txt"
  local grammar=$top/bench/corpus.grammar
  "$program" --corpus --jobs=1 "$grammar" <"$work/corpus.txt" >"$work/whole.out" 2>/dev/null
  parallel --pipe --block 4k --recend '\n\n' -k "$program" --corpus --jobs=1 "$grammar" \
    <"$work/corpus.txt" >"$work/split.out" 2>/dev/null
  local chunks
  chunks=$(grep -c '^# sentence 1, line ' "$work/split.out")
  ((chunks > 1)) || fail "parallel made $chunks chunk(s) of the corpus, not several"
  # Headers and the note lines of malformed lines count lines from each piece's start.
  local numbered='^# (sentence |malformed line )'
  cmp -s <(grep -Ev "$numbered" "$work/whole.out") <(grep -Ev "$numbered" "$work/split.out") ||
    fail "the split run's trees differ from the whole run's"
}

# --- The progress line -------------------------------------------------------------------------
progress() {
  script -qec true /dev/null >/dev/null 2>&1 || { echo "SKIP: script cannot make a terminal"; exit 77; }
  generated_corpus 40 >"$work/corpus.txt"
  "$program" --corpus "$top/bench/corpus.grammar" <"$work/corpus.txt" >"$work/expected.out" 2>/dev/null
  local quiet
  for quiet in "" --quiet; do
    # Standard error is the terminal that script makes; the pause in the input keeps the run
    # going for longer than a redraw takes. The input is a pipe, so its size is not known.
    local run
    run="{ head -n 100 $(printf %q "$work/corpus.txt"); sleep 1; tail -n +101 $(printf %q "$work/corpus.txt"); } |
      $(printf %q "$program") --corpus $quiet $(printf %q "$top/bench/corpus.grammar") >$(printf %q "$work/out") 2>/dev/tty"
    script -qec "$run" "$work/terminal" >/dev/null
    cmp -s "$work/expected.out" "$work/out" || fail "${quiet:-progress}: the trees differ on a terminal"
    local lines
    lines=$(tr '\r' '\n' <"$work/terminal" | grep -cE '^(.\[K)?synthor: [0-9]+ sentences, [0-9]+ sentences/s$')
    if [[ -n $quiet ]]; then
      grep -q 'sentences' "$work/terminal" && fail "--quiet: a progress line was drawn"
    else
      ((lines > 0)) || fail "no progress line on the terminal: $(cat -A "$work/terminal")"
      grep -q '%' "$work/terminal" && fail "a share done, although the input's size is not known"
      # Each line is wiped before the next is drawn, before a message and at the end.
      [[ $(grep -o 'sentences/s' "$work/terminal" | wc -l) -eq \
        $(grep -o $'sentences/s\r\e\\[K' "$work/terminal" | wc -l) ]] ||
        fail "a progress line was not wiped: $(cat -A "$work/terminal")"
    fi
  done
}

case $check in
  alone) alone ;;
  jobs) jobs ;;
  stream) stream ;;
  parallel) parallel_split ;;
  progress) progress ;;
  *) echo "usage: $0 alone|jobs|stream|parallel|progress SYNTHOR" >&2; exit 2 ;;
esac
if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok: $check"
