#!/usr/bin/env bash
# Installs a build into a temporary prefix and checks what lands there: the program, the
# manual page, the user guide and the examples, and that the installed program parses an
# installed example; the Python module, when built, where Python's user site looks (the prefix is
# a home's ~/.local) and parsing the example as the program does, with nothing on PYTHONPATH; then the library: a program outside the tree, built against
# the installed copy once with find_package(synthor) and once with pkg-config (from a moved
# prefix), writes the same trees as the program.
#
#   install_test.sh CMAKE BUILD_DIR SOURCE_DIR CXX
set -uo pipefail

if [[ $# -ne 4 ]]; then
  echo "usage: $0 CMAKE BUILD_DIR SOURCE_DIR CXX" >&2
  exit 2
fi
cmake=$1 build=$2 source=$3 cxx=$4

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
home=$work/home
prefix=$home/.local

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

while IFS= read -r name; do
  cmp -s "$source/examples/$name" "$docs/examples/$name" ||
    fail "share/doc/synthor/examples/$name is not examples/$name"
done < <(cd "$source/examples" && find . -type f -printf '%P\n')
while IFS= read -r name; do
  [[ -e $source/examples/$name ]] || fail "share/doc/synthor/examples/$name is not in examples/"
done < <(cd "$docs/examples" && find . -type f -printf '%P\n')

if [[ -x $program ]]; then
  expected=$source/tests/cases/example_dog_one_tree/stdout
  if ! "$program" "$docs/examples/english.grammar" <"$docs/examples/dog.txt" |
    cmp -s - "$expected"; then
    fail "the installed program does not parse the installed examples/dog.txt as $expected says"
  fi
fi

# --- The library -------------------------------------------------------------------------------
header=$prefix/include/synthor/synthor.h
cmp -s "$source/src/api/synthor.h" "$header" || fail "include/synthor/synthor.h is not src/api/synthor.h"
if grep -n '^[[:space:]]*#[[:space:]]*include[[:space:]]*"' "$header"; then
  fail "the installed header includes a header of its own tree"
fi

# --- The Python module, when the build has it: in the user site of ~/.local, where Python looks -
# A sanitizer build's module loads only with the sanitizer's runtime preloaded into the
# interpreter; .ci/checks/python.sh runs it so.
sanitized=no
grep -q '^SYNTHOR_SANITIZE:BOOL=ON' "$build/CMakeCache.txt" 2>/dev/null && sanitized=yes
if [[ -d $build/python/synthor && $sanitized == no ]]; then
  version=$(/usr/bin/python3 -c 'import sys; print("%d.%d" % sys.version_info[:2])')
  packages=$prefix/lib/python$version/site-packages
  if [[ ! -f $packages/synthor/__init__.py ]]; then
    fail "no Python package at lib/python$version/site-packages/synthor"
  elif ! (cd "$work" && env -u PYTHONPATH HOME="$home" PYTHONDONTWRITEBYTECODE=1 /usr/bin/python3 -c '
import sys, synthor
assert synthor.__file__.startswith(sys.argv[1]), synthor.__file__
grammar = synthor.Grammar.from_file(sys.argv[2])
sys.stdout.write(grammar.parse(open(sys.argv[3]).read()).text())' \
    "$packages" "$docs/examples/english.grammar" "$docs/examples/dog.txt" >"$work/python.out" \
    2>"$work/python.err") || ! cmp -s "$work/python.out" "$source/tests/cases/example_dog_one_tree/stdout"; then
    fail "the installed Python module does not parse examples/dog.txt as the program does:"
    cat "$work/python.err"
  fi
fi

consumer_source=$source/tests/install
grammar=$docs/examples/english.grammar
sentence=$docs/examples/dog.txt
# Runs a built consumer on the installed example in every format and compares with the program.
check_consumer() {
  local consumer=$1 how=$2 format
  for format in default penn json svg text; do
    if ! "$consumer" "$grammar" "$format" <"$sentence" >"$work/got" 2>"$work/counters"; then
      fail "the consumer built with $how failed on --format=$format"
      continue
    fi
    "$program" --format="$format" "$grammar" <"$sentence" >"$work/want"
    cmp -s "$work/got" "$work/want" ||
      fail "the consumer built with $how writes --format=$format otherwise than the program"
  done
  grep -qx 'output_trees 1' "$work/counters" || fail "the consumer built with $how has no counters"
}

if "$cmake" -S "$consumer_source" -B "$work/consumer" -DCMAKE_CXX_COMPILER="$cxx" \
  -DCMAKE_PREFIX_PATH="$prefix" >"$work/log" 2>&1 &&
  "$cmake" --build "$work/consumer" >>"$work/log" 2>&1; then
  check_consumer "$work/consumer/consumer" "find_package(synthor)"
else
  fail "a program cannot be built with find_package(synthor):"
  cat "$work/log"
fi

# pkg-config finds the prefix from its own file, so the installed tree may move.
moved=$work/moved
mv "$prefix" "$moved"
program=$moved/bin/synthor grammar=$moved/share/doc/synthor/examples/english.grammar
sentence=$moved/share/doc/synthor/examples/dog.txt
pc_dir=$(dirname "$(find "$moved" -name synthor.pc | head -n 1)")
if flags=$(PKG_CONFIG_PATH=$pc_dir pkg-config --cflags --libs synthor 2>"$work/log") &&
  # shellcheck disable=SC2086 # the flags are words
  "$cxx" -std=c++17 -o "$work/pc_consumer" "$consumer_source/consumer.cc" $flags >"$work/log" 2>&1; then
  check_consumer "$work/pc_consumer" "pkg-config"
else
  fail "a program cannot be built with pkg-config:"
  cat "$work/log"
fi

if ((status == 0)); then
  echo "ok: program, manual page, guide, $(find "$docs/examples" -type f | wc -l) example files, library, header, CMake package, pkg-config file and Python module installed"
fi
exit "$status"
