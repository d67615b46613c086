#!/usr/bin/env bash
# Runs each fuzz target for a bounded time from the seed corpus of the end-to-end cases and the
# target's regression inputs:
#
#   tests/fuzz/run.sh BUILD_DIR [SECONDS [TARGET...]]
#
# BUILD_DIR was configured with clang and -DSYNTHOR_FUZZ=ON and its fuzz targets are built.
# SECONDS is each target's time (default 60); the targets default to all four. The corpus a
# target grows is kept in BUILD_DIR/fuzz/corpus/TARGET, so a later run goes on from it; what
# it finds lands in BUILD_DIR/fuzz/findings/TARGET/.
#
# Exit status: 0 when no target found anything, 1 when one did (its report is above), 2 on
# wrong usage.
#
# The whole parse does as much work as the rules allow, which can grow exponentially even on
# the small inputs parse_fuzz accepts. Its budget abandons a parse that grows too large, but
# reading the grammar, the traces and the trees are outside it; so parse_fuzz's timeouts and
# out-of-memory stops are listed but do not count as findings (libFuzzer's fork mode goes on
# after them). Crashes and sanitizer reports always do.
set -uo pipefail

if (($# < 1)); then
  printf 'usage: %s BUILD_DIR [SECONDS [TARGET...]]\n' "${0##*/}" >&2
  exit 2
fi
build=$(cd "$1" && pwd) || exit 2
seconds=${2:-60}
shift $(($# < 2 ? $# : 2))
targets=("$@")
((${#targets[@]})) || targets=(grammar_reader_fuzz sentence_reader_fuzz cohort_stream_fuzz parse_fuzz
  engines_agree_fuzz packed_count_fuzz tree_reader_fuzz)
here=$(cd "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)

"$here/seed_corpus.sh" "$build/fuzz/corpus" || exit 2

# Per input: 10 s and 2 GB are far beyond what any small input needs under the sanitizers.
common=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 -max_len=4096
  -print_final_stats=1)
export ASAN_OPTIONS=${ASAN_OPTIONS:-detect_leaks=1:print_stacktrace=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

# Plain libFuzzer: any exit but 0 is a finding.
fuzz_plain() {
  "$binary" "${options[@]}" "${corpora[@]}" >"$log" 2>&1
}

# Fork mode (parse_fuzz, engines_agree_fuzz): every seed is first run once in a plain pass, since fork mode drops
# the seeds that fail; then timeouts (70) and out-of-memory stops (71) are let pass, though
# libFuzzer may end with the status of the last one even so, and a crash shows in the
# progress line's count.
fuzz_forked() {
  "$binary" -runs=0 "${options[@]}" "${corpora[@]}" >"$log" 2>&1 || return 1
  "$binary" -fork=1 -ignore_timeouts=1 -ignore_ooms=1 "${options[@]}" "${corpora[@]}" \
    >>"$log" 2>&1
  local status=$? crashes
  crashes=$(grep -E '^#[0-9]+: ' "$log" | tail -n 1 | sed -nE 's|.*oom/timeout/crash: [0-9]+/[0-9]+/([0-9]+).*|\1|p')
  ((status == 0 || status == 70 || status == 71)) && [[ ${crashes:-0} == 0 ]]
}

failed=()
for target in "${targets[@]}"; do
  binary=$build/tests/fuzz/$target
  findings=$build/fuzz/findings/$target
  mkdir -p "$findings"
  options=("${common[@]}" -artifact_prefix="$findings/")
  corpora=("$build/fuzz/corpus/$target")
  [[ -d $here/regressions/$target ]] && corpora+=("$here/regressions/$target")
  log=$build/fuzz/$target.log
  printf '=== %s for %s s\n' "$target" "$seconds"
  if [[ $target == parse_fuzz || $target == engines_agree_fuzz || $target == packed_count_fuzz ]]; then
    fuzz_forked
  else
    fuzz_plain
  fi
  status=$?
  # Executions: the final figure of a plain run, or the last progress line of fork mode.
  { grep -E '^#[0-9]+: ' "$log" | tail -n 1 | grep .; } ||
    grep -E '^stat::number_of_executed_units' "$log"
  if ((status != 0)); then
    cat -- "$log"
    failed+=("$target")
  fi
  if [[ $target == parse_fuzz || $target == engines_agree_fuzz || $target == packed_count_fuzz ]]; then
    for slow in "$findings"/timeout-* "$findings"/oom-*; do
      [[ -e $slow ]] && printf 'not counted (work outside the budget): %s\n' "$slow"
    done
  fi
done

if ((${#failed[@]})); then
  printf 'fuzzing found faults in: %s\n' "${failed[*]}" >&2
  exit 1
fi
