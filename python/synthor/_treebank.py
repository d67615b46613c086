"""Treebanks: trees read back from files, scores against gold trees, discriminants and the
decisions that choose a tree (see "Building a treebank" in the guide)."""

import collections
import os

from . import _synthor

# A constituent of some trees and not others: its label ("function:form"), the positions of
# the words under it (a tuple, ascending, from 0) and how many of the trees hold it.
_DiscriminantBase = collections.namedtuple("Discriminant", "label positions trees")
# That the right tree holds the bracket (label, positions), or with right False that it
# does not. A plain (label, positions, right) tuple does as well.
Decision = collections.namedtuple("Decision", "label positions right")
Decision.__new__.__defaults__ = (True,)
# Brackets of one tree against the gold tree's: matched, gold, test, and the test brackets
# that cross a gold one.
BracketCounts = collections.namedtuple("BracketCounts", "matched gold test crossing")
# A sentence's complete trees against its gold tree. ``problem`` says why it has none that fits
# (None when it has one); ``gold_at`` is the first complete tree equal to the gold tree (an
# index into parse.trees, or None); ``first`` and ``best`` are the BracketCounts of the first
# complete tree and of the one with the highest F-measure, ``best_tree``. ``gold_partial`` says
# that the gold record is a partial tree, which is no gold tree: the parse is not scored.
SentenceScores = collections.namedtuple("SentenceScores",
                                        "trees problem gold_at first best best_tree gold_partial")
SentenceScores.__new__.__defaults__ = (False,)
# evalb's figures for one choice of tree: percentages, and crossing brackets per sentence.
Figures = collections.namedtuple("Figures",
                                 "recall precision f_measure complete_match average_crossing")
# A corpus against its gold file, as synthor --corpus --gold sums it up: ``errors`` sentences
# without a gold tree that fits are left out of the figures of the ``valid`` ones;
# ``gold_found`` is a percentage, ``average_trees`` complete trees per sentence; the ``skipped``
# sentences, whose gold record is a partial tree, are left out too, as no misfit.
EvaluationSummary = collections.namedtuple(
    "EvaluationSummary", "sentences errors valid first best gold_found average_trees skipped")


class Discriminant(_DiscriminantBase):
    __slots__ = ()

    def right(self):
        """The decision that the right tree holds this constituent."""
        return Decision(self.label, self.positions, True)

    def wrong(self):
        """The decision that the right tree does not hold it."""
        return Decision(self.label, self.positions, False)


def read_trees(source):
    """The sentences of a file of trees (--format=export, penn or json, recognised by the
    content): a list of GoldSentence, whose first tree is the gold tree. ``source`` is a
    path; a str holding several lines is read as the trees themselves. A file that cannot be
    read raises TreeFileError with its ``line`` (0 for the file as a whole)."""
    if isinstance(source, str) and "\n" in source:
        return _synthor._read_trees(source)
    return _synthor._read_tree_file(os.fsdecode(os.fspath(source)))


def _decisions(decisions):
    return [Decision(*decision) for decision in decisions]


def evaluate_one(self, gold, *, labels="function:form"):
    """This parse's complete trees scored against ``gold`` (a GoldSentence), as
    --gold scores a sentence: a SentenceScores. ``labels="form"`` compares the forms alone
    (--eval-labels=form)."""
    trees, problem, gold_at, first, best, best_tree, partial = _synthor._evaluate(
        self, gold, labels)
    return SentenceScores(trees, problem, gold_at, BracketCounts(*first), BracketCounts(*best),
                          best_tree, partial)


def discriminants(self, decisions=()):
    """Among the complete trees that agree with ``decisions`` (Decision, or (label,
    positions, right) tuples), the constituents some hold and others do not: a list of
    Discriminant, the one that splits the trees most evenly first; empty when one is left."""
    return [Discriminant(*found) for found in _synthor._discriminants(self, _decisions(decisions))]


def trees_after(self, decisions):
    """The trees that remain after ``decisions``: the indexes into ``trees`` of the complete
    trees that agree with every one of them."""
    return _synthor._trees_after(self, _decisions(decisions))


def record_gold(self, path, tree, decisions=(), *, id=None):
    """Write tree ``tree`` (an index into ``trees``; a complete one) with the ``decisions``
    that chose it as the gold record of sentence ``id`` (by default this parse's sent_id) in
    the export gold file at ``path``: its record replaced or added at the end, the rest of
    the file kept, never half written. Raises Error when it cannot."""
    if not isinstance(tree, int) or isinstance(tree, bool):
        raise TypeError("tree must be an index into parse.trees, not " + type(tree).__name__)
    if not 0 <= tree < len(self.trees):
        raise IndexError("tree %d: the parse has %d trees" % (tree, len(self.trees)))
    try:
        _synthor._record_gold(os.fsdecode(os.fspath(path)), self, tree, _decisions(decisions),
                              "" if id is None else id)
    except RuntimeError as error:
        from . import Error
        raise Error(str(error)) from None


def evaluate(parses, gold, *, labels="function:form"):
    """A corpus's parses (an iterable of Parse, in input order) scored against ``gold`` (a
    list of GoldSentence, or a path for read_trees), each parse's gold sentence found by
    sent_id where both have one, else by position, as synthor --corpus --gold does: an
    EvaluationSummary."""
    if not isinstance(gold, (list, tuple)):
        gold = read_trees(gold)
    sentences, errors, valid, first, best, found, trees, skipped = _synthor._evaluate_corpus(
        list(parses), list(gold), labels)
    return EvaluationSummary(sentences, errors, valid, Figures(*first), Figures(*best), found,
                             trees, skipped)


def _gold_node_attribute(index):
    return property(lambda self: self._strings[index])


for _index, _name in enumerate(("function", "form", "function2", "form2", "word_form",
                                "base_form")):
    setattr(_synthor.GoldNode, _name, _gold_node_attribute(_index))


def _gold_words(self):
    from . import Word
    return [Word(*strings) for strings in self._words]


def _gold_decisions(self):
    return [Decision(label, positions, right) for label, positions, right in self._decisions]


def _gold_sentence_repr(self):
    return "<synthor.GoldSentence %d%s: %d words, %d trees>" % (
        self.number, " " + self.id if self.id else "", len(self._words), len(self.trees))


_synthor.GoldSentence.words = property(
    _gold_words, doc="Its words: all of them for export and JSON, the leaves of its gold tree "
    "for Penn brackets (words_listed False). A list of Word.")
_synthor.GoldSentence.decisions = property(
    _gold_decisions, doc="The decisions its export record keeps: a list of Decision.")
_synthor.GoldSentence.__repr__ = _gold_sentence_repr
_synthor.GoldTree.root = property(lambda self: self.nodes[0], doc="nodes[0].")
_synthor.Parse.evaluate = evaluate_one
_synthor.Parse.discriminants = discriminants
_synthor.Parse.trees_after = trees_after
_synthor.Parse.record_gold = record_gold
del evaluate_one, discriminants, trees_after, record_gold
