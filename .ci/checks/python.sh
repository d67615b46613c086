#!/usr/bin/env bash
# The Python module: built in build/ and its pytest tests run; then, when the sanitizer build
# (build-sanitize/) has the module and the interpreter loads it with AddressSanitizer's runtime
# preloaded, the same tests under the sanitizers.
set -euo pipefail

jobs=$(nproc)
python=/usr/bin/python3

# pytest's status 5 means it collected nothing: the tests went missing, which is a failure too.
run_pytest() {
  local build=$1
  shift
  local status=0
  env "$@" PYTHONPATH="$build/python" SYNTHOR_PROGRAM="$build/synthor" \
    "$python" -m pytest -q -p no:cacheprovider tests/python || status=$?
  if ((status == 5)); then
    echo "python: pytest collected no tests in tests/python" >&2
    return 1
  fi
  return "$status"
}

cmake -S . -B build -DSYNTHOR_WERROR=ON >/dev/null
cmake --build build -j"$jobs" --target synthor synthor_python
run_pytest build

# pyproject.toml: pip builds the module with the system's setuptools and CMake, without an index;
# the package it installs imports and knows its version.
target=$(mktemp -d)
trap 'rm -rf -- "$target"' EXIT
"$python" -m pip install --quiet --no-build-isolation --no-index --target "$target/site" . \
  >"$target/log" 2>&1 || { cat "$target/log" >&2; echo "python: pip install failed" >&2; exit 1; }
version=$(sed -n 's/^project(synthor VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
(cd "$target" && env PYTHONPATH="$target/site" "$python" -c '
import sys, synthor
assert synthor.__file__.startswith(sys.argv[1]), synthor.__file__
assert synthor.__version__ == sys.argv[2], synthor.__version__
grammar = synthor.Grammar("X:np = >N:DET X:N ;")
assert grammar.parse("the \"the\" DET @>N\ndog \"dog\" N @SUBJ\n").complete
' "$target/site" "$version") || { echo "python: the package pip installed does not work" >&2; exit 1; }

if [[ ! -d build-sanitize ]]; then
  echo "python: no build-sanitize/; the sanitizer run is skipped"
  exit 0
fi
cmake -S . -B build-sanitize -DSYNTHOR_SANITIZE=ON -DSYNTHOR_WERROR=ON >/dev/null
cmake --build build-sanitize -j"$jobs" --target synthor synthor_python
compiler=$(sed -n 's/^CMAKE_CXX_COMPILER:[A-Z]*=//p' build-sanitize/CMakeCache.txt)
asan=$("${compiler:-c++}" -print-file-name=libasan.so)
# The C++ runtime is preloaded after the sanitizer's, which otherwise finds no __cxa_throw to
# hand on to and aborts at the module's first exception. The interpreter itself is not built
# for leak checking: leaks are checked by the C++ tests.
cxx_runtime=$("${compiler:-c++}" -print-file-name=libstdc++.so)
sanitized=(LD_PRELOAD="$asan:$cxx_runtime" ASAN_OPTIONS=detect_leaks=0:halt_on_error=1
  UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1 SYNTHOR_SANITIZED=1)
if ! env "${sanitized[@]}" PYTHONPATH=build-sanitize/python "$python" -c "import synthor" 2>/dev/null; then
  echo "python: the sanitized module does not load with $asan preloaded; its run is skipped"
  exit 0
fi
run_pytest build-sanitize "${sanitized[@]}"
