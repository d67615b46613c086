"""Treebanks from Python: trees read back, scores against gold trees, discriminants and the
decisions that choose a tree, compared with the program's own --gold where it has one."""

import json
import runpy

import pytest

import synthor

from conftest import EXAMPLES, ROOT

# The ambiguous sentence's two trees (guide, "Reading the output"): "with" attaches to "man"
# (tree 0, N<:pp inside OBJ:np) or to "saw" (tree 1, ADVL:pp beside OBJ:np).
ATTACHED_TO_VERB = ("(STA:fcl (SUBJ:N Mary) (P:V saw) (OBJ:np (>N:ART the) (H:N man)) "
                    "(ADVL:pp (H:PRP with) (P<:np (>N:ART the) (H:N telescope))))\n")


@pytest.fixture(scope="module")
def ambiguous(grammar):
    parse = grammar.parse((EXAMPLES / "ambiguous.txt").read_text())
    assert parse.count == 2
    return parse


def gold_of(text, tmp_path, name="gold"):
    path = tmp_path / name
    path.write_text(text)
    return synthor.read_trees(path)


# Brackets by hand. Tree 0: STA:fcl 0-6, OBJ:np 2-6, N<:pp 4-6, P<:np 5-6; the gold tree:
# STA:fcl 0-6, OBJ:np 2-3, ADVL:pp 4-6, P<:np 5-6. Tree 0 shares STA:fcl and P<:np (by form
# also pp 4-6); OBJ:np 2-6 holds ADVL:pp 4-6, so nothing crosses. Tree 1 is the gold tree.
@pytest.mark.parametrize("labels, first", [
    ("function:form", (2, 4, 4, 0)),
    ("form", (3, 4, 4, 0)),
])
def test_scores_by_hand(ambiguous, tmp_path, labels, first):
    [gold] = gold_of(ATTACHED_TO_VERB, tmp_path)
    scores = ambiguous.evaluate(gold, labels=labels)
    assert scores == synthor.SentenceScores(
        trees=2, problem=None, gold_at=1, first=synthor.BracketCounts(*first),
        best=synthor.BracketCounts(4, 4, 4, 0), best_tree=1)


SPLIT_VERB = """She "she" PERS @SUBJ
looked "look" V- @P
the "the" ART @>N
word "word" N @OBJ
up "up" V @-P
$.
"""
# A gold tree that puts "word up" together: STA:fcl 0-4 and OBJ:np 3-4.
WORD_UP = "".join("\t".join(row.split()) + "\n" for row in """#BOS 1
She she PERS -- SUBJ 501
looked look V -- P 501
the the ART -- >N 501
word word N -- H 500
up up V -- H 500
$. $. punc -- -- 0
#500 -- np -- OBJ 501
#501 -- fcl -- STA 0
#EOS 1""".splitlines())


# The parse: STA:fcl 0-4, the split verb P:V as words {1, 4}, OBJ:np 2-3. Only the root
# matches; both P:V {1, 4} and OBJ:np 2-3 share a word with OBJ:np 3-4 without holding it, so
# two brackets cross (a span 1-4 would hold 3-4 and cross nothing).
def test_a_split_constituent_scores_as_its_word_positions(tmp_path):
    split = (EXAMPLES.parent / "tests" / "cases" / "export_format_joins_split_constituents"
             / "grammar")
    parse = synthor.Grammar.from_file(split).parse(SPLIT_VERB)
    assert parse.count == 1
    [gold] = gold_of(WORD_UP, tmp_path)
    assert parse.evaluate(gold).first == synthor.BracketCounts(1, 2, 3, 2)


def test_a_sentence_without_a_complete_tree_scores_only_gold_brackets(grammar, tmp_path):
    [gold] = gold_of(ATTACHED_TO_VERB, tmp_path)
    # "man" as a subject: no rule builds a clause over it.
    text = (EXAMPLES / "ambiguous.txt").read_text().replace("@OBJ", "@SUBJ")
    parse = grammar.parse(text)
    assert not parse.complete
    scores = parse.evaluate(gold)
    assert (scores.trees, scores.gold_at, scores.first) == (0, None, (0, 4, 0, 0))


def test_gold_tree_of_other_words_is_a_problem_not_a_score(ambiguous, tmp_path):
    [gold] = gold_of(ATTACHED_TO_VERB.replace("Mary", "John"), tmp_path)
    scores = ambiguous.evaluate(gold)
    assert scores.problem and "John" in scores.problem
    assert scores.gold_at is None


def test_bad_labels_and_decisions_raise(ambiguous, tmp_path):
    [gold] = gold_of(ATTACHED_TO_VERB, tmp_path)
    with pytest.raises(ValueError, match="labels"):
        ambiguous.evaluate(gold, labels="function")
    for decision in [("OBJ:np", (2, 3), True, "more"), ("OBJ:np", ("two",), True)]:
        with pytest.raises(TypeError):
            ambiguous.discriminants([decision])


@pytest.mark.parametrize("content, line", [
    ("#BOS 1\nthe\n", 2),
    ("(STA:fcl (SUBJ:N Mary)\n", 1),
    ('{"sentence": 1, "trees": [\n', 1),
])
def test_a_bad_tree_file_raises_with_its_line(tmp_path, content, line):
    path = tmp_path / "bad"
    path.write_text(content)
    with pytest.raises(synthor.TreeFileError) as raised:
        synthor.read_trees(path)
    assert raised.value.line == line
    assert str(raised.value) and "Traceback" not in str(raised.value)
    assert isinstance(raised.value, synthor.Error)


def test_a_missing_file_raises_for_the_file_as_a_whole(tmp_path):
    with pytest.raises(synthor.TreeFileError) as raised:
        synthor.read_trees(tmp_path / "none")
    assert raised.value.line == 0
    assert "none" in str(raised.value)


@pytest.fixture(scope="module")
def corpus_parses(grammar):
    with open(EXAMPLES / "corpus.txt") as corpus:
        return list(grammar.parse_corpus(corpus))


@pytest.mark.parametrize("form", ["export", "penn", "json"])
def test_first_trees_written_by_the_program_read_back(run, grammar_path, corpus_parses,
                                                      tmp_path, form):
    written = run("--corpus", "--format=" + form, str(grammar_path),
                  stdin=(EXAMPLES / "corpus.txt").read_bytes())
    path = tmp_path / "gold.any"
    path.write_bytes(written)
    gold = synthor.read_trees(path)
    assert [sentence.id for sentence in gold] == ["dog", "telescope", "evening", "coordination"]
    for sentence, parse in zip(gold, corpus_parses):
        assert sentence.words_listed == (form != "penn")
        if sentence.words_listed:
            assert [w.word_form for w in sentence.words] == [w.word_form for w in parse.words]
        assert len(sentence.trees) == len(parse.trees)
        assert sentence.trees[0].partial == (not parse.complete)
        if parse.complete:
            root = sentence.trees[0].root
            assert (root.function, root.form) == (parse.trees[0].function, parse.trees[0].form)
            scores = parse.evaluate(sentence)
            assert scores.gold_at == 0
            assert scores.first.matched == scores.first.gold == scores.first.test > 0
        else:
            # A partial tree read back is no gold tree: nothing is scored, and it is no misfit.
            scores = parse.evaluate(sentence)
            assert (scores.gold_partial, scores.problem, scores.first.gold) == (True, None, 0)


def test_discriminants_of_the_ambiguous_sentence(ambiguous):
    found = {(d.label, d.positions): d.trees for d in ambiguous.discriminants()}
    assert found == {("OBJ:np", (2, 3, 4, 5, 6)): 1, ("N<:pp", (4, 5, 6)): 1,
                     ("OBJ:np", (2, 3)): 1, ("ADVL:pp", (4, 5, 6)): 1}


@pytest.mark.parametrize("target", [0, 1])
def test_decisions_narrow_to_each_tree_and_are_recorded(ambiguous, grammar, tmp_path, target):
    decisions = []
    remaining = ambiguous.trees_after(decisions)
    while len(remaining) > 1:
        first = ambiguous.discriminants(decisions)[0]
        holds = target in ambiguous.trees_after(decisions + [first.right()])
        decisions.append(first.right() if holds else first.wrong())
        remaining = ambiguous.trees_after(decisions)
    assert remaining == [target]
    assert ambiguous.discriminants(decisions) == []

    path = tmp_path / "gold.export"
    ambiguous.record_gold(path, target, decisions, id="telescope")
    [gold] = synthor.read_trees(path)
    assert (gold.id, gold.decisions) == ("telescope", decisions)
    assert ambiguous.evaluate(gold).gold_at == target
    # The stored decisions choose the same tree in a parse made afresh.
    again = grammar.parse((EXAMPLES / "ambiguous.txt").read_text())
    assert again.trees_after(gold.decisions) == [target]


def test_recording_keeps_the_other_sentences(corpus_parses, tmp_path):
    path = tmp_path / "gold.export"
    complete = [parse for parse in corpus_parses if parse.complete]
    for parse in complete:
        parse.record_gold(path, 0)
    telescope = complete[1]
    telescope.record_gold(path, 1, [("ADVL:pp", (4, 5, 6), True)])
    gold = synthor.read_trees(path)
    assert [sentence.id for sentence in gold] == ["dog", "telescope", "evening"][:len(complete)]
    assert telescope.evaluate(gold[1]).gold_at == 1
    assert gold[1].decisions == [synthor.Decision("ADVL:pp", (4, 5, 6))]


@pytest.mark.parametrize("tree, error", [(2, IndexError), (-1, IndexError), ("0", TypeError)])
def test_recording_a_tree_the_parse_lacks_raises(ambiguous, tmp_path, tree, error):
    with pytest.raises(error):
        ambiguous.record_gold(tmp_path / "gold.export", tree, id="telescope")
    assert not (tmp_path / "gold.export").exists()


def test_recording_where_it_cannot_write_raises_error(ambiguous, tmp_path):
    with pytest.raises(synthor.Error):
        ambiguous.record_gold(tmp_path / "no" / "such" / "gold.export", 0, id="telescope")


def test_recording_a_partial_parse_or_without_an_id_raises(grammar, corpus_parses, tmp_path):
    partial = next(parse for parse in corpus_parses if not parse.complete)
    with pytest.raises(IndexError):
        partial.record_gold(tmp_path / "gold.export", 0)
    unnamed = grammar.parse((EXAMPLES / "ambiguous.txt").read_text())
    with pytest.raises(ValueError, match="sent_id"):
        unnamed.record_gold(tmp_path / "gold.export", 0)


# A grammar without the noun phrase's trailing prepositional phrase builds other trees, so the
# scores are not all 100; the library's summary must be the program's, figure for figure.
@pytest.mark.parametrize("labels", ["function:form", "form"])
def test_corpus_summary_is_the_programs(run, grammar_path, grammar, corpus_parses, tmp_path,
                                        labels):
    text = grammar_path.read_text()
    reduced = text.replace(" N<:pp* ;", " ;")
    assert reduced != text
    reduced_path = tmp_path / "reduced.grammar"
    reduced_path.write_text(reduced + "\n")
    corpus = (EXAMPLES / "corpus.txt").read_bytes()
    gold_path = tmp_path / "gold.export"
    gold_path.write_bytes(run("--corpus", "--format=export", str(reduced_path), stdin=corpus))

    report = run("--corpus", "--gold=" + str(gold_path), "--eval-labels=" + labels,
                 "--format=json", str(grammar_path), stdin=corpus, status=(0, 1, 2, 3, 4))
    expected = json.loads(report.decode().splitlines()[-1])["summary"]
    summary = synthor.evaluate(corpus_parses, synthor.read_trees(gold_path), labels=labels)

    def figures(found):
        return [found[key] for key in
                ("recall", "precision", "fmeasure", "completeMatch", "averageCrossing")]

    assert (summary.sentences, summary.errors, summary.skipped, summary.valid) == (
        expected["sentences"], expected["errors"], expected["skipped"], expected["valid"])
    assert [round(x, 2) for x in summary.first] == figures(expected["first"])
    assert [round(x, 2) for x in summary.best] == figures(expected["best"])
    assert round(summary.gold_found, 2) == expected["goldFound"]
    assert round(summary.average_trees, 2) == expected["averageTrees"]
    assert summary.first != synthor.Figures(100.0, 100.0, 100.0, 100.0, 0.0)
    # A path does for the gold sentences.
    assert synthor.evaluate(corpus_parses, gold_path, labels=labels) == summary


def attachment_sentence(phrases):
    """The attachment workload's sentence with `phrases` prepositional phrases."""
    generator = runpy.run_path(str(ROOT / "bench" / "gen_attachment.py"))
    return generator["GRAMMAR"], generator["sentence"](phrases)


# A decision that no tree can hold, the object alone (wrong for the trees where "with" attaches
# to the noun), and the object with the prepositional phrase (right for them).
@pytest.mark.parametrize("sentence, decisions", [
    ("ambiguous", []),
    ("ambiguous", [("OBJ:np", (2, 3), False)]),
    ("ambiguous", [("OBJ:np", (2, 3, 4, 5, 6), True)]),
    ("ambiguous", [("SUBJ:np", (0, 1), True)]),
    ("attachment", []),
    ("attachment", [(":np", (3, 4, 5, 6, 7), False)]),
    ("attachment", [(":np", (3, 4, 5, 6, 7), True)]),
    ("attachment", [(":np", (3, 4, 5, 6, 7), True), (":pp", (8, 9, 10), False)]),
])
def test_grammar_discriminants_are_those_of_the_built_trees(grammar, sentence, decisions):
    if sentence == "ambiguous":
        source, text = grammar, (EXAMPLES / "ambiguous.txt").read_text()
    else:
        rules, text = attachment_sentence(6)
        source = synthor.Grammar(rules)
    built = source.parse(text).discriminants(decisions)
    packed = source.discriminants(text, decisions)
    assert packed == built
    assert all(type(found) is synthor.Discriminant and type(found.trees) is int
               for found in packed)


def test_grammar_discriminants_count_exactly_without_building_the_trees():
    rules, text = attachment_sentence(16)
    attachment = synthor.Grammar(rules)
    everything = (":np", tuple(range(3, 3 + 2 + 3 * 16)))  # the object and every phrase
    found = attachment.discriminants(text)
    assert attachment.count(text) == 129644790  # Catalan(17)
    assert {(d.label, d.positions): d.trees for d in found}[everything] == 35357670  # Catalan(16)
    assert all(0 < d.trees < 129644790 for d in found)
    narrowed = attachment.discriminants(text, [everything + (True,)])
    assert narrowed and all(0 < d.trees < 35357670 for d in narrowed)
    assert everything not in {(d.label, d.positions) for d in narrowed}


def test_grammar_discriminants_abandon_like_a_parse():
    rules, text = attachment_sentence(40)
    attachment = synthor.Grammar(rules)
    with pytest.raises(synthor.SentenceAbandoned) as raised:
        attachment.discriminants(text, max_memory=600 * 1024)
    assert raised.value.reason == "memory"
    with pytest.raises(TypeError):
        attachment.discriminants(text, [("OBJ:np", (2, 3), True, "more")])
