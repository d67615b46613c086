# shellcheck shell=bash disable=SC2034  # the variables are the sourcing script's
# What the scripts that hold the packed engine against the enumerating one share, sourced with
# their arguments SYNTHOR CASES_DIR BENCH_DIR: it sets `program`, `cases`, `bench`, `work` (a
# scratch folder, removed at exit) and `failed`.
#
#   each_case FUNCTION
# calls FUNCTION NAME DIR INPUT for every end-to-end case with a grammar (INPUT is its standard
# input, or /dev/null), and fails when there is none.
#
#   compare NAME DIR INPUT ARGS...
# runs `program ARGS... <INPUT` in DIR under the automatic engine (packed where that applies) and
# under SYNTHOR_ENGINE=enumerating, and sets failed=1, showing the difference, unless both print
# the same standard output and standard error and end with the same status.

run_under() {  # ENGINE DIR INPUT OUT ARGS...: everything the run printed, in OUT.*
  local engine=$1 dir=$2 input=$3 out=$4
  shift 4
  (cd "$dir" && SYNTHOR_ENGINE=$engine timeout 60 "$program" "$@" <"$input" >"$out.stdout" \
    2>"$out.stderr"; echo "status $?" >"$out.status")
}

compare() {
  local name=$1 dir=$2 input=$3
  shift 3
  run_under automatic "$dir" "$input" "$work/packed" "$@"
  run_under enumerating "$dir" "$input" "$work/enumerated" "$@"
  for stream in stdout stderr status; do
    if ! cmp -s "$work/packed.$stream" "$work/enumerated.$stream"; then
      echo "$name $*: the packed run's $stream differs from the enumerating engine's:"
      diff -u "$work/enumerated.$stream" "$work/packed.$stream" | head -20
      failed=1
    fi
  done
}

each_case() {
  local dir name input compared=0
  for dir in "$cases"/*/; do
    [[ -f $dir/grammar ]] || continue
    name=$(basename -- "$dir")
    input=/dev/null
    [[ -f $dir/stdin ]] && input=$dir/stdin
    "$1" "$name" "$dir" "$input"
    compared=$((compared + 1))
  done
  if ((compared == 0)); then
    echo "no case with a grammar under $cases"
    failed=1
  fi
}

program=$(realpath -- "$1") || exit 2
cases=$(cd -- "$2" && pwd) || exit 2
bench=$(cd -- "$3" && pwd) || exit 2
work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-packed.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT
failed=0
