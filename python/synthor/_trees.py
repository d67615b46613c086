"""What Trees and Parses offer beyond their C++ views: sequences of nodes, NLTK trees, pickling
and notebook pictures."""

import warnings

from ._synthor import Grammar, MalformedLine, Parse, Tree

# How many trees a Parse draws in a notebook unless asked for more.
SHOWN_TREES = 3


class TreeDict(dict):
    """A dict of Tree.to_dict(): snake_case keys. The JSON format's names of the two forms,
    ``wordForm`` and ``baseForm``, still work for one release, with a DeprecationWarning."""

    _OLD = {"wordForm": "word_form", "baseForm": "base_form"}

    def __missing__(self, key):
        new = self._OLD.get(key)
        if new is None or new not in self:
            raise KeyError(key)
        warnings.warn("to_dict() key %r is now %r" % (key, new), DeprecationWarning, stacklevel=2)
        return self[new]


def subtrees(self, filter=None):
    """This node and every node under it, depth first, each before its children; with
    ``filter``, only the nodes for which ``filter(node)`` is true (as NLTK's subtrees)."""
    stack = [self]
    while stack:
        node = stack.pop()
        if filter is None or filter(node):
            yield node
        stack.extend(reversed(node.children))


def span(self):
    """The sentence's words this node spans: a list of Word."""
    return self.parse.words[self.start:self.end]


def to_nltk(self, tags=True):
    """This tree as an ``nltk.Tree``: constituents labelled "function:form" (a partial tree's
    root "PARTIAL-TREE"), the word forms as leaves. With ``tags`` (the default) each word is a
    tree of its label over its word form, as in Penn brackets; without, the word forms stand
    in their constituents themselves.

    NLTK is imported only here, so the module works without it.
    """
    import nltk  # an optional dependency

    def label(node):
        return "PARTIAL-TREE" if node.is_partial else node.label

    if self.is_word:
        return nltk.Tree(self.label, [self.word_form]) if tags else self.word_form
    made = nltk.Tree(label(self), [])
    stack = [(self, made)]
    while stack:
        node, into = stack.pop()
        for child in node.children:
            if child.is_word:
                into.append(nltk.Tree(child.label, [child.word_form]) if tags else child.word_form)
            else:
                below = nltk.Tree(child.label, [])
                into.append(below)
                stack.append((child, below))
    return made


class _Written(str):
    """The text of ``Tree.text`` (the words the node spans). Called, as before, it writes the
    tree in a format, with a DeprecationWarning: use Tree.write(format)."""

    def __call__(self, *args, **kwargs):
        warnings.warn("Tree.text(format) is now Tree.write(format); Tree.text is the words",
                      DeprecationWarning, stacklevel=2)
        return self._tree.write(*args, **kwargs)


def _text(self):
    """The words the node spans, separated by blanks, as written."""
    written = _Written(" ".join(word.word_form for word in self.span))
    written._tree = self
    return written


def _without_declaration(svg):
    # A document of its own begins with an XML declaration, which text embedded in a notebook's
    # HTML must not have.
    if svg.startswith("<?xml"):
        svg = svg[svg.index("?>") + 2:].lstrip("\n")
    return svg


def _repr_svg_(self):
    return _without_declaration(self.svg())


def _repr(self):
    return "<synthor.Tree " + self.penn() + ">"


def _tree_from(parse, index):
    return parse.node(index)


def _tree_reduce(self):
    return (_tree_from, (self.parse, self.index))


Tree.subtrees = subtrees
Tree.span = property(span)
Tree.to_nltk = to_nltk
Tree.text = property(_text)
Tree._repr_svg_ = _repr_svg_
Tree.__repr__ = _repr
Tree.__reduce__ = _tree_reduce


def _parse_repr(self):
    state = "complete" if self.complete else "partial"
    count = len(self)
    return "<synthor.Parse %s, %d tree%s>" % (state, count, "" if count == 1 else "s")


def _parse_svg(self, max_trees=SHOWN_TREES):
    """The first few trees (``max_trees``) as one SVG picture; None when there are none."""
    return _without_declaration(self.text("svg", max_trees=max_trees)) or None


def _parse_html(self, max_trees=SHOWN_TREES):
    """The parse for a notebook: its state, its counts and its first few trees."""
    import html

    if self.abandoned:
        state = "abandoned: " + self.abandoned
    elif self.complete:
        state = "%d complete tree%s" % (self.count, "" if self.count == 1 else "s")
    else:
        state = "no complete tree: the two partial trees"
    words = " ".join(word.word_form for word in self.words)
    parts = ["<div class=\"synthor-parse\"><p><b>%s</b> &mdash; %d words, %s</p>"
             % (html.escape(words), len(self.words), html.escape(state))]
    for line in self.warnings:
        parts.append("<p>line %d: %s</p>" % (line.line, html.escape(line.message)))
    picture = _parse_svg(self, max_trees)
    if picture:
        parts.append(picture)
    more = len(self) - max_trees if self.complete else 0
    if more > 0:
        parts.append("<p>%d more tree%s not drawn (parse.text(\"svg\") draws them all)</p>"
                     % (more, "" if more == 1 else "s"))
    parts.append("</div>")
    return "".join(parts)


def _parse_from(grammar_text, data):
    from . import _grammar_from

    return _grammar_from(grammar_text)._parse_from_bytes(data)


def _parse_reduce(self):
    return (_parse_from, (self.grammar.text, self._to_bytes()))


Parse.__repr__ = _parse_repr
Parse._repr_svg_ = _parse_svg
Parse._repr_html_ = _parse_html
Parse.__reduce__ = _parse_reduce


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
