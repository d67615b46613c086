#!/usr/bin/env bash
# The default --jobs is one thread for each processor the process may use: under an affinity
# mask of one processor the run has no worker thread, under two it has two. The threads start
# before the first sentence is read, so they are counted while the run waits for its input.
#
#   tests/scripts/default_jobs_test.sh SYNTHOR
set -uo pipefail

synthor=$1
command -v taskset >/dev/null || exit 77
taskset -c 0,1 true 2>/dev/null || exit 77  # fewer than two processors allowed here
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

printf 'X:np = >N:DET X:N ;\n' >g
mkfifo input || exit 2

failed=0
# threads CPUS: the threads of a corpus run under the affinity mask CPUS, waiting for input.
threads() {
  taskset -c "$1" "$synthor" --corpus g <input >/dev/null &
  local pid=$! count=0
  exec 3>input  # the run now waits for its first sentence
  for _ in $(seq 1 50); do  # up to 5 s for the threads to start
    count=$(ls "/proc/$pid/task" 2>/dev/null | wc -l)
    [[ $count -ge $2 ]] && break
    sleep 0.1
  done
  sleep 0.2
  count=$(ls "/proc/$pid/task" 2>/dev/null | wc -l)
  exec 3>&-
  wait "$pid" || count="none: status $?"
  echo "$count"
}

for case in "0 1" "0,1 3"; do
  read -r cpus want <<<"$case"
  got=$(threads "$cpus" "$want")
  if [[ $got != "$want" ]]; then
    echo "FAIL under CPUs $cpus the run has $got threads, not $want"
    failed=1
  fi
done
[[ $failed -eq 0 ]] && echo "PASS"
exit "$failed"
