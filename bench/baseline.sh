#!/usr/bin/env bash
# Builds synthor as it was at a given commit and prints the path of the built program.
#
#   bench/baseline.sh [COMMIT]
#
# COMMIT is anything git names a commit by (default: 645291c, the engine before the speed work).
# The build goes into bench/work/baseline-<sha>/ (or $SYNTHOR_BENCH_CACHE/baseline-<sha>/), out
# of the source tree and ignored by git, and is reused by later calls: only the first call for a
# commit compiles anything.  Progress goes to standard error; standard output is only the path,
# so that other scripts can write  baseline=$(bench/baseline.sh).
set -euo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
commit=${1:-645291c}
cache=${SYNTHOR_BENCH_CACHE:-$here/work}

sha=$(git -C "$here" rev-parse --verify --quiet "$commit^{commit}") || {
  echo "baseline: not a commit: $commit" >&2
  exit 2
}
dest=$cache/baseline-${sha:0:12}
if [[ -x $dest/synthor ]]; then
  echo "$dest/synthor"
  exit 0
fi

mkdir -p -- "$cache"
tmp=$(mktemp -d "$cache/.baseline-${sha:0:12}.XXXXXX")
trap 'rm -rf -- "$tmp"' EXIT

echo "baseline: building synthor at ${sha:0:12} in $dest" >&2
mkdir -- "$tmp/src"
# From the top of the repository: run in a subfolder, git archive packs only that folder.
git -C "$(git -C "$here" rev-parse --show-toplevel)" archive --format=tar "$sha" | tar -x -C "$tmp/src" -f -
# Only the program is needed: skip the tests when the commit's build allows it (a commit whose
# test setup needs GoogleTest at configure time would otherwise fail where it is missing).
cmake -S "$tmp/src" -B "$tmp/build" -DBUILD_TESTING=OFF >"$tmp/configure.log" 2>&1 || {
  cat -- "$tmp/configure.log" >&2
  echo "baseline: configuring ${sha:0:12} failed" >&2
  exit 1
}
cmake --build "$tmp/build" --target synthor -j2 >"$tmp/build.log" 2>&1 || {
  tail -n 40 -- "$tmp/build.log" >&2
  echo "baseline: building ${sha:0:12} failed" >&2
  exit 1
}
program=$(find "$tmp/build" -type f -name synthor -perm -u+x -print -quit)
if [[ -z $program ]]; then
  echo "baseline: the build of ${sha:0:12} made no program named synthor" >&2
  exit 1
fi

mkdir -p -- "$tmp/out"
cp -- "$program" "$tmp/out/synthor"
printf '%s\n' "$sha" >"$tmp/out/COMMIT"
# Another call may have finished the same build meanwhile; its result is as good as ours.
mv -T -- "$tmp/out" "$dest" 2>/dev/null || [[ -x $dest/synthor ]]
echo "$dest/synthor"
