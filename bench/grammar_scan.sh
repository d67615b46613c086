#!/usr/bin/env bash
# Times the grammar reader over texts whose size once made it slow: an unended last line of many
# tags that begin with "//" (a plain run and --check), and --check over many bad lines, at three
# sizes each, for a new build and a baseline build side by side, and checks that both print the
# same bytes.
#
#   bench/grammar_scan.sh [--sizes="12 24 48"] NEW [BASELINE]
#
# Sizes are in kilobytes of the unended line and in thousands of bad lines. The figure is the wall
# time of one run, in seconds; a time that doubles with the size is linear, one that quadruples is
# quadratic. The check stops after 100 errors, so a build that has the limit is compared on those
# alone. Status 3: the programs printed different bytes; status 2: bad arguments.
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
source "$here/lib.sh"

sizes="12 24 48"
while [[ $# -gt 0 && $1 == --* ]]; do
  case $1 in
    --sizes=*) sizes=${1#--sizes=} ;;
    --help) usage; exit 0 ;;
    *) echo "grammar_scan: unknown option $1" >&2; usage >&2; exit 2 ;;
  esac
  shift
done
[[ $# -ge 1 && $# -le 2 ]] || { usage >&2; exit 2; }
programs=("$@")
work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT

python3 - "$work" $sizes <<'PY' || exit 2
import sys
work, sizes = sys.argv[1], [int(s) for s in sys.argv[2:]]
head = "X:np = X[->H]:N ;\n"
for kb in sizes:
    tags, length, i = [], 0, 0
    while length < kb * 1000:
        tags.append("//%d" % i)
        length += len(tags[-1]) + 1
        i += 1
    open("%s/slashes-%d.grammar" % (work, kb), "w").write(head + "X:zz = X:{" + ",".join(tags) + "} ;")
    open("%s/bad-%d.grammar" % (work, kb), "w").write("X:np = = ;\n" * (kb * 1000))
PY
printf 'dog "dog" N @SUBJ\n$.\n' >"$work/dog.txt"

status=0
printf '%-22s %6s' "input" "size"
for program in "${programs[@]}"; do printf ' %10s' "$(basename -- "$(dirname -- "$program")")"; done
printf '\n'
for kind in "slashes plain" "slashes --check" "bad --check"; do
  read -r input mode <<<"$kind"
  for size in $sizes; do
    printf '%-22s %6s' "$input $mode" "$size"
    index=0
    for program in "${programs[@]}"; do
      args=("$work/$input-$size.grammar")
      [[ $mode == --check ]] && args=(--check "${args[@]}")
      measure "$work/dog.txt" "$work/out$index" "$program" "${args[@]}"
      printf ' %10.3f' "$measured_wall"
      index=$((index + 1))
    done
    printf '\n'
    # The check now stops after 100 errors: those are compared.
    if ((${#programs[@]} == 2)) &&
      ! cmp -s <(head -n 100 "$work/out0.stdout") <(head -n 100 "$work/out1.stdout"); then
      echo "grammar_scan: the programs print different bytes for $input $mode $size" >&2
      status=3
    fi
  done
done
exit "$status"
