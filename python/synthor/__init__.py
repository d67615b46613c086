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

import collections as _collections
import collections.abc as _abc
import os as _os
import warnings as _warnings
import weakref as _weakref

__version__ = "@SYNTHOR_VERSION@"


class Error(Exception):
    """The base of the errors this module raises."""


# A finding of the grammar check: "error" or "warning", its line and column (from 1; 0 when it
# has no place) and what it says, as ``synthor --check`` prints it.
Diagnostic = _collections.namedtuple("Diagnostic", "severity line column message")


class GrammarError(Error):
    """A grammar text that cannot be compiled.

    ``diagnostics`` holds every error and warning of ``synthor --check`` (Diagnostic);
    ``line`` and ``column`` are the first error's. ``str()`` gives the errors as --check
    prints them ("1:15: error: unexpected '|', ..."); ``message`` is what the plain run
    prints instead ("parse error in line 3").
    """

    def __init__(self, message, line, diagnostics=()):
        super().__init__(message, line, diagnostics)
        self.message = message
        self.diagnostics = [Diagnostic(*found) for found in diagnostics]
        errors = [found for found in self.diagnostics if found.severity == "error"]
        self.line = errors[0].line if errors else line
        self.column = errors[0].column if errors else 0

    def __str__(self):
        errors = [found for found in self.diagnostics if found.severity == "error"]
        if not errors:
            return self.message
        return "\n".join(_diagnostic_text(found) for found in errors)


def _diagnostic_text(found):
    place = "%d:%d: " % (found.line, found.column) if found.column else (
        "%d: " % found.line if found.line else "")
    return "%s%s: %s" % (place, found.severity, found.message)


class TreeFileError(Error):
    """A file of trees that cannot be read; ``line`` is where (from 1; 0 for the file)."""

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
    Grammar, MalformedLine, Parse, Rule, Tree, corpus_end, default_jobs, default_max_memory)
from ._synthor import _check  # noqa: E402
from . import _trees  # noqa: E402,F401  (adds sequences, to_nltk, pickling and pictures)
from ._corpus import Sentence, read_corpus, parse_corpus  # noqa: E402
from . import _treebank  # noqa: E402
from ._treebank import (  # noqa: E402
    BracketCounts, Decision, Discriminant, EvaluationSummary, Figures, SentenceScores,
    evaluate, read_trees)
from ._synthor import GoldNode, GoldSentence, GoldTree  # noqa: E402

# A word of the sentence: its six strings.
Word = _collections.namedtuple("Word", "function form function2 form2 word_form base_form")


def check(text, sample=None):
    """Every finding about ``text`` as a grammar, as ``synthor --check`` reports them: a
    list of Diagnostic, errors with their place and what could stand there, then warnings.
    With ``sample`` (word lines, sentences between empty lines), also the synonyms that
    match no reading of the sample. Empty for a clean grammar."""
    return [Diagnostic(*found) for found in _check(text, sample)]


class Rules(_abc.Sequence):
    """A grammar's rules in file order: a sequence of Rule.

    It stood for the number of rules before: compared with an int, or used as one, it
    still is, with a DeprecationWarning (use ``len(grammar.rules)``).
    """

    def __init__(self, grammar):
        grammar._rule_count  # a Grammar made without __init__ raises TypeError here
        self._grammar = grammar

    def __len__(self):
        return self._grammar._rule_count

    def __getitem__(self, index):
        if isinstance(index, slice):
            return [self._grammar.rule(i) for i in range(*index.indices(len(self)))]
        return self._grammar.rule(index)

    def _as_count(self):
        _warnings.warn("grammar.rules is a sequence of Rule; use len(grammar.rules)",
                       DeprecationWarning, stacklevel=3)
        return len(self)

    def __eq__(self, other):
        if isinstance(other, int) and not isinstance(other, bool):
            return self._as_count() == other
        if isinstance(other, Rules):
            return list(self) == list(other)
        if isinstance(other, _abc.Sequence) and not isinstance(other, str):
            return list(self) == list(other)
        return NotImplemented

    __hash__ = None

    def __index__(self):
        return self._as_count()

    __int__ = __index__

    def __repr__(self):
        return "<synthor.Rules: %d rules>" % len(self)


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


def count(self, sentence, *, max_memory=None, max_time=None, input="line", form_tag=None,
          punctuation_tags=None):
    """The number of complete trees of one sentence, as an exact int however large.

    The same number as ``len(parse(sentence).trees)`` for a complete parse (0 when there are
    only partial trees), but the trees are not built where the grammar and the words allow it:
    constituents that nothing later can tell apart are counted as one, with the ways each was
    built. The options and SentenceAbandoned are those of parse().
    """
    return self._count(_sentence_text(sentence), max_memory, max_time, input, form_tag,
                       punctuation_tags)


def discriminants(self, sentence, decisions=(), *, max_memory=None, max_time=None, input="line",
                  form_tag=None, punctuation_tags=None):
    """The discriminants of one sentence's complete trees that agree with ``decisions``.

    The same list as ``parse(sentence).discriminants(decisions)`` (Discriminant, the one that
    splits the trees most evenly first; empty when one tree is left), each ``trees`` an exact
    int however large: where count() counts without building the trees, so are these worked
    out. The options and SentenceAbandoned are those of parse().
    """
    return [Discriminant(*found) for found in self._discriminants(
        _sentence_text(sentence), _treebank._decisions(decisions), max_memory, max_time, input,
        form_tag, punctuation_tags)]


_READ_PIECE = 1 << 20


def from_file(cls, path, *, max_memory=None):
    """Compile the grammar file at ``path`` (OSError when it cannot be read).

    As the command line does, the file is read within the memory budget (``max_memory``
    bytes; by default half the memory the process may use): a larger file, or one that
    never ends, raises Error.
    """
    limit = default_max_memory() if max_memory is None else max_memory
    pieces = []
    size = 0
    with open(_os.fspath(path), "rb") as file:
        while True:
            piece = file.read(_READ_PIECE)
            if not piece:
                break
            size += len(piece)
            if limit and size > limit:
                raise Error("the grammar file %s is larger than the memory budget of %d bytes; "
                            "raise it with max_memory=" % (_os.fspath(path), limit))
            pieces.append(piece)
    return cls(b"".join(pieces).decode("utf-8", "surrogateescape"))


# Compiled grammars by their text, for unpickling: the parses of one grammar sent to a process
# one by one compile it there once.
_compiled = _weakref.WeakValueDictionary()


def _grammar_from(text):
    grammar = _compiled.get(text)
    if grammar is None:
        grammar = Grammar(text)
        _compiled[text] = grammar
    return grammar


def _grammar_reduce(self):
    return (_grammar_from, (self.text,))


def _grammar_repr(self):
    count = len(self.rules)
    first = self.rules[0].text if count else ""
    if len(first) > 40:
        first = first[:37] + "..."
    return "<synthor.Grammar: %d rule%s, %d synonym%s%s>" % (
        count, "" if count == 1 else "s", self.synonyms, "" if self.synonyms == 1 else "s",
        ", first %r" % first if count else "")


Grammar.parse = parse
Grammar.count = count
Grammar.discriminants = discriminants
Grammar.from_file = classmethod(from_file)
Grammar.parse_corpus = parse_corpus
Grammar.rules = property(Rules, doc="The rules in file order: a sequence of Rule.")
Grammar.__reduce__ = _grammar_reduce
Grammar.__repr__ = _grammar_repr
Parse.words = property(lambda self: [Word(*strings) for strings in self._words],
                       doc="The sentence's words in input order: a list of Word.")
del parse, from_file, discriminants

__all__ = [
    "Diagnostic",
    "Error",
    "Grammar",
    "GrammarError",
    "MalformedLine",
    "Parse",
    "Rule",
    "Rules",
    "SentenceAbandoned",
    "Sentence",
    "Tree",
    "Word",
    "check",
    "corpus_end",
    "default_jobs",
    "default_max_memory",
    "read_corpus",
    "BracketCounts", "Decision", "Discriminant", "EvaluationSummary", "Figures", "GoldNode",
    "GoldSentence", "GoldTree", "SentenceScores", "TreeFileError", "evaluate", "read_trees",
]
