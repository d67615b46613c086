"""Corpora: sentences separated by empty lines, parsed on C++ threads in input order."""

import collections
import time

from ._synthor import _CorpusParser, _CorpusSplitter, default_jobs

# One sentence of a corpus: its number from 1, the line of its first word, the comment lines
# before it ("# sent_id = 1\n") and its word lines. Plain data, so it pickles (for Dask).
Sentence = collections.namedtuple("Sentence", "number line comments text")

_CHUNK = 1 << 16
# Seconds without a result taken after which the sentences count as coming slowly.
_SLOW = 0.05


class read_corpus:
    """Split a corpus into Sentences, as ``synthor --corpus`` does, as it is read.

    ``source`` is a file object (text or binary, read in pieces) or an iterable of str
    pieces of corpus text (such as the lines of a file). With ``input="cohort"`` it is a
    cohort stream, split at empty lines and at <s> markup as --input=cohort splits it.
    After the last sentence, ``trailing_comments`` holds the comment lines that no
    sentence followed.
    """

    def __init__(self, source, input="line"):
        if isinstance(source, (str, bytes)):
            raise TypeError("pass a file object or an iterable of str, not a single " + type(source).__name__)
        self._pieces = _pieces_of(source)
        self._splitter = _CorpusSplitter(input)
        self.trailing_comments = ""

    def __iter__(self):
        return self

    def __next__(self):
        while True:
            found = self._splitter.next()
            if found is not None:
                return Sentence(*found)
            if self._pieces is None:
                raise StopIteration
            piece = next(self._pieces, None)
            if piece is None:
                self._pieces = None
                self._splitter.finish()
                self.trailing_comments = self._splitter.trailing_comments
            else:
                self._splitter.feed(piece)


def _pieces_of(source):
    read = getattr(source, "read", None)
    if read is not None:
        while True:
            piece = read(_CHUNK)  # a closed file raises ValueError here
            if not piece:
                return
            yield piece  # str from a text file, bytes from a binary one
    for piece in source:
        if not isinstance(piece, str):
            raise TypeError("corpus text must be str, not " + type(piece).__name__)
        yield piece


def _sentences(sentences, input):
    """Sentences from a file object, or from an iterable of sentence strings or Sentences."""
    if hasattr(sentences, "read"):
        yield from read_corpus(sentences, input)
        return
    if isinstance(sentences, (str, bytes)):
        raise TypeError("parse_corpus takes a file object or an iterable of sentences, not a single "
                        + type(sentences).__name__)
    line = 1
    number = 0
    for item in sentences:
        if isinstance(item, Sentence):
            yield item
            continue
        if not isinstance(item, str):
            raise TypeError("a sentence must be str or synthor.Sentence, not " + type(item).__name__)
        # Each string is read as --corpus reads it, ended by an empty line; the numbers and lines
        # are those of the strings written one after another.
        splitter = read_corpus([item, "\n\n"], input)
        for found in splitter:
            number += 1
            yield Sentence(number, line + found.line - 1, found.comments, found.text)
        line += item.count("\n") + (0 if item.endswith("\n") else 1) + 1


def parse_corpus(self, sentences, *, jobs=None, max_memory=None, max_time=None, input="line",
                 form_tag=None, punctuation_tags=None):
    """Parse many sentences on C++ threads; yield a Parse for each, in input order.

    ``sentences`` is a file object holding a corpus as ``synthor --corpus`` reads it
    (sentences separated by empty lines, "# " comment lines before them), the lines of one
    (``file.readlines()``: an iterable whose first item is a single line is read as a
    corpus's lines), or an iterable of sentence strings (each of several word lines) or
    Sentences. Reading and parsing stream: at most 64 sentences per
    thread are in flight, however long the input; results come in batches, and when the
    sentences come slowly, each once it is done and the next sentence has been read.
    ``jobs`` threads parse (default: default_jobs(), the processors the process may use),
    with the interpreter's lock released.

    ``input``, ``form_tag`` and ``punctuation_tags`` say how the words are written, as
    for Grammar.parse; with ``input="cohort"`` the corpus is split as --input=cohort does.

    An abandoned sentence does not raise: its Parse has ``abandoned`` set and no trees.
    Each Parse carries its sentence's ``sentence`` number, ``line`` and ``comments``.
    """
    if jobs is not None and (not isinstance(jobs, int) or isinstance(jobs, bool) or not 1 <= jobs <= 1024):
        raise ValueError("jobs must be a whole number from 1 to 1024, or None")
    if not hasattr(sentences, "read") and not hasattr(sentences, "__iter__"):
        raise TypeError("parse_corpus takes a file object or an iterable of sentences, not "
                        + type(sentences).__name__)
    if isinstance(sentences, (str, bytes)):
        raise TypeError("parse_corpus takes a file object or an iterable of sentences, not a single "
                        + type(sentences).__name__)
    parser = _CorpusParser(self, jobs or default_jobs(), max_memory, max_time, input,
                           form_tag, punctuation_tags)
    if hasattr(sentences, "read"):
        return _parse_text(parser, _pieces_of(sentences), input)
    items = iter(sentences)
    first = next(items, None)
    if first is None:
        return iter(())
    if _is_one_line(first):
        # A file's lines (f.readlines(), or a file iterated): corpus text, split as --corpus
        # splits it.
        return _parse_text(parser, _lines_of(first, items), input)
    return _parse_corpus(parser, _sentences(_chained(first, items), input))


def _is_one_line(item):
    return isinstance(item, str) and (item == "" or item.find("\n") in (-1, len(item) - 1))


def _chained(first, rest):
    yield first
    yield from rest


def _lines_of(first, rest):
    """The lines, each of which must be one line of text."""
    for line in _chained(first, rest):
        if not _is_one_line(line):
            raise TypeError("parse_corpus was given lines of a corpus (the first item is one "
                            "line), then an item that is not one line: pass either the lines of a "
                            "corpus or whole sentences, not both")
        yield line if line.endswith("\n") else line + "\n"


def _parse_text(parser, pieces, input):
    # Corpus text goes in as it is read, split into sentences by the C++ side; once the window is
    # full, this thread waits for half a window at a time.
    window = 64 * parser.jobs
    taken = time.monotonic()
    try:
        for piece in pieces:
            parser.feed(piece, input)
            while parser.in_flight >= window:
                yield from parser.take_ready(window // 2)
                taken = time.monotonic()
            if time.monotonic() - taken > _SLOW:
                yield from parser.take_done()
                taken = time.monotonic()
        parser.finish()
        while parser.in_flight:
            yield from parser.take_ready(parser.in_flight)
    finally:
        parser.close()


def _parse_corpus(parser, sentences):
    # A window of sentences in flight; once it is full, this thread waits for half a window at
    # a time, so that the C++ threads wake it once a batch, not once a sentence. When the
    # sentences come slowly, the results already done go out without waiting for a batch.
    window = 64 * parser.jobs
    taken = time.monotonic()
    try:
        for sentence in sentences:
            parser.submit(sentence.number, sentence.line, sentence.comments, sentence.text)
            if parser.in_flight >= window:
                yield from parser.take_ready(window // 2)
                taken = time.monotonic()
            elif time.monotonic() - taken > _SLOW:
                yield from parser.take_done()
                taken = time.monotonic()
        while parser.in_flight:
            yield from parser.take_ready(parser.in_flight)
    finally:
        parser.close()
