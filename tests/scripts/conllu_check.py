"""Checks CoNLL-U files: the shape treebank tools expect, and NLTK's reading of it.

    conllu_check.py FILE...

Every block needs "# sent_id" and "# text" comments and rows of ten tab-separated columns with
IDs 1, 2, 3 ...; each HEAD is 0 or an ID of the block, exactly one row has HEAD 0 (with DEPREL
root), and following the heads from any row reaches that root (no cycles). When NLTK is
installed, its DependencyGraph must read each block to the same heads and relations. Prints the
first fault with its file and line and exits 1; exits 0 when every block passes.
"""

import sys


class Fault(Exception):
    pass


def blocks(path):
    """(first line number, comment lines, rows) for each block of the file."""
    comments, rows, start = [], [], None
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            if not line.endswith("\n"):
                raise Fault(f"{path}:{number}: the last line has no line end")
            text = line[:-1]
            if text == "":
                if not rows:
                    raise Fault(f"{path}:{number}: an empty line outside a block")
                yield start, comments, rows
                comments, rows, start = [], [], None
                continue
            start = start or number
            if text.startswith("#"):
                if rows:
                    raise Fault(f"{path}:{number}: a comment among the rows")
                comments.append(text)
            else:
                rows.append((number, text.split("\t")))
    if comments or rows:
        raise Fault(f"{path}: the last block does not end with an empty line")


def check_block(path, start, comments, rows):
    where = f"{path}:{start}"
    for key in ("# sent_id = ", "# text = "):
        if not any(c.startswith(key) for c in comments):
            raise Fault(f"{where}: no '{key.strip()}' comment")
    heads = {}
    for expected, (number, columns) in enumerate(rows, 1):
        if len(columns) != 10:
            raise Fault(f"{path}:{number}: {len(columns)} columns, not 10")
        if any(c == "" or c != c.strip(" ") for c in columns):
            raise Fault(f"{path}:{number}: an empty column or one with blanks around it")
        if columns[0] != str(expected):
            raise Fault(f"{path}:{number}: ID {columns[0]}, expected {expected}")
        if not columns[6].isdigit() or int(columns[6]) > len(rows):
            raise Fault(f"{path}:{number}: HEAD {columns[6]} is not an ID of the block")
        heads[expected] = int(columns[6])
        if (heads[expected] == 0) != (columns[7] == "root"):
            raise Fault(f"{path}:{number}: HEAD 0 goes with DEPREL root, and only it")
    roots = [i for i, head in heads.items() if head == 0]
    if len(roots) != 1:
        raise Fault(f"{where}: {len(roots)} roots, not one")
    for i in heads:
        seen, at = set(), i
        while heads[at] != 0:
            if at in seen:
                raise Fault(f"{where}: the heads from row {i} run in a cycle")
            seen.add(at)
            at = heads[at]


def nltk_reader():
    try:
        from nltk.parse import DependencyGraph
    except ImportError:
        return None
    return DependencyGraph


def check_with_nltk(reader, path, start, rows):
    text = "".join("\t".join(columns) + "\n" for _, columns in rows)
    graph = reader(text, cell_separator="\t", top_relation_label="root")
    for number, columns in rows:
        node = graph.nodes[int(columns[0])]
        if node["word"] != columns[1] or node["head"] != int(columns[6]) or \
                node["rel"] != columns[7]:
            raise Fault(f"{path}:{number}: NLTK reads {node['word']!r}, head {node['head']}, "
                        f"relation {node['rel']!r}")
    if graph.root is None or graph.root["address"] != next(
            int(c[0]) for _, c in rows if c[6] == "0"):
        raise Fault(f"{path}:{start}: NLTK finds another root")


def main(paths):
    reader = nltk_reader()
    count = 0
    try:
        for path in paths:
            for start, comments, rows in blocks(path):
                check_block(path, start, comments, rows)
                if reader:
                    check_with_nltk(reader, path, start, rows)
                count += 1
    except Fault as fault:
        print(f"conllu_check: {fault}", file=sys.stderr)
        return 1
    if count == 0:
        print("conllu_check: no block to check", file=sys.stderr)
        return 1
    print(f"conllu_check: {count} blocks pass" + ("" if reader else " (NLTK not installed)"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
