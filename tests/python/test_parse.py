"""One sentence: trees, counts, warnings, counters and budgets, against the program."""

import re

import pytest

import synthor
from conftest import example


@pytest.mark.parametrize("name, complete, count", [
    ("dog.txt", True, 1),
    ("ambiguous.txt", True, 2),
    ("partial.txt", False, 0),
])
def test_parse_outcome_and_every_format_match_the_program(grammar, grammar_path, run, name,
                                                          complete, count):
    text = example(name)
    parse = grammar.parse(text)
    assert (parse.complete, parse.count) == (complete, count)
    assert len(parse.trees) == (count if complete else 2)
    for format in ["default", "penn", "json", "svg", "text"]:
        printed = run("--format=" + format, str(grammar_path), stdin=text.encode())
        assert parse.text(format).encode() == printed, format
    assert parse.text(max_trees=1).encode() == run("--max-trees=1", str(grammar_path),
                                                   stdin=text.encode())


@pytest.mark.parametrize("name, count", [("dog.txt", 1), ("ambiguous.txt", 2), ("partial.txt", 0)])
def test_count_is_the_programs_count(grammar, grammar_path, run, name, count):
    text = example(name)
    assert grammar.count(text) == count == grammar.parse(text).count
    assert str(count).encode() + b"\n" == run("--count", str(grammar_path), stdin=text.encode())


ATTACHMENT = """:np = :DET :N ;
:np = :np :pp ;
:pp = :PRP :np ;
:vp = :V :np ;
:vp = :vp :pp ;
:cl = :np :vp ;
"""


def test_count_is_an_exact_int_past_64_bits_and_abandons_like_a_parse():
    attachment = synthor.Grammar(ATTACHMENT)
    words = ['the "the" DET @>N', 'man "man" N @NH', 'saw "see" V @FMV', 'the "the" DET @>N',
             'dog "dog" N @NH'] + ['in "in" PRP @ADVL', 'the "the" DET @>N', 'park "park" N @NH'] * 40
    counted = attachment.count(words)
    assert type(counted) is int
    assert counted == 10113918591637898134020  # Catalan(41)
    with pytest.raises(synthor.SentenceAbandoned) as raised:
        attachment.count(words, max_memory=600 * 1024)
    assert raised.value.reason == "memory"
    assert attachment.count(words[:8]) == 2


def test_counters_are_those_of_minus_s(grammar, grammar_path, run):
    text = example("ambiguous.txt")
    printed = run("-s", "-t", str(grammar_path), stdin=text.encode()).decode()
    numbers = [int(n) for n in re.findall(r"\d+", printed)]
    stats = grammar.parse(text).statistics
    # -t prints no trees: its "output trees" is 0, the rest must agree.
    assert numbers[:3] == [stats["rules"], stats["synonyms"], stats["input_tokens"]]
    assert numbers[4:] == [stats["tokens_created"], stats["append_matches"],
                           stats["rule_matches"], stats["regex_matches"]]
    assert stats["output_trees"] == 2


def test_a_list_of_lines_is_the_same_sentence(grammar):
    text = example("dog.txt")
    as_lines = grammar.parse(text.splitlines())
    assert [t.penn() for t in as_lines.trees] == [t.penn() for t in grammar.parse(text).trees]


def test_malformed_lines_are_warnings_with_their_lines(grammar, grammar_path, run):
    text = 'The "the" ART @>N\nold "old" ADJ\ndog "dog" N @SUBJ\nbarked "bark" V @FMV @#FS-STA\n'
    parse = grammar.parse(text)
    assert [(w.line, w.message) for w in parse.warnings] == [(2, "No function found in token.")]
    assert parse.text().encode() == run(str(grammar_path), stdin=text.encode(), status=(3,))


def test_an_empty_sentence_has_no_trees(grammar):
    parse = grammar.parse("")
    assert (parse.complete, parse.count, parse.trees, parse.warnings) == (False, 0, [], [])


def test_running_out_of_budget_raises_and_the_grammar_goes_on(grammar):
    text = example("ambiguous.txt")
    with pytest.raises(synthor.SentenceAbandoned) as raised:
        grammar.parse(text, max_memory=1)
    error = raised.value
    assert isinstance(error, synthor.Error)
    assert (error.reason, error.words) == ("memory", 8)
    assert "memory budget" in str(error)
    assert grammar.parse(text, max_memory=1 << 30, max_time=60).count == 2


def test_a_huge_sentence_under_a_small_budget_is_abandoned_not_crashed(grammar):
    huge = example("ambiguous.txt") * 200
    with pytest.raises(synthor.SentenceAbandoned) as raised:
        grammar.parse(huge, max_memory=1 << 20)
    assert raised.value.reason == "memory"


@pytest.mark.parametrize("sentence, kwargs, error", [
    (b'dog "dog" N @SUBJ\n', {}, TypeError),
    (42, {}, TypeError),
    (None, {}, TypeError),
    (["dog", 3], {}, TypeError),
    ("", {"max_memory": "1M"}, TypeError),
    ("", {"max_memory": 0}, ValueError),
    ("", {"max_memory": -5}, ValueError),
    ("", {"max_memory": 1 << 70}, ValueError),
    ("", {"max_memory": 1.5e6}, TypeError),
    ("", {"input": "xml"}, ValueError),
    ("", {"input": None}, ValueError),
    ("", {"form_tag": "middle"}, ValueError),
    ("", {"punctuation_tags": "PU"}, TypeError),
    ("", {"punctuation_tags": ["PU", 1]}, TypeError),
    ("", {"max_time": "fast"}, TypeError),
    ("", {"max_time": -1.0}, ValueError),
    ("", {"max_time": float("nan")}, ValueError),
])
def test_bad_arguments_raise(grammar, sentence, kwargs, error):
    with pytest.raises(error):
        grammar.parse(sentence, **kwargs)


@pytest.mark.parametrize("args, kwargs, error", [
    (("tree",), {}, ValueError),
    ((None,), {}, TypeError),
    ((), {"max_trees": -1}, ValueError),
    ((), {"max_trees": "2"}, TypeError),
    ((), {"max_trees": 1 << 70}, ValueError),
    (("conllu",), {"heads": "H"}, TypeError),
])
def test_writing_options_are_checked(grammar, args, kwargs, error):
    with pytest.raises(error):
        grammar.parse(example("dog.txt")).text(*args, **kwargs)


@pytest.mark.parametrize("use", [
    lambda: synthor.Grammar.__new__(synthor.Grammar).rules,
    lambda: synthor.Grammar.__new__(synthor.Grammar).parse("dog \"dog\" N @SUBJ\n"),
    lambda: list(synthor.Grammar.__new__(synthor.Grammar).parse_corpus(["x"])),
    lambda: synthor.Parse.__new__(synthor.Parse).trees,
    lambda: synthor.Tree.__new__(synthor.Tree).children,
    lambda: synthor.MalformedLine.__new__(synthor.MalformedLine).line,
    lambda: synthor.Tree(),
])
def test_objects_not_made_by_the_module_raise_instead_of_crashing(use):
    with pytest.raises(TypeError):
        use()


def test_copies_of_read_only_objects_are_the_objects(grammar):
    import copy

    parse = grammar.parse(example("dog.txt"))
    tree = parse.trees[0]
    for thing in [grammar, parse, tree]:
        assert copy.copy(thing) is thing and copy.deepcopy(thing) is thing
