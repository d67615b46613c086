#!/usr/bin/env bash
# Checks the benchmark scripts themselves: that the generated workloads mean what the README says
# they mean, that the timing helpers report what a program did, and that compare.sh and corpus.sh
# notice wrong output.  Builds a baseline from scratch into a temporary cache (a few seconds of
# compiling with -j2) and takes about a minute in all.
#
#   bench/selftest.sh
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

work=$(mktemp -d "${TMPDIR:-/tmp}/synthor-selftest.XXXXXX") || exit 2
trap 'rm -rf -- "$work"' EXIT

failures=0
# check NAME COMMAND...: runs the command, and reports NAME as passed when it succeeds.
check() {
  local name=$1
  shift
  if "$@"; then
    echo "ok    $name"
  else
    echo "FAIL  $name"
    failures=$((failures + 1))
  fi
}

# --- baseline.sh ---------------------------------------------------------------------------------
export SYNTHOR_BENCH_CACHE=$work/cache
program=$("$here/baseline.sh" 2>"$work/baseline.err")
check "baseline: builds the default commit and prints the program's path" \
  test -x "$program" -a "$program" == "$work/cache/baseline-645291ccfb9c/synthor"
if [[ ! -x $program ]]; then
  cat -- "$work/baseline.err"
  echo "selftest: no baseline program, nothing else can be checked"
  exit 1
fi
before=$(stat -c %Y.%i "$program")
again=$("$here/baseline.sh" 645291ccfb9c 2>"$work/again.err")
check "baseline: a second call reuses the build" \
  test "$again" == "$program" -a "$(stat -c %Y.%i "$program")" == "$before" -a ! -s "$work/again.err"
"$here/baseline.sh" no-such-commit >/dev/null 2>&1
check "baseline: an unknown commit is status 2" test $? -eq 2

# --- gen_attachment.py ---------------------------------------------------------------------------
# With K phrases after "the man saw the dog" each phrase attaches to the verb phrase or to any
# noun phrase before it: Catalan(K + 1) complete trees.
attachment_trees_ok() {
  local k expected out
  for k in 0 1 2 3 4; do
    expected=$(python3 -c "import math; print(math.comb(2 * ($k + 1), $k + 1) // ($k + 2))")
    "$here/gen_attachment.py" "$k" --out "$work/att" >/dev/null || return 1
    out=$("$program" "$work/att/attachment.grammar" <"$work/att/attachment-$k.txt" 2>&1) || return 1
    if [[ $(grep -c '^A[0-9]*$' <<<"$out") -ne $expected ]] || grep -q PARTIAL <<<"$out"; then
      echo "  K=$k: expected $expected complete trees" >&2
      return 1
    fi
  done
}
check "gen_attachment: K phrases give Catalan(K+1) complete trees, K = 0..4" attachment_trees_ok
"$program" -b "$work/att/attachment.grammar" <"$work/att/attachment-1.txt" >"$work/att.b"
check "gen_attachment: the grammar compiles into the six rules" \
  test $? -eq 0 -a "$(sed -n '2,/^$/p' "$work/att.b" | grep -c =)" -eq 6

# --- gen_corpus.py -------------------------------------------------------------------------------
gen() { "$here/gen_corpus.py" "$@"; }
gen --sentences 300 --seed 7 >"$work/c7a.txt"
gen --sentences 300 --seed 7 >"$work/c7b.txt"
gen --sentences 300 --seed 8 >"$work/c8.txt"
check "gen_corpus: the same seed gives the same bytes, another seed others" \
  eval 'cmp -s "$work/c7a.txt" "$work/c7b.txt" && ! cmp -s "$work/c7a.txt" "$work/c8.txt"'
check "gen_corpus: the committed corpus.grammar is the generator's" \
  cmp -s <(gen --grammar) "$here/corpus.grammar"
gen --sentences 300 --seed 7 --one-input >"$work/c7one.txt"
check "gen_corpus: --one-input is the same lines without the empty ones" \
  eval '! grep -q "^$" "$work/c7one.txt" && cmp -s <(grep . "$work/c7a.txt") "$work/c7one.txt"'
check "gen_corpus: 300 sentences of 7 to 10 tokens on average" \
  awk 'BEGIN { RS = "" } { n++; t += split($0, lines, "\n") }
    END { exit !(n == 300 && t / n >= 7 && t / n <= 10) }' "$work/c7a.txt"

# Every sentence alone: exactly one complete tree, no message.
one_tree_each() {
  local f out bad=0
  mkdir -p -- "$work/split"
  awk -v dir="$work/split" 'BEGIN { RS = "" } { f = sprintf("%s/%04d", dir, NR); print > f; close(f) }' \
    "$work/c7a.txt"
  for f in "$work"/split/*; do
    out=$("$program" "$here/corpus.grammar" <"$f" 2>&1)
    if [[ $(grep -c '^A[0-9]*$' <<<"$out") -ne 1 ]] || grep -q PARTIAL <<<"$out" ||
      [[ $(head -n 1 <<<"$out") != A1 ]]; then
      [[ $bad -eq 0 ]] && { echo "  first failing sentence:" >&2; cat -- "$f" >&2; }
      bad=$((bad + 1))
    fi
  done
  [[ $bad -eq 0 ]]
}
check "gen_corpus: each of 300 sentences has exactly one complete tree" one_tree_each

# --- lib.sh: measure -----------------------------------------------------------------------------
# A program that holds about 150 MiB for a moment, then ends with a given status.
cat >"$work/hog.py" <<'EOF'
import os, sys, time
block = bytearray(150 * 1024 * 1024)
for i in range(0, len(block), 4096):
    block[i] = 1
time.sleep(0.3)
if sys.argv[1] == "kill":
    os.kill(os.getpid(), 9)
sys.exit(int(sys.argv[1]))
EOF
measure_ok() { # way
  measure /dev/null "$work/hog" python3 "$work/hog.py" 7
  [[ $measured_status -eq 7 && $measured_peak -ge $((150 * 1024)) && $measured_peak -lt $((400 * 1024)) ]] &&
    awk -v w="$measured_wall" 'BEGIN { exit !(w >= 0.3 && w < 10) }' || return 1
  measure /dev/null "$work/hog" python3 "$work/hog.py" kill
  [[ $measured_status -eq 137 ]]
}
if [[ $bench_gnu_time -eq 1 ]]; then
  check "measure (GNU time): peak, wall time, exit status and signal" measure_ok
fi
# (the shell notes the killed program on standard error here: "... Killed ...")
check "measure (/proc): peak, wall time, exit status and signal" \
  env SYNTHOR_BENCH_NO_GNU_TIME=1 bash -c "source '$here/lib.sh'; $(declare -f measure_ok); work='$work'; measure_ok"
check "median and least: odd and even counts, unsorted input" \
  test "$(median 3 1 2)" == 2 -a "$(median 4 1 3 2)" == 2.5 -a "$(median 0.5)" == 0.5 -a "$(least 0.3 0.25 1)" == 0.25

# --- compare.sh ----------------------------------------------------------------------------------
"$here/compare.sh" --reps=1 "$program" "$program" >"$work/cmp.out" 2>"$work/cmp.err"
status=$?
check "compare: a program against itself passes with every output the same" \
  eval '[[ $status -eq 0 ]] && [[ $(grep -cE "^(sentence|corpus-2000|attach-8) .* same$" "$work/cmp.out") -eq 3 ]]'

# Programs that differ from the baseline in one way each.
cat >"$work/counter-off" <<EOF
#!/usr/bin/env bash
"$program" "\$@" | sed 's/^Tokens created: 8/Tokens created: 9/'
EOF
cat >"$work/fails" <<EOF
#!/usr/bin/env bash
"$program" "\$@"
exit 1
EOF
chmod +x "$work/counter-off" "$work/fails"
"$here/compare.sh" --reps=2 --only=attach-8 "$work/counter-off" "$program" >"$work/cmp.out" 2>"$work/cmp.err"
status=$?
check "compare: one counter off is a loud mismatch, status 3" \
  eval '[[ $status -eq 3 ]] && grep -q "OUTPUT MISMATCH.*attach-8" "$work/cmp.err" &&
    grep -q "^attach-8 .* DIFFERENT$" "$work/cmp.out"'
"$here/compare.sh" --reps=1 --only=attach-8 "$work/fails" "$program" >"$work/cmp.out" 2>"$work/cmp.err"
status=$?
check "compare: a failing program is status 1" \
  eval '[[ $status -eq 1 ]] && grep -q "new program failed on attach-8 with status 1" "$work/cmp.err"'

# --- startup.sh ----------------------------------------------------------------------------------
"$here/startup.sh" --reps=2 --keep="$work/startup" "$program" "$program" >"$work/startup.out" 2>"$work/startup.err"
status=$?
check "startup: a program against itself passes; the grammars have 168 rules and 1" \
  eval '[[ $status -eq 0 ]] && grep -q "^grammars: large 168 rules (3 copies of bench/grammar), one 1 rule" "$work/startup.out" &&
    [[ $(grep -cE "^(baseline|new) .* ms .* ms" "$work/startup.out") -eq 2 ]]'
# Every rule of the large grammar distinct: its compiled listing has no line twice.
check "startup: the large grammar's rules are all distinct, in 3 copies" \
  eval '[[ $("$program" -b "$work/startup/large.grammar" </dev/null | sed -n "2,/^$/p" | grep = | sort | uniq -d | wc -l) -eq 0 ]] &&
    [[ $(grep -c "^X:np2 " "$work/startup/large.grammar") -eq 14 ]]'
cat >"$work/lists-more" <<EOF
#!/usr/bin/env bash
"$program" "\$@"
echo extra
EOF
chmod +x "$work/lists-more"
"$here/startup.sh" --reps=1 "$work/lists-more" "$program" >"$work/startup.out" 2>"$work/startup.err"
status=$?
check "startup: other bytes are a mismatch, status 3" \
  eval '[[ $status -eq 3 ]] && grep -q "OUTPUT MISMATCH.*large one" "$work/startup.err"'

# --- instructions.sh -----------------------------------------------------------------------------
if command -v valgrind >/dev/null; then
  "$here/instructions.sh" --only=startup-1 "$program" "$program" >"$work/instr.out" 2>"$work/instr.err"
  status=$?
  check "instructions: a program against itself passes, ratio 1.00" \
    eval '[[ $status -eq 0 ]] && grep -qE "^\| startup-1 \| [0-9.]+ \| [0-9.]+ \| 1.00 \|$" "$work/instr.out"'
  # cat -b numbers the grammar's lines: other bytes than the listing.
  "$here/instructions.sh" --only=startup-1 "$program" /bin/cat >"$work/instr.out" 2>"$work/instr.err"
  status=$?
  check "instructions: other bytes are a mismatch, status 3" \
    eval '[[ $status -eq 3 ]] && grep -q "prints other bytes than the new one on startup-1" "$work/instr.err"'
fi

# --- corpus.sh -----------------------------------------------------------------------------------
"$here/corpus.sh" --sentences=40 --sample=5 "$program" >"$work/corpus.out" 2>"$work/corpus.err"
status=$?
check "corpus: a program without --corpus gets the per-process loop only" \
  eval '[[ $status -eq 0 ]] && grep -q "^NO CORPUS MODE" "$work/corpus.out" &&
    grep -q "^per-process loop  *5 " "$work/corpus.out" && ! grep -q -- "^--corpus" "$work/corpus.out"'

# A stand-in for the corpus mode: one run of the real program per sentence, with a header.  With
# DROP_LAST set, --jobs=2 leaves out the last sentence.
cat >"$work/corpus-mode" <<EOF
#!/usr/bin/env bash
if [[ \$1 != --corpus ]]; then exec "$program" "\$@"; fi
jobs=\${2#--jobs=} grammar=\$3 dir=\$(mktemp -d)
awk -v dir="\$dir" 'BEGIN { RS = "" } { f = sprintf("%s/%07d", dir, NR); print > f; close(f) }'
files=("\$dir"/*)
[[ -n \${DROP_LAST:-} && \$jobs == 2 ]] && unset 'files[\${#files[@]}-1]'
n=0
for f in "\${files[@]}"; do
  n=\$((n + 1)); echo "# sentence \$n"; "$program" "\$grammar" <"\$f"; echo
done
rm -rf -- "\$dir"
EOF
chmod +x "$work/corpus-mode"
"$here/corpus.sh" --sentences=40 --sample=5 "$work/corpus-mode" >"$work/corpus.out" 2>"$work/corpus.err"
status=$?
check "corpus: a program with --corpus gets a row for each job count" \
  eval '[[ $status -eq 0 ]] && ! grep -q "NO CORPUS MODE" "$work/corpus.out" &&
    grep -q -- "^--corpus --jobs=1  *40 " "$work/corpus.out" &&
    grep -q -- "^--corpus --jobs=2  *40 " "$work/corpus.out"'
DROP_LAST=1 "$here/corpus.sh" --sentences=40 --sample=5 "$work/corpus-mode" \
  >"$work/corpus.out" 2>"$work/corpus.err"
status=$?
check "corpus: jobs that print other bytes, or miss a tree, are a mismatch, status 3" \
  eval '[[ $status -eq 3 ]] && grep -q "MISMATCH: --jobs=2 printed 39 first trees for 40" "$work/corpus.err" &&
    grep -q "MISMATCH: --jobs=2 printed other bytes" "$work/corpus.err"'

echo
if [[ $failures -gt 0 ]]; then
  echo "selftest: $failures checks failed"
  exit 1
fi
echo "selftest: all checks passed"
