"""What a notebook shows: SVG without an XML declaration, a few trees of a parse, HTML, reprs."""

import re

import pytest

import synthor
from conftest import example


def ambiguous_pps(count):
    """A sentence whose prepositional phrases attach anywhere: Catalan(count + 1) trees."""
    words = ['I "I" PERS @SUBJ', 'saw "see" V @FMV @#FS-STA', 'the "the" ART @>N', 'man "man" N @OBJ']
    for _ in range(count):
        words += ['with "with" PRP @ADVL "with" PRP @N<', 'the "the" ART @>N',
                  'telescope "telescope" N @P<']
    return "\n".join(words) + "\n"


def test_svg_has_no_xml_declaration(grammar):
    parse = grammar.parse(example("dog.txt"))
    for svg in [parse[0]._repr_svg_(), parse._repr_svg_()]:
        assert svg.startswith("<svg") and "<?xml" not in svg


def test_a_parse_draws_a_few_trees_and_says_how_many_more(grammar):
    parse = grammar.parse(ambiguous_pps(3))
    assert parse.count > 3
    drawn = parse._repr_html_()
    assert drawn.count("<svg") == 1 and "<?xml" not in drawn
    titles = re.findall(r'class="title"[^>]*>A(\d+)', drawn)
    assert titles == ["1", "2", "3"]
    assert "%d more trees not drawn" % (parse.count - 3) in drawn
    assert "%d complete trees" % parse.count in drawn
    assert len(parse._repr_svg_()) < len(parse.text("svg"))


def test_html_of_a_partial_and_an_abandoned_parse(grammar):
    partial = grammar.parse(example("partial.txt"))._repr_html_()
    assert "no complete tree" in partial and "more trees" not in partial
    abandoned = next(grammar.parse_corpus([example("ambiguous.txt")], max_memory=1))
    assert "abandoned at word" in abandoned._repr_html_()


def test_reprs_say_what_they_hold(grammar):
    parse = grammar.parse(example("ambiguous.txt"))
    assert repr(parse) == "<synthor.Parse complete, 2 trees>"
    assert repr(parse[0]).startswith("<synthor.Tree (STA:fcl ")
    assert "4 rules, 1 synonym" in repr(grammar)
    assert synthor.__version__ and synthor.__version__[0].isdigit()
