"""Counts labelled brackets on its own, from --format=penn output read with NLTK, and prints
the figures that `synthor --gold` prints for the first tree of each sentence.

    gold_brackets.py GOLD_PENN TEST_PENN

Both files are corpus output (headers "# sentence N, line L"); a sentence's gold tree is the
first tree of its record in GOLD_PENN, its test tree the first of its record in TEST_PENN, or
none when that record's trees are partial. A bracket is a constituent's label and the set of
leaf positions under it; the pieces of a split constituent ("P:V-" ... "-P:V") make one.
"""

import re
import sys
from collections import Counter

from nltk import Tree

HEADER = re.compile(r"^# sentence (\d+), line \d+$")


def first_trees(path):
    """{sentence number: its first tree line}"""
    trees, current = {}, None
    for line in open(path, encoding="utf-8"):
        line = line.rstrip("\n")
        match = HEADER.match(line)
        if match:
            current = int(match.group(1))
        elif line.startswith("(") and current is not None and current not in trees:
            trees[current] = line
    return trees


def opens(label):
    form = label.split(":", 1)[-1]
    return len(form) > 1 and form.endswith("-")


def continues(label):
    function = label.split(":", 1)[0] if ":" in label else ""
    return len(function) > 1 and function.startswith("-")


def clean(label):
    function, _, form = label.partition(":")
    if len(function) > 1 and function.startswith("-"):
        function = function[1:]
    if len(form) > 1 and form.endswith("-"):
        form = form[:-1]
    return function + ":" + form


def brackets(line):
    tree = Tree.fromstring(line)
    if tree.label() == "PARTIAL-TREE":
        return None
    positions = {}  # id(subtree) -> set of leaf positions
    leaf = 0
    for position in tree.treepositions("postorder"):
        node = tree[position]
        if not isinstance(node, Tree):
            continue
        if len(node) == 1 and not isinstance(node[0], Tree):
            positions[id(node)] = {leaf}
            leaf += 1
        else:
            positions[id(node)] = set().union(*(positions[id(child)] for child in node))
    found = Counter()
    for position in tree.treepositions():
        node = tree[position]
        if not isinstance(node, Tree):
            continue
        is_word = len(node) == 1 and not isinstance(node[0], Tree)
        if not is_word and not (opens(node.label()) or continues(node.label())):
            found[(node.label(), frozenset(positions[id(node)]))] += 1
        if is_word:
            continue
        pieces = {}
        for child in node:
            if opens(child.label()) or continues(child.label()):
                key = clean(child.label())
                pieces.setdefault(key, set()).update(positions[id(child)])
        for key, words in pieces.items():
            found[(key, frozenset(words))] += 1
    return found


def crosses(a, b):
    shared = len(a & b)
    return 0 < shared < len(a) and shared < len(b)


def main():
    gold, test = first_trees(sys.argv[1]), first_trees(sys.argv[2])
    matched = gold_count = test_count = crossing = exact = sentences = 0
    for number, gold_line in sorted(gold.items()):
        g = brackets(gold_line)
        t = brackets(test[number]) if number in test else None
        t = t or Counter()
        m = sum((g & t).values())
        matched += m
        gold_count += sum(g.values())
        test_count += sum(t.values())
        crossing += sum(n for (_, words), n in t.items()
                        if any(crosses(words, other) for (_, other) in g))
        exact += m == sum(g.values()) == sum(t.values())
        sentences += 1
    recall = 100.0 * matched / gold_count if gold_count else 0.0
    precision = 100.0 * matched / test_count if test_count else 0.0
    f = 2 * recall * precision / (recall + precision) if recall + precision else 0.0
    for name, value in (("Bracketing Recall", recall), ("Bracketing Precision", precision),
                        ("Bracketing FMeasure", f),
                        ("Complete match", 100.0 * exact / sentences),
                        ("Average crossing", crossing / sentences)):
        print("%-26s= %6.2f" % (name, value))


if __name__ == "__main__":
    main()
