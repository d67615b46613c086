# Helpers shared by the benchmark scripts; source it, do not run it.
#
#   measure INPUT OUT PROGRAM ARGS...
#       Runs PROGRAM ARGS... with standard input from INPUT, standard output to OUT.stdout and
#       standard error to OUT.stderr, and sets
#         measured_wall    wall time in seconds (the shell's clock, to the microsecond)
#         measured_peak    peak resident set size in KiB
#         measured_status  exit status (128 + N after signal N)
#       The peak comes from /usr/bin/time -v when it is installed, and otherwise from the
#       high-water mark VmHWM that /proc keeps for the process, read while it runs (which can
#       miss the last moments of a very short run).
#
#       SYNTHOR_BENCH_NO_GNU_TIME=1 in the environment forces the /proc way.
#
#   median NUMBER...      prints the median (the mean of the middle two for an even count)
#   least NUMBER...       prints the smallest
#   mib KIB               prints KIB in MiB with one decimal
#   usage                 prints the comment at the top of the script that sourced this file,
#                         from its second line to the line before `set`
#   bench_startup_grammars COPIES LARGE ONE
#       Writes the start-up grammars: to LARGE bench/grammar's rules COPIES times, each copy after
#       the first with its left-hand forms renamed (ap becomes ap2, vp_Y vp2_Y, ...) so that no
#       two rules are alike and the synonyms once; to ONE bench/grammar's first rule alone.

if [[ ${SYNTHOR_BENCH_NO_GNU_TIME:-} != 1 && -x /usr/bin/time ]] && /usr/bin/time -v true >/dev/null 2>&1; then
  bench_gnu_time=1
else
  bench_gnu_time=0
fi

# Says once on standard error how the peak memory is measured when GNU time is missing.
bench_note_time() {
  if [[ $bench_gnu_time -eq 0 ]]; then
    echo "bench: no GNU time (apt-get install time): peak memory is sampled from /proc" >&2
  fi
}

measure() {
  local input=$1 out=$2
  shift 2
  local start end
  if [[ $bench_gnu_time -eq 1 ]]; then
    start=$EPOCHREALTIME
    /usr/bin/time -v -o "$out.time" "$@" <"$input" >"$out.stdout" 2>"$out.stderr"
    measured_status=$?
    end=$EPOCHREALTIME
    measured_peak=$(awk -F': ' '/Maximum resident set size/ { print $2 }' "$out.time")
    # time -v ends with its own status 1 when the program fails; the lines below say why.
    if grep -q 'Command exited with non-zero status' "$out.time"; then
      measured_status=$(awk '/Command exited with non-zero status/ { print $NF }' "$out.time")
    elif grep -q 'Command terminated by signal' "$out.time"; then
      measured_status=$((128 + $(awk '/Command terminated by signal/ { print $NF }' "$out.time")))
    fi
  else
    start=$EPOCHREALTIME
    "$@" <"$input" >"$out.stdout" 2>"$out.stderr" &
    local pid=$! hwm
    measured_peak=0
    while [[ -r /proc/$pid/status ]]; do
      hwm=$(awk '/^VmHWM:/ { print $2 }' "/proc/$pid/status" 2>/dev/null)
      [[ -n $hwm && $hwm -gt $measured_peak ]] && measured_peak=$hwm
      sleep 0.01
    done
    wait "$pid"
    measured_status=$?
    end=$EPOCHREALTIME
  fi
  measured_wall=$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.6f", b - a }')
}

median() {
  printf '%s\n' "$@" | sort -g | awk '{ v[NR] = $1 }
    END { if (NR % 2) print v[(NR + 1) / 2]; else print (v[NR / 2] + v[NR / 2 + 1]) / 2 }'
}

least() {
  printf '%s\n' "$@" | sort -g | head -n 1
}

mib() {
  awk -v kb="$1" 'BEGIN { printf "%.1f", kb / 1024 }'
}

usage() {
  sed -n '2,/^set /{/^set /d;s/^# \{0,1\}//;p}' "$0"
}

# A rule's first line starts with its left-hand form, "FUNCTION:CLASS" or "FUNCTION:CLASS_SECOND";
# a copy after the first appends its number to CLASS.  Synonym lines ("... <- ...") stay in the
# first copy only.
bench_startup_grammars() {
  local copies=$1 large=$2 one=$3 grammar copy
  grammar=$(dirname -- "${BASH_SOURCE[0]}")/grammar
  for ((copy = 1; copy <= copies; copy++)); do
    awk -v copy="$copy" '
      /<-/ { if (copy == 1) print; next }
      /^[^ \t#][^ \t]*:[^ \t]* +=/ && copy > 1 {
        split($1, parts, ":")
        class = parts[2]; second = ""
        if (index(class, "_")) { second = substr(class, index(class, "_")); class = substr(class, 1, index(class, "_") - 1) }
        $0 = parts[1] ":" class copy second substr($0, length($1) + 1)
      }
      { print }' "$grammar" || return 1
  done >"$large" || return 1
  grep -m 1 -E '^[^ #:][^ ]*:[^ ]* +=' "$grammar" >"$one"
}
