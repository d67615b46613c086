#!/usr/bin/env bash
# Tests scripts/install-deps without touching the machine: each case runs it with a PATH of stub
# commands only (id, cmake, the compiler, apt-get, sudo, ...), which log what they were asked
# to do, and compares the exit status, standard error and the log with what is expected.
# As root, with setpriv at hand, one case also runs it as a real user that is not root.
#
#   tests/scripts/install_deps_test.sh [SCRIPT]
set -uo pipefail

here=$(cd -- "$(dirname -- "${BASH_SOURCE[0]}")" && pwd)
script=${1:-$here/../../scripts/install-deps}
script=$(cd -- "$(dirname -- "$script")" && pwd)/$(basename -- "$script")

work=$(mktemp -d)
trap 'rm -rf -- "$work"' EXIT
chmod 755 "$work"

passed=0
failed=0

# make_stubs DIR COMMAND...: a folder of stub commands.  Every stub appends its name and
# arguments to DIR/log.  Special ones:
#   id=N          `id -u` prints N
#   cmake=V       `cmake --version` reports version V
#   c++gtest      a compiler that finds the GoogleTest header; plain c++ does not
#   sudo          runs its arguments
#   real-id       the machine's own id
make_stubs() {
  local dir=$1 stub name
  shift
  mkdir -p "$dir"
  chmod 755 "$dir"
  : >"$dir/log"
  chmod 666 "$dir/log"
  for stub in "$@"; do
    name=${stub%%=*}
    case $stub in
      real-id)
        ln -s "$(command -v id)" "$dir/id"
        continue
        ;;
      c++gtest) name=c++ ;;
    esac
    {
      printf '#!%s\n' "$BASH"
      printf 'printf "%%s\\n" "%s $*" >>%q\n' "$name" "$dir/log"
      case $stub in
        id=*) printf 'printf "%%s\\n" %q\n' "${stub#id=}" ;;
        cmake=*) printf 'printf "cmake version %%s\\n\\nCMake suite\\n" %q\n' "${stub#cmake=}" ;;
        c++) printf 'while read -r _; do :; done; exit 1\n' ;;
        c++gtest) printf 'while read -r _; do :; done; exit 0\n' ;;
        sudo) printf 'exec "$@"\n' ;;
        dpkg-query) printf 'exit 1\n' ;;
      esac
    } >"$dir/$name"
    chmod 755 "$dir/$name"
  done
}

# check NAME EXPECTED_STATUS EXPECTED_STDERR EXPECTED_LOG_LINES -- COMMAND...
# Runs COMMAND, with the stubs in $work/NAME/bin alone on PATH, and compares.  The log keeps
# only the lines of apt-get and sudo, the commands that would change the machine.
check() {
  local name=$1 want_status=$2 want_stderr=$3 want_log=$4
  shift 5
  local bin=$work/$name/bin status got_stderr got_log ok=1
  env -i PATH="$bin" "$@" >"$work/$name/stdout" 2>"$work/$name/stderr" </dev/null
  status=$?
  got_stderr=$(<"$work/$name/stderr")
  got_log=$(while read -r line; do
    [[ $line == apt-get* || $line == sudo* ]] && printf '%s\n' "$line"
  done <"$bin/log")
  if [[ $status != "$want_status" ]]; then
    printf '%s: exit status %s, expected %s\n' "$name" "$status" "$want_status"
    ok=0
  fi
  if [[ $got_stderr != "$want_stderr" ]]; then
    printf '%s: standard error differs\n' "$name"
    diff -u <(printf '%s\n' "$want_stderr") <(printf '%s\n' "$got_stderr") | tail -n +3
    ok=0
  fi
  if [[ $got_log != "$want_log" ]]; then
    printf '%s: commands run differ\n' "$name"
    diff -u <(printf '%s\n' "$want_log") <(printf '%s\n' "$got_log") | tail -n +3
    ok=0
  fi
  if [[ -s $work/$name/stdout ]]; then
    printf '%s: unexpected standard output:\n' "$name"
    cat "$work/$name/stdout"
    ok=0
  fi
  if ((ok)); then
    printf 'ok %s\n' "$name"
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
  fi
}

apt_line='    apt-get update && apt-get install -y --no-install-recommends'
not_root='install-deps: you are not root and sudo is not installed; as root, run:'

# --- Not root, no sudo: the command is printed and nothing is run ---------------------------------
make_stubs "$work/user_missing_tools/bin" id=1000 cmake=3.25.1 make c++ apt-get
check user_missing_tools 3 "install-deps: missing: bison flex libgtest-dev
$not_root
$apt_line bison flex libgtest-dev" "" -- "$BASH" "$script"

make_stubs "$work/user_program_only/bin" id=1000 cmake=3.28.3 make c++ apt-get
check user_program_only 3 "install-deps: missing: bison flex
$not_root
$apt_line bison flex" "" -- "$BASH" "$script" --no-tests

make_stubs "$work/user_nothing_missing/bin" id=1000 cmake=4.0.2 make c++gtest bison flex apt-get
check user_nothing_missing 0 "" "" -- "$BASH" "$script"

make_stubs "$work/user_ci_tools/bin" id=1000 cmake=3.25.1 make c++gtest bison flex apt-get
check user_ci_tools 3 "install-deps: missing: clang libclang-rt-dev clang-format python3-nltk libxml2-utils chromium parallel groff-base jq chromium-driver cg3 python3-dev pybind11-dev python3-pybind11 python3-pytest python3-dask python3-distributed python3-selenium libcpp-httplib-dev
$not_root
$apt_line clang libclang-rt-dev clang-format python3-nltk libxml2-utils chromium parallel groff-base jq chromium-driver cg3 python3-dev pybind11-dev python3-pybind11 python3-pytest python3-dask python3-distributed python3-selenium libcpp-httplib-dev" "" \
  -- "$BASH" "$script" --ci

# GNU time is found by its path, which no stub can stand for: it is missing only where it is.
bench_missing="valgrind heaptrack linux-perf"
[[ -x /usr/bin/time ]] || bench_missing="time $bench_missing"
make_stubs "$work/user_bench_tools/bin" id=1000 cmake=3.25.1 make c++gtest bison flex apt-get
check user_bench_tools 3 "install-deps: missing: $bench_missing
$not_root
$apt_line $bench_missing" "" -- "$BASH" "$script" --bench

make_stubs "$work/user_no_apt/bin" id=1000 make c++gtest bison flex
check user_no_apt 3 "install-deps: missing: cmake
install-deps: there is no apt-get here: install these (Debian names) with the system's package manager" "" \
  -- "$BASH" "$script"

# --- cmake older than 3.25 ------------------------------------------------------------------------
cmake_advice="install-deps: cmake 3.24 is too old: synthor needs 3.25 or later.
install-deps: Install a newer one, then run this again: on Debian 11 from bullseye-backports
install-deps: (apt-get install -t bullseye-backports cmake), elsewhere with 'pip install cmake' or from
install-deps: the CMake project's release archives, and put it first on PATH."

make_stubs "$work/user_old_cmake/bin" id=1000 cmake=3.24.9 make c++gtest bison flex apt-get
check user_old_cmake 3 "$cmake_advice
install-deps: missing: cmake
$not_root
$apt_line cmake" "" -- "$BASH" "$script"

# apt-get ran but cmake is still the old one.
make_stubs "$work/root_old_cmake_stays/bin" id=0 cmake=3.24.9 make c++gtest bison flex apt-get
check root_old_cmake_stays 4 "install-deps: installing: cmake
$cmake_advice" "apt-get update
apt-get install -y --no-install-recommends cmake" -- "$BASH" "$script"

# --- Installing -----------------------------------------------------------------------------------
make_stubs "$work/root_installs/bin" id=0 cmake=3.25.1 make c++ bison apt-get
check root_installs 0 "install-deps: installing: flex libgtest-dev" "apt-get update
apt-get install -y --no-install-recommends flex libgtest-dev" -- "$BASH" "$script"

make_stubs "$work/user_with_sudo_installs/bin" id=1000 cmake=3.25.1 make c++ bison flex apt-get sudo
check user_with_sudo_installs 0 "install-deps: installing: libgtest-dev" "sudo apt-get update
apt-get update
sudo apt-get install -y --no-install-recommends libgtest-dev
apt-get install -y --no-install-recommends libgtest-dev" -- "$BASH" "$script"

# --- Usage ----------------------------------------------------------------------------------------
make_stubs "$work/unknown_option/bin" id=0 apt-get
check unknown_option 2 "usage: install-deps [--no-tests] [--ci] [--bench]" "" -- "$BASH" "$script" --tests

# --- A real user that is not root -----------------------------------------------------------------
# The user runs a copy of the script, since the checkout may lie where only root can read.
as_user=("$(command -v setpriv)" --reuid=65534 --regid=65534 --clear-groups)
if [[ $(id -u) == 0 && -x ${as_user[0]} ]]; then
  cp -- "$script" "$work/install-deps"
  chmod 644 "$work/install-deps"
fi
if [[ -e $work/install-deps ]] && "${as_user[@]}" "$BASH" -c "test -r $work/install-deps"; then
  make_stubs "$work/real_user/bin" real-id cmake=3.25.1 make c++ apt-get
  check real_user 3 "install-deps: missing: bison flex libgtest-dev
$not_root
$apt_line bison flex libgtest-dev" "" -- "${as_user[@]}" "$BASH" "$work/install-deps"
else
  printf 'skipped real_user: needs root, setpriv and a temporary folder that others can read\n'
fi

printf '%d passed, %d failed\n' "$passed" "$failed"
((failed == 0))
