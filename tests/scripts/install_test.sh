#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands there: the program, the
# manual page, the user guide and the examples, and that the installed program parses an
# installed example.
#
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR
set -uo pipefail

if [[ $# -ne 3 ]]; then
  echo "usage: $0 CMAKE BUILD_DIR SOURCE_DIR" >&2
  exit 2
fi
cmake=$1 build=$2 source=$3

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
prefix=$work/prefix

if ! "$cmake" --install "$build" --prefix "$prefix" >"$work/log" 2>&1; then
  echo "FAIL: cmake --install failed:"
  cat "$work/log"
  exit 1
fi

status=0
fail() {
  echo "FAIL: $*"
  status=1
}

program=$prefix/bin/synthor
docs=$prefix/share/doc/synthor
[[ -x $program ]] || fail "no program at bin/synthor"
cmp -s "$source/docs/synthor.1" "$prefix/share/man/man1/synthor.1" ||
  fail "share/man/man1/synthor.1 is not docs/synthor.1"
cmp -s "$source/docs/guide.md" "$docs/guide.md" || fail "share/doc/synthor/guide.md is not docs/guide.md"

for file in "$source"/examples/*; do
  name=${file##*/}
  cmp -s "$file" "$docs/examples/$name" || fail "share/doc/synthor/examples/$name is not examples/$name"
done
for file in "$docs"/examples/*; do
  [[ -e $source/examples/${file##*/} ]] || fail "share/doc/synthor/examples/${file##*/} is not in examples/"
done

if [[ -x $program ]]; then
  expected=$source/tests/cases/example_dog_one_tree/stdout
  if ! "$program" "$docs/examples/english.grammar" <"$docs/examples/dog.txt" |
    cmp -s - "$expected"; then
    fail "the installed program does not parse the installed examples/dog.txt as $expected says"
  fi
fi

if ((status == 0)); then
  echo "ok: program, manual page, guide and $(find "$docs/examples" -type f | wc -l) example files installed"
fi
exit "$status"
