"""Parse Constraint-Grammar-tagged text with a phrase-structure grammar.

    >>> import synthor
    >>> grammar = synthor.Grammar.from_file("examples/english.grammar")
    >>> parse = grammar.parse(open("examples/dog.txt").read())
    >>> parse.complete, parse.count
    (True, 1)
    >>> print(parse.trees[0].penn())
    (STA:fcl (SUBJ:np (>N:ART The) (>N:ADJ old) (H:N dog)) (P:V chased) (OBJ:np (>N:ART the) (H:N cat)))

A corpus (sentences separated by empty lines, as ``synthor --corpus`` reads it) is parsed
on C++ threads, in input order, by ``grammar.parse_corpus(file)``.
"""

import os as _os


class Error(Exception):
    """The base of the errors this module raises."""


class GrammarError(Error):
    """A grammar text that cannot be compiled.

    ``message`` is what the command line prints for it ("parse error in line 3"),
    ``line`` the grammar line it names (0 when none).
    """

    def __init__(self, message, line):
        super().__init__(message, line)
        self.message = message
        self.line = line

    def __str__(self):
        return self.message


class SentenceAbandoned(Error):
    """A parse given up because its memory or time budget ran out.

    ``reason`` is "memory", "time" or "out of memory"; ``word`` the word the parse had
    reached (from 1; it goes from the last word back) of ``words``.
    """

    def __init__(self, message, reason, word, words):
        super().__init__(message, reason, word, words)
        self.message = message
        self.reason = reason
        self.word = word
        self.words = words

    def __str__(self):
        return self.message


from ._synthor import (  # noqa: E402
    Grammar, MalformedLine, Parse, Rule, Tree, corpus_end, default_max_memory)
from . import _trees  # noqa: E402,F401  (adds to_nltk and the pictures to Tree)
from ._corpus import Sentence, read_corpus, parse_corpus  # noqa: E402


def _sentence_text(sentence):
    if isinstance(sentence, str):
        return sentence
    if isinstance(sentence, (list, tuple)) and all(isinstance(line, str) for line in sentence):
        return "".join(line if line.endswith("\n") else line + "\n" for line in sentence)
    raise TypeError(
        "sentence must be text (a str of word lines) or a list of str lines, not "
        + type(sentence).__name__
    )


def parse(self, sentence, *, max_memory=None, max_time=None, input="line", form_tag=None,
          punctuation_tags=None):
    """Parse one sentence: its analysed word lines, as one str or a list of lines.

    Returns a Parse. ``max_memory`` (bytes) and ``max_time`` (seconds) bound the parse;
    by default it may use half the memory the process may use and any time. A parse that
    runs out raises SentenceAbandoned. Malformed lines do not raise: see Parse.warnings.

    ``input="cohort"`` reads a cohort stream (a "<word>" line, then one indented line a
    reading), as --input=cohort; ``form_tag`` ("first" or "last") and ``punctuation_tags``
    (a list) are --form-tag and --punctuation-tags.

    Bytes that are not UTF-8 may come as Python's "surrogateescape" makes them (read the
    file with errors="surrogateescape"); they go back out the same way.
    """
    return self._parse(_sentence_text(sentence), max_memory, max_time, input, form_tag,
                       punctuation_tags)


def from_file(cls, path):
    """Compile the grammar file at ``path`` (OSError when it cannot be read)."""
    with open(_os.fspath(path), encoding="utf-8", errors="surrogateescape", newline="") as file:
        text = file.read()
    return cls(text)


Grammar.parse = parse
Grammar.from_file = classmethod(from_file)
Grammar.parse_corpus = parse_corpus
del parse, from_file

__all__ = [
    "Error",
    "Grammar",
    "GrammarError",
    "MalformedLine",
    "Parse",
    "Rule",
    "SentenceAbandoned",
    "Sentence",
    "Tree",
    "corpus_end",
    "default_max_memory",
    "read_corpus",
]
