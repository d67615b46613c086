"""Pickling: a grammar as its text (compiled again), parses and trees as their results."""

import pickle

import pytest

import synthor
from conftest import example


def test_a_grammar_pickles_as_its_text(grammar):
    data = pickle.dumps(grammar)
    assert grammar.text.encode() in data  # the text, not the compiled grammar
    again = pickle.loads(data)
    assert again.text == grammar.text and list(again.rules) == list(grammar.rules)
    text = example("ambiguous.txt")
    assert again.parse(text).text("json") == grammar.parse(text).text("json")


@pytest.mark.parametrize("name", ["dog.txt", "ambiguous.txt", "partial.txt", "adverbial.txt"])
def test_a_parse_and_its_trees_pickle_as_their_results(grammar, name):
    parse = grammar.parse(example(name))
    again = pickle.loads(pickle.dumps(parse))
    for fmt in ["default", "penn", "json", "svg", "text", "conllu"]:
        assert again.text(fmt) == parse.text(fmt), fmt
    assert (again.complete, again.count, again.statistics, again.rule_counts, again.words) == (
        parse.complete, parse.count, parse.statistics, parse.rule_counts, parse.words)
    assert list(again) == list(parse)
    # A tree deep in the parse comes back as the same node of an equal parse.
    node = list(parse.trees[-1].subtrees())[-1]
    back = pickle.loads(pickle.dumps(node))
    assert (back == node, back.index, back.parent.index) == (True, node.index, node.parent.index)
    assert back.write("penn") == node.write("penn")


def test_a_corpus_parse_keeps_its_place_and_warnings(grammar):
    text = "# sent_id = 7\n" + example("dog.txt") + "\nThe \"the\" ART\n" + example("dog.txt")
    parses = list(grammar.parse_corpus([text]))
    assert any(p.warnings for p in parses)
    for parse in parses:
        again = pickle.loads(pickle.dumps(parse))
        assert (again.sentence, again.line, again.comments) == (
            parse.sentence, parse.line, parse.comments)
        assert [(w.line, w.message) for w in again.warnings] == [
            (w.line, w.message) for w in parse.warnings]
        assert again.corpus_text() == parse.corpus_text()


def test_an_abandoned_parse_pickles_with_its_record(grammar):
    parse = next(grammar.parse_corpus([example("ambiguous.txt")], max_memory=1))
    again = pickle.loads(pickle.dumps(parse))
    assert again.abandoned == parse.abandoned and again.abandoned
    assert again.text("json") == parse.text("json")


def test_bytes_of_another_grammar_or_damaged_are_refused(grammar):
    parse = grammar.parse(example("dog.txt"))
    function, (text, data) = parse.__reduce__()
    other = synthor.Grammar(text + "\n")
    with pytest.raises(ValueError, match="another grammar"):
        other._parse_from_bytes(data)
    with pytest.raises(ValueError, match="not the bytes of a parse"):
        grammar._parse_from_bytes(data[: len(data) // 2])
