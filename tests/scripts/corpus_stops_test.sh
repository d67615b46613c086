#!/usr/bin/env bash
# A corpus run that is stopped by a signal or whose output fails keeps every sentence block it
# wrote whole, never a torn one, and says where it stopped.
#
#   corpus_stops_test.sh signals SYNTHOR   SIGINT, SIGTERM and SIGHUP, while the input pauses and
#                                          while sentences are being parsed: status 128 + the
#                                          signal, whole blocks only, "stopped after sentence N,
#                                          line L" naming the last one
#   corpus_stops_test.sh full SYNTHOR      /dev/full, and a file size limit (write fails with
#                                          EFBIG): status 2, the torn block cut off the file, the
#                                          last whole sentence named
#
# Exit status 0 when the check passes, 1 when it fails.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
top=$here/../..
[[ $# -eq 2 ]] || { echo "usage: $0 signals|full SYNTHOR" >&2; exit 2; }
check=$1
program=$(realpath -- "$2")
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2
failures=0
grammar=$top/bench/corpus.grammar

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

# A corpus with comments before some sentences and a malformed line now and then, and the
# output of an uninterrupted run over it.
"$top/bench/gen_corpus.py" --sentences 3000 --seed 11 |
  awk '/"/ && ++words % 29 == 0 { sub(/ @[^ ]*$/, "") }
       NR == 1 || previous == "" { if (++sentences % 7 == 0) print "# sent_id = s" sentences }
       { print; previous = $0 }' >corpus.txt
"$program" --corpus --jobs=1 "$grammar" <corpus.txt >whole.out 2>/dev/null

# The last input line of sentence N (1 and up): its last word line.
last_line_of() {
  awk -v n="$1" 'NF && !/^# / { if (!inside) { inside = 1; ++s } if (s == n) last = NR; next }
                 !NF { inside = 0 } END { print last }' corpus.txt
}

# check_stopped NAME OUTPUT ERRORS: OUTPUT is a prefix of the uninterrupted output that ends
# where a sentence's block ends, and the last line of ERRORS names that sentence.
check_stopped() {
  local name=$1 output=$2 errors=$3 size blocks want
  size=$(stat -c %s "$output")
  if ! cmp -s -n "$size" "$output" whole.out; then
    fail "$name: the output is not a prefix of an uninterrupted run's"
    return
  fi
  blocks=$(grep -c '^# sentence [0-9]*, line [0-9]*$' "$output")
  # The next byte of the whole output begins the next record's first line, and the output
  # ends with its block's empty line.
  if ((size > 0)) && [[ $(tail -c 2 "$output" | od -An -c | tr -d ' ') != '\n\n' ]]; then
    fail "$name: the output does not end with a block's empty line: $(tail -c 40 "$output" | od -c | tail -3)"
  fi
  if ((blocks == 0)); then
    want="synthor: stopped before the first sentence"
  else
    want="synthor: stopped after sentence $blocks, line $(last_line_of "$blocks")"
  fi
  [[ $(tail -n 1 "$errors") == "$want" ]] || fail "$name: says $(tail -n 1 "$errors"), want $want"
}

signals() {
  local signal number status half sentences
  # The input pauses at an empty line halfway: what was read is parsed, written and flushed,
  # and the signal comes while the program waits for more.
  half=$(awk -v h="$(($(wc -l <corpus.txt) / 2))" 'NR >= h && !NF { print NR; exit }' corpus.txt)
  sentences=$(head -n "$half" corpus.txt | awk 'NF && !/^# / && !inside { ++s } { inside = NF && !/^# / } END { print s }')
  mkfifo feed
  for signal in INT TERM HUP; do
    number=$(kill -l "$signal")
    "$program" --corpus --jobs=2 "$grammar" <feed >out 2>err &
    local pid=$!
    exec 3>feed
    head -n "$half" corpus.txt >&3
    for ((i = 0; i < 200; i++)); do
      (($(grep -c '^# sentence' out) >= sentences)) && [[ $(tail -c 2 out | od -An -c | tr -d ' ') == '\n\n' ]] && break
      sleep 0.05
    done
    kill -s "$signal" "$pid"
    wait "$pid"
    status=$?
    exec 3>&-
    ((status == 128 + number)) || fail "SIG$signal while waiting for input: status $status, want $((128 + number))"
    check_stopped "SIG$signal while waiting for input" out err
    (($(grep -c '^# sentence' out) == sentences)) ||
      fail "SIG$signal while waiting for input: $(grep -c '^# sentence' out) sentences written, want $sentences"
  done
  # While sentences are being parsed, from a file: whatever was written is whole.
  local delay
  for delay in 0.02 0.05 0.1 0.2; do
    # Under load the signal may come before the shell's child has even opened these.
    rm -f out err
    "$program" --corpus --jobs=1 "$grammar" <corpus.txt >out 2>err &
    local pid=$!
    sleep "$delay"
    kill -s TERM "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    # A run that ended before the signal came is no failure of the program, and neither is one
    # that the signal ended before the program set its handlers up (nothing written then).
    ((status == 143 || status == 3)) || fail "SIGTERM after ${delay}s: status $status"
    if ((status == 143)) && [[ -s err ]]; then
      check_stopped "SIGTERM after ${delay}s" out err
    fi
  done
  written_as_made
}

# Sentences whose pictures are larger than what may wait in memory are written as they are made:
# a signal in the middle of one leaves it torn, and it is cut off the file.
written_as_made() {
  "$top/bench/gen_attachment.py" 5 --out . >/dev/null || exit 2
  local sentence i delay status size blocks named
  sentence=$(<attachment-5.txt)
  for ((i = 0; i < 40; i++)); do printf '%s\n\n' "$sentence"; done >pictures.txt
  local run=(--corpus --format=svg --jobs=1 --max-memory=64M)
  "$program" "${run[@]}" --output=whole.svg attachment.grammar <pictures.txt 2>/dev/null || exit 2
  for delay in 0.05 0.1 0.15 0.2 0.3; do
    rm -f out.svg err
    "$program" "${run[@]}" --output=out.svg attachment.grammar <pictures.txt 2>err &
    local pid=$!
    sleep "$delay"
    kill -s INT "$pid" 2>/dev/null
    wait "$pid"
    status=$?
    ((status == 130 || status == 0)) || fail "SIGINT after ${delay}s, svg: status $status"
    ((status == 130)) || continue
    size=$(stat -c %s out.svg 2>/dev/null || echo 0)
    blocks=$(grep -c '^# sentence [0-9]*, line [0-9]*$' out.svg 2>/dev/null)
    named=$(sed -n 's/^synthor: stopped after sentence \([0-9]*\), line [0-9]*$/\1/p' err)
    [[ $(tail -n 1 err) == "synthor: stopped before the first sentence" ]] && named=0
    cmp -s -n "$size" out.svg whole.svg || fail "SIGINT after ${delay}s, svg: not a prefix"
    [[ $size -eq 0 || $(tail -c 2 out.svg | od -An -c | tr -d ' ') == '\n\n' ]] ||
      fail "SIGINT after ${delay}s, svg: a torn last block"
    [[ ${blocks:-0} == "$named" ]] ||
      fail "SIGINT after ${delay}s, svg: $blocks blocks, but says $(tail -n 1 err)"
  done
}

full() {
  local status
  "$program" --corpus "$grammar" <corpus.txt >/dev/full 2>err
  status=$?
  ((status == 2)) || fail "/dev/full: status $status, want 2"
  grep -qx "synthor: write error: No space left on device" err || fail "/dev/full: $(tail -n 2 err)"
  check_stopped "/dev/full" /dev/null err
  local limit format
  for limit in 1 40 100; do
    for format in default json; do
      (
        ulimit -f "$limit"
        exec "$program" --corpus --jobs=2 --format="$format" "$grammar" <corpus.txt >out 2>err
      )
      status=$?
      ((status == 2)) || fail "a limit of $limit blocks, $format: status $status, want 2"
      grep -qx "synthor: write error: File too large" err ||
        fail "a limit of $limit blocks, $format: $(tail -n 2 err)"
      if [[ $format == default ]]; then
        check_stopped "a limit of $limit blocks" out err
      else
        "$program" --corpus --jobs=1 --format=json "$grammar" <corpus.txt >whole.json 2>/dev/null
        local size lines
        size=$(stat -c %s out)
        lines=$(wc -l <out)
        cmp -s -n "$size" out whole.json || fail "json, a limit of $limit blocks: not a prefix"
        [[ $size -eq 0 || $(tail -c 1 out | od -An -c | tr -d ' ') == '\n' ]] ||
          fail "json, a limit of $limit blocks: a torn last line"
        [[ $(tail -n 1 err) == "synthor: stopped after sentence $lines, line $(last_line_of "$lines")" ||
          ($lines -eq 0 && $(tail -n 1 err) == "synthor: stopped before the first sentence") ]] ||
          fail "json, a limit of $limit blocks: says $(tail -n 1 err) after $lines lines"
      fi
    done
  done
  # --output=FILE, and files of their own: the one being written is not left behind.
  (ulimit -f 40 && exec "$program" --corpus --output=named.out "$grammar" <corpus.txt 2>err)
  status=$?
  ((status == 2)) || fail "--output under a limit: status $status, want 2"
  check_stopped "--output under a limit" named.out err
  mkdir files
  (ulimit -f 1 && exec "$program" --corpus --format=svg --output-dir=files "$grammar" <corpus.txt 2>err)
  status=$?
  ((status == 2)) || fail "--output-dir under a limit: status $status, want 2"
  grep -q '^synthor: cannot write files/.*: File too large$' err ||
    fail "--output-dir under a limit: $(head -n 2 err)"
  [[ -z $(find files -name '.*.part') ]] || fail "--output-dir under a limit: a .part file is left"
}

case $check in
  signals) signals ;;
  full) full ;;
  *) echo "usage: $0 signals|full SYNTHOR" >&2; exit 2 ;;
esac
if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
