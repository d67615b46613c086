#!/usr/bin/env bash
# Failed writes and an unusable standard input end the run with status 2 and a message, never
# with status 0; a closed pipe ends the program quietly through SIGPIPE, as for other filters.
#
#   tests/scripts/io_failures_test.sh SYNTHOR
set -uo pipefail

synthor=$1
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

printf ':np = :DET :N ;\n' >g
printf 'the "the" DET @>N\ndog "dog" N @SUBJ\n' >words
printf 'the "the" DET\ndog "dog" N @SUBJ\n' >malformed
failed=0

# expect NAME STATUS STDERR STDOUT: compares the outputs of the run just made (in out/err/status).
expect() {
  local name=$1 status=$2 errors=$3 output=$4
  local got_status got_errors got_output
  got_status=$(<status)
  got_errors=$(<err)
  got_output=$(<out)
  if [[ $got_status != "$status" || $got_errors != "$errors" || $got_output != "$output" ]]; then
    echo "FAIL $name: status $got_status (want $status)"
    echo "  stderr: $(printf '%q' "$got_errors") (want $(printf '%q' "$errors"))"
    echo "  stdout: $(printf '%q' "$got_output") (want $(printf '%q' "$output"))"
    failed=1
  else
    echo "ok   $name"
  fi
}

trees=$'A1\n:np\n>N:DET\tthe\nSUBJ:N\tdog'
full="synthor: write error: No space left on device"
closed="synthor: write error: Bad file descriptor"

"$synthor" g <words >/dev/full 2>err; echo $? >status; : >out
expect "trees to a full device" 2 "$full" ""

"$synthor" -h g >/dev/full 2>err; echo $? >status; : >out
expect "usage text to a full device" 2 "$full" ""

"$synthor" -d1 -t g <words >/dev/full 2>err; echo $? >status; : >out
expect "traces to a full device, level note on standard error" 2 $'Debug level = 1\n'"$full" ""

"$synthor" g <words >&- 2>err; echo $? >status; : >out
expect "standard output closed" 2 "$closed" ""

"$synthor" g <malformed >out 2>/dev/full; echo $? >status; : >err
expect "message to a full standard error: the trees are still printed" 2 "" \
  $'A1\n:np\n:DET\tthe\nSUBJ:N\tdog'

"$synthor" g <words >out 2>&-; echo $? >status; : >err
expect "standard error closed but never written" 0 "" "$trees"

"$synthor" -b g <&- >out 2>err; echo $? >status
expect "standard input closed: the grammar is not read as the sentence" 2 \
  "synthor: cannot read standard input: Bad file descriptor" ""

"$synthor" -b g <. >out 2>err; echo $? >status
expect "standard input a directory" 2 "synthor: cannot read standard input: Is a directory" \
  $'Compiled Rules:\n:np=  (:DET :N)\n\nInput Tokens:'

"$synthor" g <malformed >/dev/full 2>err; echo $? >status; : >out
expect "a failed write outranks malformed lines" 2 $'No function found in token.\n'"$full" ""

# A reader that stops early: the program dies of SIGPIPE (128 + 13) without a word.
for _ in $(seq 20000); do printf 'the "the" DET @>N\n'; done >many
"$synthor" -b g <many 2>err | head -n 1 >out
echo "${PIPESTATUS[0]}" >status
expect "closed pipe ends the program quietly" 141 "" "Compiled Rules:"

exit $failed
