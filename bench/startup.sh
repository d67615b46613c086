#!/usr/bin/env bash
# Times the start-up of synthor with a large grammar against a one-rule grammar, for a new build
# and a baseline build side by side in one run, and checks that both print the same bytes.
#
#   bench/startup.sh [--reps=N] [--copies=K] [--keep=DIR] [NEW [BASELINE]]
#
# NEW is the program under test (default: build/synthor at the top of the repository), BASELINE
# the one to compare with (default: the build of commit 0536be6, the start-up before its speed
# work, that bench/baseline.sh makes).
#
# The large grammar is bench/grammar's rules K times (default 3: 168 rules), each copy after the
# first with its left-hand forms renamed (ap becomes ap2, vp_Y vp2_Y, ...) so that no two rules
# are alike; the synonyms stand once.  The one-rule grammar is bench/grammar's first rule alone.
# Each program runs `synthor -b GRAMMAR` over bench/run.sh's sentence N times (default 40) with
# each grammar, all four runs of a round interleaved in a rotating order.  The figure is the
# processor time of the whole process from exec on (user and system, from wait4), in
# milliseconds: the least and the median of the N runs, and the ratio large / one-rule of each.
# --keep=DIR leaves the two grammars in DIR.
#
# Status 3: the programs printed different bytes (or ended differently) for a grammar; status 1:
# a program failed; status 2: bad arguments or a program not found.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

reps=40
copies=3
keep=
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --reps=*) reps=${1#--reps=} ;;
    --copies=*) copies=${1#--copies=} ;;
    --keep=*) keep=${1#--keep=} ;;
    --help) usage; exit 0 ;;
    *) echo "startup: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
if [[ ! $reps =~ ^[1-9][0-9]*$ || ! $copies =~ ^[1-9][0-9]*$ || $# -gt 2 ]]; then
  usage >&2
  exit 2
fi

new=${1:-$here/../build/synthor}
if [[ $# -ge 2 ]]; then
  baseline=$2
else
  baseline=$("$here/baseline.sh" 0536be6) || exit 2
fi
for program in "$new" "$baseline"; do
  if [[ ! -x $program ]]; then
    echo "startup: program not found or not executable: $program" >&2
    exit 2
  fi
done

work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-startup.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

# --- The grammars ----------------------------------------------------------------------------------
large=$work/large.grammar
one=$work/one.grammar
bench_startup_grammars "$copies" "$large" "$one" || exit 2
if [[ -n $keep ]]; then
  mkdir -p -- "$keep" && cp -- "$large" "$one" "$keep/" || exit 2
fi

# --- Runs ------------------------------------------------------------------------------------------
# One python process starts every run, so that the driver's own start-up is paid once; it starts
# them with posix_spawn, which does not copy its memory, so that a run's processor time (from
# wait4, to the microsecond) is the program's own from exec on.  Prints "SIDE GRAMMAR STATUS MS"
# per run; each run's output replaces the previous run's of the same side and grammar.
cat >"$work/time.py" <<'EOF'
import os, sys
reps, sentence, work = int(sys.argv[1]), sys.argv[2], sys.argv[3]
rest = sys.argv[4:]
runs = [rest[i:i + 4] for i in range(0, len(rest), 4)]  # side, grammar name, program, grammar
flags = os.O_WRONLY | os.O_CREAT | os.O_TRUNC
for rep in range(reps):
    shift = rep % len(runs)
    for side, name, program, grammar in runs[shift:] + runs[:shift]:
        pid = os.posix_spawn(program, [program, "-b", grammar], os.environ, file_actions=[
            (os.POSIX_SPAWN_OPEN, 0, sentence, os.O_RDONLY, 0),
            (os.POSIX_SPAWN_OPEN, 1, f"{work}/{side}.{name}.out", flags, 0o644),
            (os.POSIX_SPAWN_OPEN, 2, f"{work}/{side}.{name}.err", flags, 0o644)])
        _, status, usage = os.wait4(pid, 0)
        code = os.waitstatus_to_exitcode(status)
        print(side, name, code, f"{(usage.ru_utime + usage.ru_stime) * 1000:.3f}", flush=True)
EOF

rules() { "$1" -b "$2" </dev/null 2>/dev/null | sed -n '2,/^$/p' | grep -c =; }
echo "new:      $new"
echo "baseline: $baseline"
echo "machine:  $(nproc) cores, $(awk -F': ' '/^model name/ { print $2; exit }' /proc/cpuinfo)," \
  "load $(cut -d' ' -f1-3 /proc/loadavg); $reps runs of each"
echo "grammars: large $(rules "$baseline" "$large") rules ($copies copies of bench/grammar)," \
  "one $(rules "$baseline" "$one") rule; synthor -b over bench/sentence.txt"
echo

python3 "$work/time.py" "$reps" "$here/sentence.txt" "$work" \
  new large "$new" "$large" new one "$new" "$one" \
  baseline large "$baseline" "$large" baseline one "$baseline" "$one" >"$work/times" || exit 1

failed=0
for side in new baseline; do
  for name in large one; do
    if awk -v s="$side" -v g="$name" '$1 == s && $2 == g && $3 != 0 { bad = 1 } END { exit !bad }' \
      "$work/times"; then
      echo "startup: the $side program failed with the $name grammar:" >&2
      head -n 20 -- "$work/$side.$name.err" >&2
      failed=1
    fi
  done
done

# --- Table ---------------------------------------------------------------------------------------
times() { awk -v s="$1" -v g="$2" '$1 == s && $2 == g { print $4 }' "$work/times"; }
ratio() { awk -v a="$1" -v b="$2" 'BEGIN { if (b > 0) printf "%.2f", a / b; else print "-" }'; }
printf '%-9s %11s %11s %7s   %11s %11s %7s\n' program "large least" "one least" ratio \
  "large med." "one med." ratio
declare -A least_of median_of
for side in baseline new; do
  for name in large one; do
    # shellcheck disable=SC2046  # one figure a line
    least_of[$side.$name]=$(least $(times "$side" "$name"))
    # shellcheck disable=SC2046
    median_of[$side.$name]=$(median $(times "$side" "$name"))
  done
  printf '%-9s %8.3f ms %8.3f ms %7s   %8.3f ms %8.3f ms %7s\n' "$side" \
    "${least_of[$side.large]}" "${least_of[$side.one]}" \
    "$(ratio "${least_of[$side.large]}" "${least_of[$side.one]}")" \
    "${median_of[$side.large]}" "${median_of[$side.one]}" \
    "$(ratio "${median_of[$side.large]}" "${median_of[$side.one]}")"
done
printf 'baseline / new: large %s (medians %s), one-rule %s (medians %s)\n' \
  "$(ratio "${least_of[baseline.large]}" "${least_of[new.large]}")" \
  "$(ratio "${median_of[baseline.large]}" "${median_of[new.large]}")" \
  "$(ratio "${least_of[baseline.one]}" "${least_of[new.one]}")" \
  "$(ratio "${median_of[baseline.one]}" "${median_of[new.one]}")"

mismatched=()
for name in large one; do
  if ! cmp -s -- "$work/new.$name.out" "$work/baseline.$name.out" ||
    ! cmp -s -- "$work/new.$name.err" "$work/baseline.$name.err"; then
    mismatched+=("$name")
  fi
done
if [[ ${#mismatched[@]} -gt 0 ]]; then
  {
    echo
    echo "!!! OUTPUT MISMATCH: the programs printed different bytes with: ${mismatched[*]}"
    for name in "${mismatched[@]}"; do
      echo "--- $name (< baseline, > new):"
      diff -- "$work/baseline.$name.out" "$work/new.$name.out" | head -n 20
      diff -- "$work/baseline.$name.err" "$work/new.$name.err" | head -n 5
    done
  } >&2
  exit 3
fi
[[ $failed -eq 0 ]] || exit 1
exit 0
