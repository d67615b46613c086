"""Checks CoNLL-U files against the rules of Universal Dependencies' format, and NLTK's reading.

    conllu_check.py FILE...

UD's rules, as its validator applies them to the basic trees:
- every block has a "# sent_id" comment, unique within its file, and a "# text" comment equal
  to its forms joined by blanks (none after a word whose MISC has SpaceAfter=No);
- rows of ten tab-separated columns, none empty or with blanks around it; IDs 1, 2, 3 ...;
- UPOS one of UD's seventeen parts of speech, or "_";
- FEATS "_" or "Name=Value" pairs joined by "|", sorted by name whatever the case, each name
  once, several values sorted and joined by ",";
- each HEAD 0 or an ID of the block, exactly one row with HEAD 0 (and DEPREL root), and the heads
  from any row reach that root (no cycles);
- DEPS "_"; MISC "_" or attributes joined by "|", none empty.
Comment lines after the last block (a corpus's closing comments) may end a file. When NLTK is
installed, its DependencyGraph must read each block to the same heads and relations. Prints the
first fault with its file and line and exits 1; exits 0 when every block passes.
"""

import re
import sys

PARTS = {"ADJ", "ADP", "ADV", "AUX", "CCONJ", "DET", "INTJ", "NOUN", "NUM", "PART", "PRON",
         "PROPN", "PUNCT", "SCONJ", "SYM", "VERB", "X"}
FEATURE = re.compile(r"^([A-Z][A-Za-z0-9]*(?:\[[a-z0-9]+\])?)=([A-Z0-9][A-Za-z0-9]*"
                     r"(?:,[A-Z0-9][A-Za-z0-9]*)*)$")


class Fault(Exception):
    pass


def blocks(path):
    """(first line number, comment lines, rows) for each block of the file."""
    comments, rows, start = [], [], None
    closing = []  # empty lines after comments alone: allowed only after the last block
    with open(path, encoding="utf-8") as lines:
        for number, line in enumerate(lines, 1):
            if not line.endswith("\n"):
                raise Fault(f"{path}:{number}: the last line has no line end")
            text = line[:-1]
            if text == "":
                if not rows:
                    closing.append(number)
                    comments, start = [], None
                    continue
                if closing:
                    raise Fault(f"{path}:{closing[0]}: a block without rows")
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
    if rows:
        raise Fault(f"{path}: the last block does not end with an empty line")


def check_features(path, number, feats):
    if feats == "_":
        return
    names = []
    for pair in feats.split("|"):
        match = FEATURE.match(pair)
        if not match:
            raise Fault(f"{path}:{number}: FEATS {pair!r} is no Name=Value pair")
        values = match.group(2).split(",")
        if values != sorted(values, key=str.lower) or len(set(values)) != len(values):
            raise Fault(f"{path}:{number}: the values of {pair!r} are not sorted or repeat")
        names.append(match.group(1))
    if names != sorted(names, key=str.lower) or len(set(names)) != len(names):
        raise Fault(f"{path}:{number}: FEATS {feats!r} not sorted by name, or a name repeats")


def check_misc(path, number, misc):
    if misc != "_" and any(a == "" for a in misc.split("|")):
        raise Fault(f"{path}:{number}: MISC {misc!r} has an empty attribute")


def check_text(where, comments, rows):
    text = next(c[len("# text = "):] for c in comments if c.startswith("# text = "))
    joined = ""
    for _, columns in rows:
        joined += columns[1]
        if "SpaceAfter=No" not in columns[9].split("|"):
            joined += " "
    if text != joined.rstrip(" "):
        raise Fault(f"{where}: '# text = {text}' is not the forms '{joined.rstrip(' ')}'")


def check_block(path, start, comments, rows, ids):
    where = f"{path}:{start}"
    for key in ("# sent_id = ", "# text = "):
        if not any(c.startswith(key) for c in comments):
            raise Fault(f"{where}: no '{key.strip()}' comment")
    sent_id = next(c[len("# sent_id = "):] for c in comments if c.startswith("# sent_id = "))
    if sent_id in ids:
        raise Fault(f"{where}: sent_id {sent_id!r} again (first at line {ids[sent_id]})")
    ids[sent_id] = start
    heads = {}
    for expected, (number, columns) in enumerate(rows, 1):
        if len(columns) != 10:
            raise Fault(f"{path}:{number}: {len(columns)} columns, not 10")
        if any(c == "" or c != c.strip(" ") for c in columns):
            raise Fault(f"{path}:{number}: an empty column or one with blanks around it")
        if columns[0] != str(expected):
            raise Fault(f"{path}:{number}: ID {columns[0]}, expected {expected}")
        if columns[3] != "_" and columns[3] not in PARTS:
            raise Fault(f"{path}:{number}: UPOS {columns[3]!r} is none of UD's")
        check_features(path, number, columns[5])
        if columns[8] != "_":
            raise Fault(f"{path}:{number}: DEPS {columns[8]!r}, not '_'")
        check_misc(path, number, columns[9])
        if not columns[6].isdigit() or int(columns[6]) > len(rows):
            raise Fault(f"{path}:{number}: HEAD {columns[6]} is not an ID of the block")
        heads[expected] = int(columns[6])
        if (heads[expected] == 0) != (columns[7] == "root"):
            raise Fault(f"{path}:{number}: HEAD 0 goes with DEPREL root, and only it")
    check_text(where, comments, rows)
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
            ids = {}
            for start, comments, rows in blocks(path):
                check_block(path, start, comments, rows, ids)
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
