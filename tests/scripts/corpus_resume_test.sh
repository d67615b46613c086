#!/usr/bin/env bash
# A corpus run killed with SIGKILL at any point and then resumed gives exactly the output of a
# run that was never interrupted; --output-dir writes whole files only.
#
#   corpus_resume_test.sh file SYNTHOR   --output=FILE, killed at random points (the resumed runs
#                                        too), then --resume, in the default, penn and json
#                                        formats
#   corpus_resume_test.sh checks SYNTHOR --resume with another input, another grammar or no
#                                        ledger beside the file is refused and changes nothing;
#                                        --output-dir --resume checks each file it keeps
#   corpus_resume_test.sh dir SYNTHOR    --output-dir: the names (sent_id or number), one whole
#                                        document a file, no overwriting unless told, and a
#                                        killed run resumed to the same files
#
# Exit status 0 when the check passes, 1 when it fails.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
top=$here/../..
[[ $# -eq 2 ]] || { echo "usage: $0 file|checks|dir SYNTHOR" >&2; exit 2; }
check=$1
program=$(realpath -- "$2")
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2
failures=0
grammar=$top/bench/corpus.grammar
RANDOM=20  # the kill points differ from run to run of the test only by the machine's speed

fail() {
  echo "FAIL: $*"
  failures=$((failures + 1))
}

"$top/bench/gen_corpus.py" --sentences 2500 --seed 5 |
  awk '/"/ && ++words % 31 == 0 { sub(/ @[^ ]*$/, "") }
       NR == 1 || previous == "" { if (++sentences % 5 == 0) print "# sent_id = s" sentences }
       { print; previous = $0 }' >corpus.txt

# Runs the command and keeps how long it took, in milliseconds, in $took.
timed() {
  local start
  start=$(date +%s%N)
  "$@" 2>/dev/null
  took=$((($(date +%s%N) - start) / 1000000))
}

# Runs the command over the corpus in the background and kills it with SIGKILL at a random
# point within the time an uninterrupted run took; counts the runs that were still going then
# in $interrupted.
interrupted=0
kill_after_a_while() {
  "$@" <corpus.txt 2>/dev/null &
  local pid=$!
  local wait_ms=$((RANDOM % (took > 1 ? took : 1)))
  sleep "$((wait_ms / 1000)).$(printf '%03d' $((wait_ms % 1000)))"
  kill -KILL "$pid" 2>/dev/null && interrupted=$((interrupted + 1))
  wait "$pid" 2>/dev/null
}

file() {
  local format round
  for format in default penn json export; do
    timed "$program" --corpus --jobs=2 --format="$format" --output=whole.out "$grammar" <corpus.txt
    for round in 1 2 3; do
      rm -f out
      kill_after_a_while "$program" --corpus --jobs=2 --format="$format" --output=out "$grammar"
      # The resumed run is killed too, once.
      kill_after_a_while "$program" --corpus --jobs=2 --format="$format" --output=out --resume "$grammar"
      "$program" --corpus --jobs=2 --format="$format" --output=out --resume "$grammar" <corpus.txt 2>/dev/null
      local status=$?
      ((status == 0 || status == 3)) || fail "$format, round $round: the resumed run ended with $status"
      cmp -s out whole.out || fail "$format, round $round: resuming gives other output ($(cmp out whole.out 2>&1 | head -1))"
    done
  done
  ((interrupted > 0)) || fail "no run was killed before it ended"
  # An output file that is no corpus output is left alone.
  printf 'my notes\n' >notes.txt
  "$program" --corpus --output=notes.txt --resume "$grammar" <corpus.txt 2>err
  local status=$?
  [[ $status -eq 1 && $(<notes.txt) == "my notes" ]] ||
    fail "resuming a file that holds no record: status $status, $(cat err)"
  "$program" --corpus --format=conllu --output=whole.out --resume "$grammar" <corpus.txt 2>err
  [[ $? -eq 1 ]] || fail "resuming CoNLL-U output is refused: $(cat err)"
}

dir() {
  # Names: a safe sent_id, the number without one, the number for an unsafe or repeated id.
  printf '# sent_id = a-1\nthe "the" DET @>N\ndog "dog" N @SUBJ\nbarked "bark" V @FMV @#FS-STA\n$.\n\n' >named.txt
  printf 'the "the" DET @>N\ncat "cat" N @SUBJ\nslept "sleep" V @FMV @#FS-STA\n$.\n\n' >>named.txt
  printf '# sent_id = ../x\nthe "the" DET @>N\ncat "cat" N @SUBJ\n$.\n\n' >>named.txt
  printf '# sent_id = a-1\nthe "the" DET @>N\ncat "cat" N\n$.\n' >>named.txt
  "$program" --corpus --format=json --output-dir=names "$grammar" <named.txt 2>err
  local status=$?
  [[ $status -eq 3 ]] || fail "names: status $status, $(cat err)"
  [[ $(cd names && ls -A | tr '\n' ' ') == ".resume 2.json 3.json 4.json a-1.json " ]] ||
    fail "names: $(cd names && ls -A | tr '\n' ' ')"
  local document
  for document in names/*.json; do
    [[ $(jq -c 'select(.sentence > 0) | .sentence' "$document" | wc -l) -eq 1 && $(wc -l <"$document") -eq 1 ]] ||
      fail "$document is not one JSON object"
  done
  [[ $(jq -r '.malformed[0].message' names/4.json) == "No function found in token." ]] ||
    fail "names: the malformed sentence's file does not say so"
  # No overwriting unless told.
  "$program" --corpus --format=json --output-dir=names "$grammar" <named.txt 2>err
  status=$?
  [[ $status -eq 2 && $(head -n 1 err) == "synthor: cannot write names/a-1.json: it exists (--overwrite replaces it)" ]] ||
    fail "an existing file: status $status, $(cat err)"
  [[ $(tail -n 1 err) == "synthor: stopped before the first sentence" ]] || fail "an existing file: $(tail -n 1 err)"
  "$program" --corpus --format=json --output-dir=names --overwrite "$grammar" <named.txt 2>err
  [[ $? -eq 3 ]] || fail "--overwrite: $(cat err)"
  # Killed and resumed: the same files, each whole.
  local format
  for format in svg default; do
    timed "$program" --corpus --jobs=2 --format="$format" --output-dir=whole "$grammar" <corpus.txt
    rm -rf out
    kill_after_a_while "$program" --corpus --jobs=2 --format="$format" --output-dir=out "$grammar"
    "$program" --corpus --jobs=2 --format="$format" --output-dir=out --resume "$grammar" <corpus.txt 2>/dev/null
    diff -r -x '.*' whole out >/dev/null || fail "$format: the resumed folder differs: $(diff -r -q -x '.*' whole out | head -3)"
    [[ $(ls whole | wc -l) -eq 2500 ]] || fail "$format: $(ls whole | wc -l) files for 2500 sentences"
    rm -rf whole
  done
  if command -v xmllint >/dev/null; then
    "$program" --corpus --format=svg --output-dir=pictures "$grammar" <named.txt 2>/dev/null
    xmllint --noout pictures/*.svg || fail "a picture is no well-formed XML"
  fi
}

# Each way of resuming a cut output with what it was not made from: the run is refused with
# status 1 and a message that says why, and neither the file nor its ledger changes.
checks() {
  local format
  head -n 400 corpus.txt >first.txt
  # Another corpus: the same sentences but one word changed in the fourth one.
  awk 'BEGIN { s = 1 } /^$/ { s++ } s == 4 && !done && /"/ { sub(/^[^ ]+/, "changed"); done = 1 } { print }' \
    first.txt >other.txt
  cmp -s first.txt other.txt && { fail "the other corpus is the same"; return; }
  printf '%s\n' "$(cat "$grammar")" '// the same rules, another file' >other.grammar
  for format in default json svg; do
    "$program" --corpus --jobs=2 --format="$format" --output=whole.out "$grammar" <first.txt 2>/dev/null
    local size
    size=$(wc -c <whole.out)
    head -c $((size * 2 / 3)) whole.out >cut.out
    local case input grammar_file want
    for case in input grammar ledger short; do
      cp cut.out out
      cp whole.out.resume out.resume
      input=first.txt grammar_file=$grammar
      case $case in
        input) input=other.txt want="sentence 4 of the input (line " ;;
        grammar) grammar_file=other.grammar want="it was made with another grammar" ;;
        ledger) rm out.resume; want="out.resume, which names the grammar and the input it was made from, cannot be read" ;;
        short) awk '/^$/ && ++ends == 2 { exit } { print }' first.txt >short.txt
          input=short.txt want="the input ends before sentence " ;;
      esac
      cp out before.out
      [[ -e out.resume ]] && cp out.resume before.resume
      "$program" --corpus --jobs=2 --format="$format" --output=out --resume "$grammar_file" <"$input" 2>err
      local status=$?
      [[ $status -eq 1 ]] || fail "$format, $case: status $status"
      grep -qF "synthor: cannot resume out: $want" err || fail "$format, $case: $(cat err)"
      cmp -s out before.out || fail "$format, $case: the output changed"
      [[ ! -e out.resume ]] || cmp -s out.resume before.resume || fail "$format, $case: the ledger changed"
    done
    # With what it was made from, the cut output is resumed to the whole one.
    cp cut.out out
    cp whole.out.resume out.resume
    "$program" --corpus --jobs=2 --format="$format" --output=out --resume "$grammar" <first.txt 2>err
    cmp -s out whole.out || fail "$format: the resumed output differs: $(cat err)"
    cmp -s out.resume whole.out.resume || fail "$format: the resumed ledger differs"
  done
  # --output-dir: the files of the sentences before the changed one stay, the rest are gone as a
  # killed run leaves them; the other input is refused at the changed sentence's file.
  "$program" --corpus --format=json --output-dir=whole "$grammar" <first.txt 2>/dev/null
  rm -rf pieces && cp -r whole pieces && rm pieces/{2?,3?,4?}.json
  cp -r pieces before
  "$program" --corpus --format=json --output-dir=pieces --resume "$grammar" <other.txt 2>err
  local status=$?
  [[ $status -eq 1 ]] || fail "output-dir, input: status $status"
  grep -qF "synthor: cannot resume pieces: sentence 4 of the input (line " err ||
    fail "output-dir, input: $(cat err)"
  diff -r pieces before >/dev/null || fail "output-dir, input: the folder changed"
  "$program" --corpus --format=json --output-dir=pieces --resume other.grammar <first.txt 2>err
  grep -qF "synthor: cannot resume pieces: it was made with another grammar" err ||
    fail "output-dir, grammar: $(cat err)"
  "$program" --corpus --format=json --output-dir=pieces --resume "$grammar" <first.txt 2>err
  diff -r -x ".*" whole pieces >/dev/null || fail "output-dir: the resumed folder differs: $(cat err)"
}

case $check in
  file) file ;;
  checks) checks ;;
  dir) dir ;;
  *) echo "usage: $0 file|checks|dir SYNTHOR" >&2; exit 2 ;;
esac
if ((failures > 0)); then
  echo "$failures failure(s)"
  exit 1
fi
echo "ok"
