#!/usr/bin/env bash
# Runs one end-to-end case and compares what the program wrote with what the case expects.
#
#   run_case.sh [--bless] SYNTHOR CASE_DIR
#
# The case folder holds `args` (one argument per line, empty lines ignored), `stdout`, and
# optionally `stdin`, `stderr` and `status` (see tests/cases/README.md).  The program runs
# with the case folder as its working directory.  Exit status 0 when all three outputs match,
# 1 on any mismatch, 2 when the case itself is malformed.
#
# A case without a debug level (no -d or -b among its arguments) runs twice, under the exact
# and under the fast engine (SYNTHOR_ENGINE), against the same expected files; an `engines` file
# in the case folder (one name a line, # for comments) narrows that to the engines it names.
#
# With --bless the comparison is skipped and the actual outputs are written into the case
# folder instead (`stderr` and `status` only when they differ from their defaults).
set -uo pipefail

bless=0
if [[ ${1-} == --bless ]]; then
  bless=1
  shift
fi
if [[ $# -ne 2 ]]; then
  echo "usage: $0 [--bless] SYNTHOR CASE_DIR" >&2
  exit 2
fi

program=$1
case_dir=${2%/}
name=$(basename -- "$case_dir")

if [[ $program != /* ]]; then
  program=$PWD/$program
fi
if [[ ! -x $program ]]; then
  echo "$name: program not found or not executable: $program" >&2
  exit 2
fi
if [[ ! -f $case_dir/args ]]; then
  echo "$name: missing file $case_dir/args" >&2
  exit 2
fi
if [[ $bless -eq 0 && ! -f $case_dir/stdout ]]; then
  echo "$name: missing file $case_dir/stdout" >&2
  exit 2
fi

args=()
while IFS= read -r line || [[ -n $line ]]; do
  [[ -n $line ]] && args+=("$line")
done <"$case_dir/args"

input=/dev/null
[[ -e $case_dir/stdin ]] && input=$case_dir/stdin  # a folder here makes reading fail

actual=$(mktemp -d "${TMPDIR:-/tmp}/synthor-case.XXXXXX") || exit 2
trap 'rm -rf -- "$actual"' EXIT

# Runs the case under the engine $1 ("" for the program's own choice).
run_program() {
  (cd -- "$case_dir" && SYNTHOR_ENGINE=$1 exec "$program" "${args[@]}") <"$input" \
    >"$actual/stdout" 2>"$actual/stderr"
  echo "$?" >"$actual/status"
  status=$(<"$actual/status")
}

describe_status() {
  if (($1 > 128)); then
    local sig
    sig=$(kill -l "$(($1 - 128))" 2>/dev/null) || sig=unknown
    echo "$1 (killed by signal $(($1 - 128)), SIG$sig)"
  else
    echo "$1"
  fi
}

if [[ $bless -eq 1 ]]; then
  run_program ""
  if ((status > 128)); then
    echo "$name: not blessed: the program crashed with status $(describe_status "$status")" >&2
    cat -- "$actual/stderr" >&2
    exit 1
  fi
  cp -- "$actual/stdout" "$case_dir/stdout"
  if [[ -s $actual/stderr ]]; then
    cp -- "$actual/stderr" "$case_dir/stderr"
  else
    rm -f -- "$case_dir/stderr"
  fi
  if [[ $status -ne 0 ]]; then
    cp -- "$actual/status" "$case_dir/status"
  else
    rm -f -- "$case_dir/status"
  fi
  echo "$name: wrote stdout$([[ -s $actual/stderr ]] && echo ", stderr")$([[ $status -ne 0 ]] && echo ", status $status")"
  exit 0
fi

expected=$(mktemp -d "${TMPDIR:-/tmp}/synthor-expected.XXXXXX") || exit 2
trap 'rm -rf -- "$actual" "$expected"' EXIT
cp -- "$case_dir/stdout" "$expected/stdout"
if [[ -f $case_dir/stderr ]]; then
  cp -- "$case_dir/stderr" "$expected/stderr"
else
  : >"$expected/stderr"
fi
expected_status=0
if [[ -f $case_dir/status ]]; then
  expected_status=$(tr -d ' \t\r\n' <"$case_dir/status")
  if [[ ! $expected_status =~ ^[0-9]+$ ]]; then
    echo "$name: $case_dir/status must hold a number" >&2
    exit 2
  fi
fi

# Shows how an actual output differs from the expected one.  When the two differ only in
# blanks, tabs, carriage returns or other control characters, the diff is repeated with
# those characters made visible (tab as ^I, line end as $).
show_diff() {
  local stream=$1
  diff -u --label "expected $stream" --label "actual $stream" -- "$expected/$stream" "$actual/$stream"
  if cmp -s <(tr -d '[:space:][:cntrl:]' <"$expected/$stream") \
    <(tr -d '[:space:][:cntrl:]' <"$actual/$stream"); then
    echo "--- the difference is in invisible characters (cat -A):"
    diff -u --label "expected $stream" --label "actual $stream" \
      <(LC_ALL=C cat -A -- "$expected/$stream") <(LC_ALL=C cat -A -- "$actual/$stream")
  fi
}

# Compares one run with the expected files; $1 names the engine in messages.
compare_run() {
  local engine=$1 failed=0
  if [[ $status != "$expected_status" ]]; then
    echo "$name$engine: exit status $(describe_status "$status"), expected $expected_status"
    failed=1
  fi
  for stream in stdout stderr; do
    if ! cmp -s -- "$expected/$stream" "$actual/$stream"; then
      echo "$name$engine: $stream differs"
      show_diff "$stream"
      failed=1
    fi
  done
  if [[ $failed -ne 0 ]]; then
    printf '%s: command (in %s):' "$name" "$case_dir"
    printf ' %q' "$program" "${args[@]}"
    [[ $input != /dev/null ]] && printf ' < stdin'
    printf '\n'
  fi
  return "$failed"
}

engines=(exact fast)
if [[ -f $case_dir/engines ]]; then  # a case whose exact run would take too long
  mapfile -t engines < <(grep -v '^#' "$case_dir/engines")
fi
for arg in "${args[@]}"; do
  [[ $arg == -[db]* ]] && engines=("")  # a debug level: the exact engine, which traces steps
done
failed=0
for engine in "${engines[@]}"; do
  run_program "$engine"
  compare_run "${engine:+ (SYNTHOR_ENGINE=$engine)}" || failed=1
done
exit "$failed"
