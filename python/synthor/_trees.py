"""What a Tree offers beyond its C++ view: NLTK trees, dicts and notebook pictures."""

import json

from ._synthor import Tree, Parse


def to_nltk(self):
    """This tree as an ``nltk.Tree``, labelled as ``--format=penn`` labels it.

    NLTK is imported only here, so the module works without it.
    """
    import nltk  # an optional dependency

    return nltk.Tree.fromstring(self.penn())


def to_dict(self):
    """This tree in the shape of the JSON format's trees: the six strings, ``start`` and
    ``end``, and ``children`` for a constituent or ``readings`` for an ambiguous word."""
    return json.loads(self.text("json"))["trees"][0]


def _repr_svg_(self):
    return self.svg()


def _repr(self):
    return "<synthor.Tree " + self.penn() + ">"


Tree.to_nltk = to_nltk
Tree.to_dict = to_dict
Tree._repr_svg_ = _repr_svg_
Tree.__repr__ = _repr


def _parse_repr(self):
    state = "complete" if self.complete else "partial"
    return "<synthor.Parse %s, %d trees>" % (state, len(self.trees))


def _parse_svg(self):
    return self.text("svg") or None


Parse.__repr__ = _parse_repr
Parse._repr_svg_ = _parse_svg
