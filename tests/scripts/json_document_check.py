"""Checks one --format=json output with Python's JSON parser.

    json_document_check.py NAME TREE_COUNT JSON_FILE [NAME TREE_COUNT JSON_FILE ...]

The output must be one line holding one JSON object; every node must carry the six strings,
a span inside the sentence and, for a constituent, children whose spans lie in order inside
its own.
"""

import json
import sys

STRINGS = ("function", "form", "function2", "form2", "wordForm", "baseForm")


def node_problems(root, size):
    problems = []
    pending = [root]
    while pending:
        node = pending.pop()
        name = f"{node.get('function')}:{node.get('form')}"
        if not all(isinstance(node.get(key), str) for key in STRINGS):
            problems.append(f"{name}: not all six strings")
        start, end = node["start"], node["end"]
        if not 0 <= start < end <= size:
            problems.append(f"{name}: span {start}..{end} outside 0..{size}")
        children = node.get("children", [])
        at = start
        for child in children:
            if child["start"] < at or child["end"] > end:
                problems.append(f"{name}: child span {child['start']}..{child['end']} out of order")
            at = child["end"]
        pending.extend(children)
    return problems


def check(path, count):
    with open(path, "rb") as f:
        data = f.read()
    lines = data.split(b"\n")
    if len(lines) != 2 or lines[1]:
        return [f"{len(lines) - 1} lines, expected one"]
    document = json.loads(data.decode("utf-8", errors="strict"))
    problems = []
    if len(document["trees"]) != count:
        problems.append(f"{len(document['trees'])} trees, the default format has {count}")
    if not isinstance(document["complete"], bool):
        problems.append("complete is not a boolean")
    for tree in document["trees"]:
        problems += node_problems(tree, len(document["words"]))
    return problems


def main():
    arguments = sys.argv[1:]
    failed = False
    for at in range(0, len(arguments), 3):
        name, count, path = arguments[at : at + 3]
        for problem in check(path, int(count)):
            print(f"{name}: {problem}")
            failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
