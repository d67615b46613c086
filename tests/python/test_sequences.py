"""Trees and parses as Python sequences, in NLTK's habits: children, leaves, subtrees, parents,
spans, value equality; parses over their trees and words; columns for pandas."""

import warnings

import pytest

import synthor
from conftest import example


@pytest.fixture(scope="module")
def ambiguous(grammar):
    return grammar.parse(example("ambiguous.txt"))


def test_a_tree_is_the_sequence_of_its_children(ambiguous):
    root = ambiguous.trees[0]
    children = root.children
    assert len(root) == len(children) == 3
    assert list(root) == list(children) and tuple(root[1:3]) == children[1:3]
    assert [root[i].label for i in (0, -1)] == [children[0].label, children[-1].label]
    assert root[0] in root and root not in root[2]
    word = root[0]
    assert (len(word), list(word)) == (0, [])


@pytest.mark.parametrize("index, message", [
    (3, "child index 3 is out of range: this node has 3 children"),
    (-4, "child index -4 is out of range: this node has 3 children"),
])
def test_out_of_range_says_so_in_plain_words(ambiguous, index, message):
    with pytest.raises(IndexError, match="^%s$" % message):
        ambiguous.trees[0][index]
    with pytest.raises(IndexError, match="a word has no children"):
        ambiguous.trees[0][0][0]
    with pytest.raises(IndexError, match="tree index 2 is out of range: the parse has 2 trees"):
        ambiguous[2]


def test_leaves_subtrees_parents_and_spans_agree(ambiguous):
    words = ambiguous.words
    assert [w.word_form for w in words] == [
        "Mary", "saw", "the", "man", "with", "the", "telescope", "$."]
    for tree in ambiguous:
        nodes = list(tree.subtrees())
        assert nodes[0] is not None and nodes[0] == tree and nodes[0].parent is None
        assert [n.index for n in nodes] == sorted(n.index for n in nodes)
        for node in nodes[1:]:
            assert any(child.index == node.index for child in node.parent)
            assert node.parent.start <= node.start <= node.end <= node.parent.end
        assert tree.leaves() == [n for n in nodes if n.is_word]
        assert [w.word_form for w in tree.leaves()] == [w.word_form for w in tree.span]
        pps = list(tree.subtrees(lambda n: n.form == "pp"))
        assert [p.text for p in pps] == ["with the telescope"]
        assert pps[0].span == words[4:7]


def test_equal_trees_are_equal_and_hash_alike(grammar, ambiguous):
    again = grammar.parse(example("ambiguous.txt"))
    assert list(again) == list(ambiguous) and again[0] is not ambiguous[0]
    assert ambiguous[0] != ambiguous[1] and ambiguous[0] != "STA:fcl"
    assert {hash(t) for t in again} == {hash(t) for t in ambiguous}
    assert len({*again, *ambiguous}) == 2
    # The same noun phrase stands in both trees, at the same place: equal values.
    the_man = [next(t.subtrees(lambda n: n.start == 2 and n.form == "np")) for t in ambiguous]
    assert the_man[0] != the_man[1]  # one holds the pp, the other does not
    mary = [t[0] for t in ambiguous]
    assert mary[0] == mary[1] and hash(mary[0]) == hash(mary[1])


def test_a_partial_root_says_so(grammar, ambiguous):
    partial = grammar.parse(example("partial.txt"))
    assert not partial.complete and len(partial) == 2
    assert [t.is_partial for t in partial] == [True, True]
    assert not any(n.is_partial for t in partial for n in list(t.subtrees())[1:])
    assert not any(t.is_partial for t in ambiguous)


def test_to_nltk_has_the_word_forms_as_leaves(ambiguous):
    nltk = pytest.importorskip("nltk")
    tree = ambiguous[0]
    tagged, bare = tree.to_nltk(), tree.to_nltk(tags=False)
    assert tagged.leaves() == bare.leaves() == [w.word_form for w in tree.leaves()]
    assert tagged.pos()[0] == ("Mary", "SUBJ:N")
    assert isinstance(bare, nltk.Tree) and bare.label() == "STA:fcl" and bare[0] == "Mary"


def test_the_text_property_is_the_words_and_still_writes_when_called(ambiguous):
    tree = ambiguous[0]
    assert tree.text == "Mary saw the man with the telescope"
    with pytest.deprecated_call():
        assert tree.text("penn") == tree.write("penn") == tree.penn() + "\n"


def test_constituents_come_as_columns(ambiguous):
    columns = ambiguous.constituents()
    assert set(columns) == {"label", "start", "end", "rule", "sentence", "tree"}
    rows = list(zip(*(columns[k] for k in ("label", "start", "end", "rule", "tree"))))
    expected = [(n.label, n.start, n.end, n.rule.index if n.rule else None, i)
                for i, t in enumerate(ambiguous) for n in t.subtrees() if not n.is_word]
    assert rows == expected and set(columns["sentence"]) == {0}
    pandas = pytest.importorskip("pandas")
    frame = pandas.DataFrame(columns)
    assert len(frame) == len(expected)


def test_the_new_spellings_do_not_warn(grammar):
    with warnings.catch_warnings():
        warnings.simplefilter("error")
        assert len(grammar.rules) == 4 and grammar.rules[0].index == 0
        tree = grammar.parse(example("dog.txt"))[0]
        assert tree.to_dict()["children"][0]["children"][0]["word_form"] == "The"
        assert tree.write("penn") and tree.text
