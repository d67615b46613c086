#!/usr/bin/env bash
# examples/dog.svg is what the program draws for examples/dog.txt today.
#
#   example_picture_test.sh SYNTHOR SOURCE_DIR
#
# When the drawing changes on purpose, make the picture again with
#   synthor --format=svg examples/english.grammar < examples/dog.txt > examples/dog.svg
set -uo pipefail

program=$1 source_dir=$2
if ! diff -u "$source_dir/examples/dog.svg" \
  <("$program" --format=svg "$source_dir/examples/english.grammar" <"$source_dir/examples/dog.txt"); then
  echo "examples/dog.svg is out of step with the program; see the comment in $0"
  exit 1
fi
