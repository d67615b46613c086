"""Trees: read-only views that agree with the program's JSON and Penn output, and NLTK."""

import json
import pathlib

import pytest

from conftest import ROOT, example

CASES = ROOT / "tests" / "cases"


def walk(tree):
    """Every node, depth first, without recursion."""
    stack = [tree]
    while stack:
        node = stack.pop()
        yield node
        stack.extend(reversed(node.children))


def snake_case(node):
    """A JSON tree with the module's key names."""
    names = {"wordForm": "word_form", "baseForm": "base_form"}
    if isinstance(node, list):
        return [snake_case(item) for item in node]
    if isinstance(node, dict):
        return {names.get(key, key): snake_case(value) for key, value in node.items()}
    return node


def json_cases():
    """The end-to-end cases of the JSON format with one sentence of valid UTF-8."""
    for folder in sorted(CASES.glob("format_json_*")):
        args = (folder / "args").read_text().split() if (folder / "args").exists() else []
        if "--corpus" not in args and b"\xef\xbf\xbd" not in (folder / "stdout").read_bytes():
            yield pytest.param(folder, id=folder.name)


@pytest.mark.parametrize("folder", list(json_cases()))
def test_tree_views_match_the_json_format(folder):
    import synthor

    grammar = synthor.Grammar.from_file(folder / "grammar")
    document = json.loads((folder / "stdout").read_text(encoding="utf-8"))
    trees = grammar.parse((folder / "stdin").read_text(encoding="utf-8")).trees
    assert [tree.to_dict() for tree in trees] == [snake_case(t) for t in document["trees"]]
    for tree, expected in zip(trees, document["trees"]):
        stack = [(tree, expected)]
        while stack:
            node, want = stack.pop()
            assert (node.function, node.form, node.function2, node.form2) == (
                want["function"], want["form"], want["function2"], want["form2"])
            assert (node.start, node.end) == (want["start"], want["end"])
            assert node.is_word == ("children" not in want)
            if node.is_word and "readings" not in want:
                assert (node.word_form, node.base_form) == (want["wordForm"], want["baseForm"])
            assert [r["function"] for r in node.readings] == [
                r["function"] for r in want.get("readings", [])]
            stack.extend(zip(node.children, want.get("children", [])))


def test_to_dict_keeps_bytes_that_are_not_utf8(grammar):
    tree = grammar.parse('The "the" ART @>N\nd\udcf6g "dog" N @SUBJ\n').trees[0]
    dog = tree.to_dict()["children"][1]
    assert dog["word_form"] == "d\udcf6g"
    with pytest.deprecated_call():
        assert (dog["wordForm"], dog["baseForm"]) == ("d\udcf6g", "dog")
    with pytest.raises(KeyError):
        dog["nothing"]


def test_a_word_has_its_forms_and_spans_one_word(grammar):
    words = [n for n in walk(grammar.parse(example("dog.txt")).trees[0]) if n.is_word]
    assert [(w.word_form, w.base_form, w.start, w.end) for w in words] == [
        ("The", "the", 0, 1), ("old", "old", 1, 2), ("dog", "dog", 2, 3),
        ("chased", "chase", 3, 4), ("the", "the", 4, 5), ("cat", "cat", 5, 6)]
    assert words[0].tags["function"] == ">N" and words[0].label == ">N:ART"
    assert all(w.children == () for w in words)


def test_trees_are_read_only_and_outlive_their_parse(grammar):
    tree = grammar.parse(example("dog.txt")).trees[0]
    for name in ["function", "form", "children", "word_form", "start", "is_word"]:
        with pytest.raises(AttributeError):
            setattr(tree, name, None)
    assert tree.children[0].label == "SUBJ:np"


def penn_cases():
    """The end-to-end cases of the Penn format: their grammar, input and expected lines."""
    for folder in sorted(CASES.glob("format_penn_*")):
        if (folder / "grammar").exists() and (folder / "stdin").is_file():
            yield pytest.param(folder, id=folder.name)


@pytest.mark.parametrize("folder", list(penn_cases()))
def test_to_nltk_reads_back_as_the_penn_format(folder):
    nltk = pytest.importorskip("nltk")
    import synthor

    grammar = synthor.Grammar.from_file(folder / "grammar")
    parse = grammar.parse((folder / "stdin").read_text(encoding="utf-8", errors="surrogateescape"))
    lines = (folder / "stdout").read_text(encoding="utf-8", errors="surrogateescape").splitlines()
    assert [tree.penn() for tree in parse.trees] == lines
    # The same shape and labels as the brackets, with the words and labels as written (Penn
    # escapes brackets and blanks).
    for tree, line in zip(parse.trees, lines):
        made, read = tree.to_nltk(), nltk.Tree.fromstring(line)
        assert made.treepositions() == read.treepositions()
        assert made.leaves() == [word.word_form for word in tree.leaves()]
        assert [t.label() for t in made.subtrees()] == [
            "PARTIAL-TREE" if n.is_partial else n.label for n in tree.subtrees(lambda n: True)]
        if not any(escape in line for escape in ("-LRB-", "-RRB-", "_", "\\")):
            assert made == read


def test_to_nltk_of_examples_matches_the_program(grammar, grammar_path, run):
    nltk = pytest.importorskip("nltk")
    for name in ["dog.txt", "ambiguous.txt", "partial.txt", "adverbial.txt"]:
        text = example(name)
        lines = run("--format=penn", str(grammar_path), stdin=text.encode()).decode().splitlines()
        trees = grammar.parse(text).trees
        assert [t.to_nltk() for t in trees] == [nltk.Tree.fromstring(l) for l in lines], name
    partial = grammar.parse(example("partial.txt")).trees[0].to_nltk()
    assert partial.label() == "PARTIAL-TREE"


def test_a_tree_draws_itself(grammar, grammar_path, run):
    tree = grammar.parse(example("dog.txt")).trees[0]
    assert tree.svg().startswith("<?xml")
    assert tree._repr_svg_() == tree.svg()[tree.svg().index("?>") + 2:].lstrip("\n")
    assert tree._repr_svg_().startswith("<svg")
    assert tree.svg().encode() == run("--format=svg", str(grammar_path),
                                      stdin=example("dog.txt").encode())
    assert tree.write("text", ascii=True).startswith("A1\n")


TWO_NP_RULES = ("X:np =+ >N:DET X:N ;  # a determiner and a noun\n"
                "X:np = X:PERS ;\n"
                "S:cl = SUBJ[->SB]:np\n  P:V  // the verb\n  OBJ:np? ;\n")


def test_each_constituent_names_the_rule_that_built_it():
    import synthor

    grammar = synthor.Grammar(TWO_NP_RULES)
    assert [(rule.line, rule.text) for rule in grammar.rules] == [
        (1, "X:np =+ >N:DET X:N ;"), (2, "X:np = X:PERS ;"),
        (3, "S:cl = SUBJ[->SB]:np P:V OBJ:np? ;")]
    with pytest.raises(IndexError, match="^rule 3 is out of range: the grammar has 3 rules$"):
        grammar.rule(3)
    parse = grammar.parse('he "he" PERS @SUBJ\nsaw "see" V @P\nthe "the" DET @>N\n'
                          'cat "cat" N @OBJ\n')
    root = parse.trees[0]
    subject, verb, object_ = root.children
    # The subject, relabelled SB by the clause rule, names the pronoun rule that built it.
    assert (subject.label, subject.rule.index, object_.rule.index) == ("SB:np", 1, 0)
    assert root.rule.index == 2 and verb.rule is None
    assert parse.rule_counts == [1, 1, 2]  # "he saw" is a clause too
