"""What a Tree offers beyond its C++ view: NLTK trees and notebook pictures."""

from ._synthor import Grammar, MalformedLine, Parse, Tree


def to_nltk(self):
    """This tree as an ``nltk.Tree``, labelled as ``--format=penn`` labels it.

    NLTK is imported only here, so the module works without it.
    """
    import nltk  # an optional dependency

    return nltk.Tree.fromstring(self.penn())


def _repr_svg_(self):
    return self.svg()


def _repr(self):
    return "<synthor.Tree " + self.penn() + ">"


Tree.to_nltk = to_nltk
Tree._repr_svg_ = _repr_svg_
Tree.__repr__ = _repr


def _parse_repr(self):
    state = "complete" if self.complete else "partial"
    return "<synthor.Parse %s, %d trees>" % (state, len(self.trees))


def _parse_svg(self):
    return self.text("svg") or None


Parse.__repr__ = _parse_repr
Parse._repr_svg_ = _parse_svg


# Trees, parses and warnings come only from parsing: an object made by __new__ alone would have
# nothing behind it. All of them are read-only, so a copy is the object itself.
def _not_made_here(cls, *args, **kwargs):
    """Refuses: these objects come from parsing."""
    raise TypeError("synthor.%s objects come from parsing; they cannot be made" % cls.__name__)


def _itself(self, *memo):
    """The object itself: it is read-only."""
    return self


for _cls in (Tree, Parse, MalformedLine):
    _cls.__new__ = staticmethod(_not_made_here)
for _cls in (Grammar, Tree, Parse, MalformedLine):
    _cls.__copy__ = _itself
    _cls.__deepcopy__ = _itself
