"""Reads --format=penn output with NLTK and compares each tree with the --format=json one.

    penn_reads_back.py NAME TREE_COUNT PENN_FILE JSON_FILE [NAME TREE_COUNT PENN_FILE JSON_FILE ...]

The labels and words must be the JSON node's function:form and word form (an ambiguous
word's readings joined as the default format joins them), escaped as the guide says.
"""

import json
import sys

from nltk import Tree

PARTIAL_ROOT = "PARTIAL-TREE"


def escape(text):
    if not text:
        return "-NONE-"
    out = []
    for c in text:
        if c == "(":
            out.append("-LRB-")
        elif c == ")":
            out.append("-RRB-")
        elif c == "\\":
            out.append("\\\\")
        elif c.isspace() or ord(c) < 0x20 or ord(c) == 0x7F:
            out.append("\\x%02X" % ord(c) if ord(c) < 0x80 else "\\u%04X" % ord(c))
        else:
            out.append(c)
    return "".join(out)


def label_and_word(node):
    readings = node.get("readings")
    if readings is None:
        return node["function"] + ":" + node["form"], node["wordForm"]
    functions = "|".join(r["function"] for r in readings)
    forms = "|".join(r["form"] for r in readings)
    return functions + ":" + forms, readings[0]["wordForm"]


def compare(penn, node, complete, where):
    """Walks both trees side by side with a stack; returns a list of differences."""
    problems = []
    pending = [(penn, node, True)]
    while pending:
        tree, expected, root = pending.pop()
        label, word = label_and_word(expected)
        want = PARTIAL_ROOT if root and not complete else escape(label)
        got = tree.label() if isinstance(tree, Tree) else tree
        if got != want:
            problems.append(f"{where}: label {got!r}, expected {want!r}")
            continue
        if "children" in expected:
            if len(tree) != len(expected["children"]):
                problems.append(f"{where}: {want} has {len(tree)} children")
                continue
            pending.extend((t, n, False) for t, n in zip(tree, expected["children"]))
        elif list(tree) != [escape(word)]:
            problems.append(f"{where}: word {list(tree)!r}, expected {escape(word)!r}")
    return problems


def check(penn_file, json_file, count):
    # Penn output passes bytes that are not UTF-8 on; JSON has U+FFFD for each.
    with open(penn_file, encoding="utf-8", errors="replace") as f:
        lines = f.read().split("\n")[:-1]
    with open(json_file, encoding="utf-8") as f:
        document = json.load(f)
    problems = []
    if len(lines) != count:
        problems.append(f"{len(lines)} penn trees, the default format has {count}")
    for number, (line, expected) in enumerate(zip(lines, document["trees"]), 1):
        try:
            tree = Tree.fromstring(line)
        except ValueError as error:
            problems.append(f"tree {number} does not read: {error}")
            continue
        problems += compare(tree, expected, document["complete"], f"tree {number}")
    return problems


def main():
    arguments = sys.argv[1:]
    failed = False
    for at in range(0, len(arguments), 4):
        name, count, penn_file, json_file = arguments[at : at + 4]
        for problem in check(penn_file, json_file, int(count)):
            print(f"{name}: {problem}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
