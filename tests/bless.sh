#!/usr/bin/env bash
# Writes the program's actual stdout, stderr and exit status into end-to-end case folders.
#
#   tests/bless.sh CASE_DIR...
#
# Uses the program named by $SYNTHOR, or else build/synthor in the repository.  The written
# files are what the program does now, not what it should do: read every one of them (git diff)
# before committing.
set -euo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
program=${SYNTHOR:-$here/../build/synthor}

if [[ $# -eq 0 ]]; then
  echo "usage: $0 CASE_DIR...   (program: \$SYNTHOR, default build/synthor)" >&2
  exit 2
fi

status=0
for case_dir in "$@"; do
  if [[ ! -d $case_dir ]]; then
    echo "$case_dir: not a folder" >&2
    status=1
    continue
  fi
  [[ -f $case_dir/args ]] || : >"$case_dir/args"
  bash "$here/run_case.sh" --bless "$program" "$case_dir" || status=1
done
exit "$status"
