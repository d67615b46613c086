"""The end-to-end cases of tests/cases that the module can express, run through the module.

Every case whose options have a counterpart here (--corpus, --jobs, --input, --form-tag,
--punctuation-tags, --format, --ascii, --heads, --max-trees, --quiet) must give the case's
expected standard output: line and cohort input, every format with CoNLL-U among them, corpora.
"""

import io

import pytest

import synthor
from conftest import ROOT

CASES = ROOT / "tests" / "cases"


def expressed(args):
    """The case's arguments as (corpus, parse keywords, write keywords), or None."""
    *options, grammar = args
    if grammar != "grammar":
        return None
    corpus, reading, writing = False, {}, {}
    for option in options:
        name, _, value = option.partition("=")
        if name == "--corpus":
            corpus = True
        elif name in ("--jobs", "--quiet"):
            pass
        elif name == "--input":
            reading["input"] = value
        elif name == "--form-tag":
            reading["form_tag"] = value
        elif name == "--punctuation-tags":
            reading["punctuation_tags"] = value.split(",")
        elif name == "--format":
            writing["format"] = value
        elif name == "--heads":
            writing["heads"] = value.split(",")
        elif name == "--max-trees":
            writing["max_trees"] = int(value)
        elif name == "--ascii":
            writing["ascii"] = True
        else:
            return None
    if corpus and set(writing) - {"format", "heads"}:
        return None  # corpus_text writes each sentence whole, in a format
    return corpus, reading, writing


def module_cases():
    for folder in sorted(p.parent for p in CASES.glob("*/args")):
        args = [a for a in (folder / "args").read_text().splitlines() if a]
        found = expressed(args) if args else None
        status = int((folder / "status").read_text()) if (folder / "status").exists() else 0
        stdin = folder / "stdin"
        if found and status in (0, 3) and (not stdin.exists() or stdin.is_file()):
            yield pytest.param(folder, *found, id=folder.name)


@pytest.mark.parametrize("folder, corpus, reading, writing", list(module_cases()))
def test_the_module_writes_what_the_program_writes(folder, corpus, reading, writing):
    grammar = synthor.Grammar.from_file(folder / "grammar")
    stdin = (folder / "stdin").read_bytes() if (folder / "stdin").exists() else b""
    expected = (folder / "stdout").read_bytes()
    if corpus:
        reader = synthor.read_corpus(io.BytesIO(stdin), reading.get("input", "line"))
        parses = grammar.parse_corpus(list(reader), jobs=2, **reading)
        written = "".join(p.corpus_text(**writing) for p in parses)
        written += synthor.corpus_end(reader.trailing_comments, writing.get("format", "default"))
    else:
        text = stdin.decode("utf-8", "surrogateescape")
        written = grammar.parse(text, **reading).text(**writing)
    assert written.encode("utf-8", "surrogateescape") == expected
