#!/usr/bin/env bash
# A 992-byte grammar, found by fuzzing, whose rules wrap their own result again and again: the
# parse never ends by itself, and once took 46 s under a budget of 0.2 s. Under either engine it
# must be abandoned for its time budget (status 4 and the message) within twice that budget, in
# processor time, which the machine's load does not stretch as it stretches the clock. Where
# the clock runs out decides which loop must notice, so each engine runs several times.
#
#   wraps_own_result_test.sh SYNTHOR
set -uo pipefail

program=$1
fixture=$(cd "$(dirname -- "${BASH_SOURCE[0]}")/wraps_own_result" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-wraps.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

budget=0.2
failed=0
for engine in exact fast exact fast exact fast exact fast; do
  TIMEFORMAT='%U %S'
  { time SYNTHOR_ENGINE=$engine "$program" --max-time=$budget --max-memory=4G "$fixture/grammar" \
    <"$fixture/words" >"$work/out" 2>"$work/err"; } 2>"$work/time"
  status=$?
  read -r user system <"$work/time"
  if ((status != 4)); then
    echo "$engine: status $status, expected 4 (abandoned)"
    failed=1
  fi
  if ! grep -q "the time budget of $budget s ran out" "$work/err"; then
    echo "$engine: no message of the time budget; standard error was:"
    cat -- "$work/err"
    failed=1
  fi
  if ! awk -v u="$user" -v s="$system" -v b="$budget" 'BEGIN { exit !(u + s <= 2 * b) }'; then
    echo "$engine: took $user s user and $system s system time, more than twice the budget"
    failed=1
  fi
done
exit "$failed"
