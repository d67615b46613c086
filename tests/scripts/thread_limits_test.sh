#!/usr/bin/env bash
# Threads the system refuses: --jobs=512 in an address space too small for 512 thread stacks
# goes on with the threads it got, says so once on standard error, and prints what one thread
# prints; and so do heavy parses on many threads in a small address space. Under the address sanitizer, whose reservations need a large address space, it skips.
#
#   tests/scripts/thread_limits_test.sh SYNTHOR [--no-address-limit]
set -uo pipefail

[[ ${2-} == --no-address-limit ]] && exit 77
synthor=$1
top=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
cd -- "$work" || exit 2

printf 'X:np = >N:DET X:N ;\n' >g
for i in $(seq 1 40); do printf '# sent_id = %d\nthe "the" DET @>N\ndog "dog" N @X\n\n' "$i"; done >corpus.txt
"$synthor" --corpus --jobs=1 g <corpus.txt >want || exit 2

failed=0
# Address spaces that leave room for some hundred threads, for a few and for one.
for space in 4000000000 120000000 25000000; do
  prlimit --as="$space" "$synthor" --corpus --jobs=512 --max-memory=1M g <corpus.txt >out 2>err
  status=$?
  pattern='synthor: the system started [0-9]+ of 512 threads \(.+\); the run goes on with [1-9][0-9]*'
  if [[ $status -ne 0 || $(wc -l <err) -ne 1 ]] || ! grep -Eqx -- "$pattern" err || ! cmp -s want out; then
    echo "FAIL --jobs=512 in $space bytes of address space: status $status"
    head -c 1000 err
    diff want out | head -n 5
    failed=1
  else
    echo "ok   --jobs=512 in $space bytes of address space: $(<err)"
  fi
done

# Sentences whose parses take tens of megabytes, on more threads than the address space holds
# heaps for: no sentence runs out of memory for the others' sake, and the output is that of one
# thread. (Each run once crashed as often as not: a worker that ran short of memory took more to
# report it.)
"$top/bench/gen_attachment.py" 8 --out . >/dev/null && "$top/bench/gen_attachment.py" 9 --out . >/dev/null || exit 2
for i in 1 2 3 4; do printf "%s\n\n%s\n\n" "$(<attachment-8.txt)" "$(<attachment-9.txt)"; done >heavy.txt
heavy=(--corpus --max-memory=64M --format=penn attachment.grammar)
"$synthor" --jobs=1 "${heavy[@]}" <heavy.txt >want-heavy || exit 2
for limits in "1073741824 512" "536870912 31"; do
  read -r space jobs <<<"$limits"
  for round in 1 2; do
    prlimit --as="$space" "$synthor" --jobs="$jobs" "${heavy[@]}" <heavy.txt >out 2>err
    status=$?
    if [[ $status -ne 0 ]] || grep -v '^synthor: the system started' err | grep -q . || ! cmp -s want-heavy out; then
      echo "FAIL --jobs=$jobs in $space bytes of address space, round $round: status $status"
      head -c 600 err
      failed=1
    fi
  done
done
exit "$failed"
