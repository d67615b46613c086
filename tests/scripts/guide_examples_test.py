#!/usr/bin/env python3
"""Runs the guide's examples and compares what they print with what the guide shows.

    guide_examples_test.py SYNTHOR SOURCE_DIR
    guide_examples_test.py --options SYNTHOR SOURCE_DIR

With --options, checks instead that the table of options in section 6 names every long option
that `SYNTHOR --help` lists, and no other.

An example is a fenced block whose first lines are commands ("$ ...") and whose other lines are
what they print, standard output and standard error together, as a terminal shows them. Only
the examples whose files all come with the sources (examples/, bench/, what bench's generators
make and what an earlier command of the block writes with ">") are run; the others use files
the guide shows being written, or leave them to the reader, and an example that shows a key
pressed (^C) cannot be repeated. Exit status 0 when every example prints what the guide shows,
1 otherwise.
"""

import os
import re
import subprocess
import sys
import tempfile

FILE = re.compile(r"[\w./-]+\.(?:txt|grammar|cg)\b")
WRITTEN = re.compile(r">\s*([\w./-]+)")


def examples(guide):
    """(line number, commands, expected lines) of each example block."""
    lines = open(guide, encoding="utf-8").read().split("\n")
    i = 0
    while i < len(lines):
        if not lines[i].startswith("```"):
            i += 1
            continue
        start = i + 1
        end = start
        while end < len(lines) and not lines[end].startswith("```"):
            end += 1
        block = lines[start:end]
        commands = []
        while block and block[0].startswith("$ "):
            commands.append(block.pop(0)[2:])
        if commands:
            yield start, commands, block
        i = end + 1


def matches(got, want):
    """Whether the lines `got` are the lines `want`, where a line "..." in `want` (at any
    indentation) stands for any number of lines."""
    if not want:
        return not got
    if want[0].strip() == "...":
        return any(matches(got[i:], want[1:]) for i in range(len(got) + 1))
    return bool(got) and got[0] == want[0] and matches(got[1:], want[1:])


def without_comment(command):
    return command.split("  #")[0]


def runnable(commands, expected):
    if any("^C" in line for line in expected):
        return False
    made = set()
    for command in map(without_comment, commands):
        written = set(WRITTEN.findall(command))
        for name in FILE.findall(command):
            shipped = name.startswith("examples/") or name.startswith("bench/")
            if not (shipped or name in made or name in written):
                return False
        made.update(written)
        if command.startswith("bench/gen_attachment.py"):
            count = command.split()[1]
            made.update({"attachment.grammar", "attachment-%s.txt" % count})
    return True


LONG_OPTION = re.compile(r"--[a-z][a-z-]*[a-z]")


def option_table(guide):
    """The long options in the first column of section 6's table of options."""
    text = open(guide, encoding="utf-8").read()
    section = text[text.index("## 6. "):text.index("## 7. ")]
    names = set()
    for line in section.split("\n"):
        if line.startswith("| `"):
            names.update(LONG_OPTION.findall(line.split(" | ")[0]))
    return names


def check_options(program, source):
    help_text = subprocess.run([program, "--help"], stdout=subprocess.PIPE, check=True).stdout
    listed = help_text.decode("utf-8").split("Long options:")[1]
    helped = {LONG_OPTION.match(line.strip()).group(0)
              for line in listed.split("\n") if line.startswith("  --")}
    table = option_table(os.path.join(source, "docs", "guide.md"))
    for name in sorted(helped - table):
        print("FAIL: --help lists %s, the guide's table of options in section 6 does not" % name)
    for name in sorted(table - helped):
        print("FAIL: the guide's table of options lists %s, --help does not" % name)
    print("%d long options, %d in the guide's table" % (len(helped), len(table & helped)))
    return 0 if helped == table else 1


def main():
    if sys.argv[1] == "--options":
        return check_options(os.path.abspath(sys.argv[2]), os.path.abspath(sys.argv[3]))
    program, source = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    env = dict(os.environ, PATH=os.path.dirname(program) + os.pathsep + os.environ["PATH"])
    env.pop("COLUMNS", None)  # drawings are as wide as the guide shows them: 80 columns
    failures = ran = 0
    with tempfile.TemporaryDirectory() as work:
        for name in ["examples", "bench"]:
            os.symlink(os.path.join(source, name), os.path.join(work, name))
        for line, commands, expected in examples(os.path.join(source, "docs", "guide.md")):
            if not runnable(commands, expected):
                continue
            ran += 1
            printed = subprocess.run(
                ["bash", "-c", "\n".join(map(without_comment, commands))], cwd=work, env=env,
                stdout=subprocess.PIPE, stderr=subprocess.STDOUT, timeout=120).stdout
            got = [l.rstrip() for l in printed.decode("utf-8", "replace").rstrip("\n").split("\n")]
            want = [l.rstrip() for l in expected]
            if got == [""]:
                got = []
            if not matches(got, want):
                failures += 1
                print("FAIL: the example at docs/guide.md:%d prints something else" % line)
                print("  guide:\n    " + "\n    ".join(want))
                print("  program:\n    " + "\n    ".join(got[:40]))
    print("%d examples run, %d differ" % (ran, failures))
    return 1 if failures or ran == 0 else 0


if __name__ == "__main__":
    sys.exit(main())
