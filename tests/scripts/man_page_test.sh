#!/usr/bin/env bash
# Checks the manual page against the program and the formatters.
#
#   man_page_test.sh options SYNTHOR PAGE   every option that `SYNTHOR --help` lists is in the
#                                           page's OPTIONS section, and every option there is
#                                           in --help; the usual sections are all there
#   man_page_test.sh render PAGE            man -l, groff -ww and mandoc -T lint, each where
#                                           installed, format the page without a warning
#
# Exit status 0 when the check passes, 1 when it fails, 77 when render finds no formatter.
set -uo pipefail

usage() {
  echo "usage: $0 options SYNTHOR PAGE | render PAGE" >&2
  exit 2
}

# Option names in a text, one a line: short options as their letter (-dn is -d), long ones
# without their value (--jobs=N is --jobs).
option_names() {
  grep -oE '(^|[^[:alnum:]-])--?[[:alpha:]][[:alnum:]-]*' |
    sed -E 's/^[^-]*//; s/^(-[[:alpha:]]).*/\1/; s/^(--[[:alnum:]-]*[[:alnum:]]).*/\1/' |
    sort -u
}

# The options column of the help text: the start of each line that begins with an option,
# up to the first gap of two blanks or more (where the description begins).
help_option_column() {
  sed -nE 's/^ {0,4}(-.*)$/\1/p' | sed -E 's/ {2,}.*$//'
}

# The tag lines of the page's OPTIONS section: the line after each .TP, with the escaped
# minus signs made plain.
page_option_tags() {
  sed -n '/^\.SH OPTIONS/,/^\.SH /p' "$1" |
    sed -n '/^\.TP/{n;p;}' |
    sed -E 's/\\-/-/g; s/\\f[BIRP]//g'
}

# Options the page documents although --help does not list them.
page_only=()

# Long options the page describes before the program has them.  Once --help lists one, this
# check fails until it leaves this list, so that the list never outlives the work.
pending=()

check_options() {
  local program=$1 page=$2 help status=0 section
  if ! help=$("$program" --help); then
    echo "FAIL: $program --help did not end with status 0"
    return 1
  fi
  local in_help in_page
  in_help=$(help_option_column <<<"$help" | option_names)
  in_page=$(page_option_tags "$page" | option_names)
  if [[ -z $in_help ]]; then
    echo "FAIL: found no option in the output of --help"
    return 1
  fi
  local only_help only_page
  only_help=$(comm -23 <(printf '%s\n' "$in_help") <(printf '%s\n' "$in_page"))
  only_page=$(comm -13 <(printf '%s\n' "$in_help") <(printf '%s\n' "$in_page") |
    grep -vxF -f <(printf '%s\n' "${page_only[@]}" "${pending[@]}"))
  local option
  for option in "${pending[@]}"; do
    if grep -qxF -- "$option" <<<"$in_help"; then
      echo "FAIL: --help lists $option now: take it off the pending list in ${BASH_SOURCE[0]}"
      status=1
    fi
  done
  if [[ -n $only_help ]]; then
    echo "FAIL: in --help but not in the OPTIONS section of $page:"
    sed 's/^/  /' <<<"$only_help"
    status=1
  fi
  if [[ -n $only_page ]]; then
    echo "FAIL: in the OPTIONS section of $page but not in --help:"
    sed 's/^/  /' <<<"$only_page"
    status=1
  fi
  for section in NAME SYNOPSIS DESCRIPTION OPTIONS "EXIT STATUS" FILES EXAMPLES "SEE ALSO"; do
    if ! grep -qxF ".SH $section" "$page" && ! grep -qxF ".SH \"$section\"" "$page"; then
      echo "FAIL: $page has no section $section"
      status=1
    fi
  done
  if ((status == 0)); then
    echo "ok: the page describes the $(wc -l <<<"$in_help") options of --help and no other (but ${#pending[@]} pending)"
  fi
  return "$status"
}

# run_formatter NAME COMMAND...: runs COMMAND, which must succeed and write nothing on
# standard error.  A linter (NAME beginning with "mandoc") must write nothing at all.
run_formatter() {
  local name=$1 messages ok=1
  shift
  if [[ $name == mandoc* ]]; then
    messages=$("$@" 2>&1) || ok=0
  else
    messages=$("$@" 2>&1 >/dev/null) || ok=0
  fi
  if ((!ok)); then
    echo "FAIL: $name failed"
    [[ -n $messages ]] && printf '%s\n' "$messages"
    return 1
  fi
  if [[ -n $messages ]]; then
    echo "FAIL: $name warns:"
    printf '%s\n' "$messages"
    return 1
  fi
  echo "ok: $name"
}

check_render() {
  local page=$1 ran=0 status=0
  if command -v man >/dev/null; then
    ran=1
    run_formatter "man -l" env MANROFFOPT=-ww MAN_KEEP_STDERR=1 MANWIDTH=80 LC_ALL=C.UTF-8 \
      man -l "$page" || status=1
  fi
  if command -v groff >/dev/null; then
    ran=1
    run_formatter "groff -ww -man -Tutf8" groff -ww -man -Tutf8 -z "$page" || status=1
  fi
  if command -v mandoc >/dev/null; then
    ran=1
    run_formatter "mandoc -T lint" mandoc -T lint -W warning "$page" || status=1
  fi
  if ((!ran)); then
    echo "skipped: none of man, groff and mandoc is installed"
    return 77
  fi
  return "$status"
}

case ${1-} in
  options)
    [[ $# -eq 3 ]] || usage
    check_options "$2" "$3"
    ;;
  render)
    [[ $# -eq 2 ]] || usage
    check_render "$2"
    ;;
  *) usage ;;
esac
