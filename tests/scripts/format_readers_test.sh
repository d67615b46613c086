#!/usr/bin/env bash
# Reads the program's tree formats back with the tools people use on them.
#
#   format_readers_test.sh nltk SYNTHOR SOURCE_DIR   NLTK's Tree.fromstring reads every
#                                                    --format=penn tree with the labels and
#                                                    words of the --format=json tree
#   format_readers_test.sh json SYNTHOR SOURCE_DIR   every --format=json output is one JSON
#                                                    document whose spans fit its words
#   format_readers_test.sh xml SYNTHOR SOURCE_DIR    every --format=svg output is well-formed
#                                                    XML (xmllint)
#
# The sentences are the examples, the format cases' inputs, a sentence with bytes that are not
# UTF-8, control characters and a tab, and one with a malformed line.  Every format must give as many trees as the default.
# Exit status 0 when the check passes, 1 when it fails, 77 when the tool is not installed.
set -uo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 nltk|json|xml SYNTHOR SOURCE_DIR" >&2
  exit 2
fi
mode=$1 program=$2 source_dir=$3

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

# A python3 that can import the module named, or nothing: NLTK may live only in the system's
# python while another python3 comes first on PATH.  The system's is tried first.
python_with() {
  local python
  for python in /usr/bin/python3 python3; do
    if command -v "$python" >/dev/null 2>&1 && "$python" -c "import $1" >/dev/null 2>&1; then
      echo "$python"
      return
    fi
  done
}

# Pairs of grammar and sentence, one pair a line.
sentences() {
  local example case_dir
  for example in "$source_dir"/examples/*.txt; do
    grep -q '^$' "$example" && continue # a corpus, for --corpus: sentences between empty lines
    echo "$source_dir/examples/english.grammar $example"
  done
  for case_dir in "$source_dir"/tests/cases/format_*; do
    grep -qx -- --corpus "$case_dir/args" && continue
    [[ -f $case_dir/grammar && -f $case_dir/stdin ]] && echo "$case_dir/grammar $case_dir/stdin"
  done
  printf 'The "the" ART @>N\ncaf\351 "caf\351" N @SUBJ\nran\001 "run" V @FMV @#FS-STA\n' \
    >"$work/bytes.txt"
  printf 'a\tb "x\ty" ADV @ADVL\n$.\n' >>"$work/bytes.txt"
  echo "$source_dir/examples/english.grammar $work/bytes.txt"
  # A malformed line: the trees cover only the words after it.
  printf 'The "the" ART @>N\nold "old" ADJ\ndog "dog" N @SUBJ\nbarked "bark" V @FMV @#FS-STA\n$.\n' \
    >"$work/malformed.txt"
  echo "$source_dir/examples/english.grammar $work/malformed.txt"
}

# Runs the program on GRAMMAR and SENTENCE with the options after them. Malformed lines (status
# 3) are fine: the trees are printed all the same.
run() {
  local grammar=$1 sentence=$2 status
  shift 2
  "$program" "$@" "$grammar" <"$sentence" 2>/dev/null
  status=$?
  [[ $status -eq 0 || $status -eq 3 ]] || { echo "status $status: $sentence" >&2; return 1; }
}

trees_of_default() {
  run "$1" "$2" | grep -c '^A[0-9][0-9]*$'
}

# Writes each sentence's output in FORMAT to $work/N.FORMAT and the default format's tree count
# to $work/N.count, for N = 1, 2, ...; prints the numbers.
write_outputs() {
  local grammar sentence number=0 format
  while read -r grammar sentence; do
    number=$((number + 1))
    for format in "$@"; do
      run "$grammar" "$sentence" --format="$format" >"$work/$number.$format" || return 1
    done
    trees_of_default "$grammar" "$sentence" >"$work/$number.count"
    echo "$sentence" >"$work/$number.name"
    echo "$number"
  done < <(sentences)
}

# Runs a checker once over all sentences: its arguments are, per sentence, the tree count and
# the files of the formats named.
run_checker() {
  local python=$1 script=$2 number format arguments=()
  shift 2
  for number in $(write_outputs "$@"); do
    arguments+=("$(<"$work/$number.name")" "$(<"$work/$number.count")")
    for format in "$@"; do arguments+=("$work/$number.$format"); done
  done
  "$python" "$source_dir/tests/scripts/$script" "${arguments[@]}"
}

check_nltk() {
  local python
  python=$(python_with nltk)
  [[ -n $python ]] || { echo "skipped: python3-nltk is not installed"; exit 77; }
  run_checker "$python" penn_reads_back.py penn json
}

check_json() {
  local python
  python=$(python_with json)
  [[ -n $python ]] || { echo "skipped: python3 is not installed"; exit 77; }
  run_checker "$python" json_document_check.py json
}

check_xml() {
  local grammar sentence status=0 count
  command -v xmllint >/dev/null 2>&1 || { echo "skipped: xmllint is not installed"; exit 77; }
  while read -r grammar sentence; do
    run "$grammar" "$sentence" --format=svg >"$work/svg" || return 1
    xmllint --noout "$work/svg" || { echo "in: $sentence"; status=1; }
    count=$(grep -c '<text class="title"' "$work/svg")
    if [[ $count != "$(trees_of_default "$grammar" "$sentence")" ]]; then
      echo "$sentence: $count trees drawn, not as many as the default format prints"
      status=1
    fi
  done < <(sentences)
  return $status
}

case $mode in
  nltk) check_nltk ;;
  json) check_json ;;
  xml) check_xml ;;
  *)
    echo "unknown mode: $mode" >&2
    exit 2
    ;;
esac
