"""Corpora: parse_corpus against --corpus, order, streaming, inputs and their errors."""

import io
import itertools
import time

import pytest

import synthor
from conftest import example

SENTENCES = [example(name) for name in ["dog.txt", "ambiguous.txt", "partial.txt", "adverbial.txt"]]
MALFORMED = 'The "the" ART @>N\nold "old" ADJ\ndog "dog" N @SUBJ\n'


def corpus_text():
    """Comments, an empty sentence's worth of blank lines, a malformed line, trailing comments."""
    parts = []
    for number, sentence in enumerate(SENTENCES * 3 + [MALFORMED], 1):
        parts.append("# sent_id = %d\n%s\n   \n" % (number, sentence))
    return "".join(parts) + "# the end\n"


def corpus_output(parses, trailing):
    return "".join(p.corpus_text() for p in parses) + trailing


@pytest.mark.parametrize("jobs", [1, 2, 3])
def test_a_corpus_file_gives_what_minus_minus_corpus_writes(grammar, grammar_path, run, jobs):
    text = corpus_text()
    printed = run("--corpus", "--jobs=2", str(grammar_path), stdin=text.encode(), status=(3,))
    parses = list(grammar.parse_corpus(io.StringIO(text), jobs=jobs))
    assert [p.sentence for p in parses] == list(range(1, 14))
    assert parses[0].comments == "# sent_id = 1\n"
    assert [w.line for w in parses[-1].warnings] == [2]
    assert corpus_output(parses, "# the end\n").encode() == printed


def test_binary_files_and_sentence_strings_are_read_alike(grammar):
    text = corpus_text()
    from_text = [p.corpus_text() for p in grammar.parse_corpus(io.StringIO(text))]
    from_bytes = [p.corpus_text() for p in grammar.parse_corpus(io.BytesIO(text.encode()))]
    from_strings = [p.corpus_text() for p in grammar.parse_corpus(
        "# sent_id = %d\n%s" % (n, s) for n, s in enumerate(SENTENCES * 3 + [MALFORMED], 1))]
    assert from_bytes == from_text
    # Strings written one after another with an empty line between them: lines shift, as the
    # blank lines in the file are not there; the header and the note lines of malformed lines
    # name them.
    def unnumbered(text):
        lines = text.split("\n")[2:]
        return [line for line in lines if not line.startswith("# malformed line ")]

    assert [unnumbered(p) for p in from_strings] == [unnumbered(p) for p in from_text]


def test_the_json_format_is_json_lines_as_in_corpus_mode(grammar, grammar_path, run):
    text = corpus_text()
    printed = run("--corpus", "--format=json", str(grammar_path), stdin=text.encode(), status=(3,))
    parses = grammar.parse_corpus(io.StringIO(text), jobs=2)
    # The comments after the last sentence are a JSON document of their own.
    trailing = '{"comments":["# the end"]}\n'
    assert "".join(p.corpus_text("json") for p in parses).encode() + trailing.encode() == printed


def test_an_endless_input_streams(grammar):
    pulled = itertools.count()

    def endless():
        for _ in pulled:
            yield SENTENCES[0]

    results = grammar.parse_corpus(endless(), jobs=2)
    first = list(itertools.islice(results, 50))
    assert [p.sentence for p in first] == list(range(1, 51))
    assert all(p.count == 1 for p in first)
    ahead = [next(pulled) - 50]
    later = list(itertools.islice(results, 3000))
    assert later[-1].sentence == 3050
    ahead.append(next(pulled) - 1 - 3050)
    # The sentences read ahead of the results taken stay a small window, however far it goes.
    assert max(ahead) <= 64 * 2 + 50, ahead  # the window: 64 sentences a thread
    results.close()


def test_results_come_out_while_the_input_is_slow(grammar):
    received = []
    out_when_asked = []

    def slow():
        for number in range(1, 6):
            out_when_asked.append(len(received))
            if number > 1:
                time.sleep(0.3)  # a tagger at the other end of a pipe
            yield SENTENCES[0]

    for parse in grammar.parse_corpus(slow(), jobs=1):
        received.append(parse.sentence)
    assert received == [1, 2, 3, 4, 5]
    # Not held back for a batch: by the fifth sentence, the first ones have come out.
    assert out_when_asked[4] >= 2, out_when_asked


def test_bytes_that_are_not_utf8_go_through_as_they_came(grammar, grammar_path, run):
    corpus = (b"# sent_id = caf\xe9\n" + SENTENCES[0].encode().replace(b"old", b"\xf6ld") +
              b"\n" + SENTENCES[1].encode())
    printed = run("--corpus", str(grammar_path), stdin=corpus)
    as_text = io.TextIOWrapper(io.BytesIO(corpus), encoding="utf-8", errors="surrogateescape")
    for source in [io.BytesIO(corpus), as_text]:
        written = "".join(p.corpus_text() for p in grammar.parse_corpus(source, jobs=2))
        assert written.encode("utf-8", "surrogateescape") == printed


def test_an_abandoned_sentence_does_not_stop_the_corpus(grammar):
    sentences = [SENTENCES[0], SENTENCES[1] * 200, SENTENCES[0]]
    parses = list(grammar.parse_corpus(sentences, jobs=2, max_memory=1 << 20))
    assert [p.abandoned is not None for p in parses] == [False, True, False]
    assert "memory budget" in parses[1].abandoned and parses[1].trees == []


def test_a_closed_file_raises(grammar):
    file = io.StringIO(corpus_text())
    file.close()
    with pytest.raises(ValueError):
        list(grammar.parse_corpus(file))


@pytest.mark.parametrize("sentences, kwargs, error", [
    ("dog dog", {}, TypeError),
    (42, {}, TypeError),
    ([b"dog"], {}, TypeError),
    ([SENTENCES[0], None], {}, TypeError),
    ([], {"jobs": 0}, ValueError),
    ([], {"jobs": "2"}, ValueError),
    ([], {"max_memory": "1G"}, TypeError),
])
def test_bad_arguments_raise(grammar, sentences, kwargs, error):
    with pytest.raises(error):
        list(grammar.parse_corpus(sentences, **kwargs))


def test_read_corpus_splits_and_keeps_the_trailing_comments():
    reader = synthor.read_corpus(io.StringIO(corpus_text()))
    sentences = list(reader)
    assert len(sentences) == 13
    assert sentences[1] == synthor.Sentence(2, sentences[1].line, "# sent_id = 2\n", SENTENCES[1])
    assert reader.trailing_comments == "# the end\n"


def test_the_lines_of_a_corpus_are_read_as_a_corpus(grammar, generated_corpus, run):
    grammar_file, corpus = generated_corpus
    import synthor

    g = synthor.Grammar.from_file(grammar_file)
    with open(corpus) as file:
        lines = file.readlines()
    with open(corpus) as file:
        whole = [p.corpus_text() for p in g.parse_corpus(file)]
    assert [p.corpus_text() for p in g.parse_corpus(lines)] == whole
    with open(corpus) as file:  # a file iterated gives its lines too
        assert [p.corpus_text() for p in g.parse_corpus(iter(file))] == whole
    with pytest.raises(TypeError, match="either the lines of a corpus or whole sentences"):
        list(g.parse_corpus([lines[0], "".join(lines[:3])]))


THREADS_UNDER_AFFINITY = """
import os, sys, synthor
cpus = sorted(os.sched_getaffinity(0))[:int(sys.argv[2])]
os.sched_setaffinity(0, cpus)
grammar = synthor.Grammar.from_file(sys.argv[1])
before = len(os.listdir("/proc/self/task"))
for parse in grammar.parse_corpus([sys.argv[3]] * 3):
    during = len(os.listdir("/proc/self/task"))
print(synthor.default_jobs(), during - before)
"""


@pytest.mark.skipif(not hasattr(__import__("os"), "sched_setaffinity"), reason="needs affinity")
@pytest.mark.parametrize("cpus", [1, 2])
def test_the_default_jobs_follow_the_affinity_mask(grammar_path, cpus):
    # As `taskset -c` would run it: one processor allowed means one job, parsed on the caller's
    # thread; two mean two worker threads (unless a CPU quota allows fewer).
    import os
    import subprocess
    import sys

    if len(os.sched_getaffinity(0)) < cpus:
        pytest.skip("fewer processors than %d" % cpus)
    done = subprocess.run([sys.executable, "-c", THREADS_UNDER_AFFINITY, str(grammar_path),
                           str(cpus), SENTENCES[0]], capture_output=True, text=True, timeout=60)
    assert done.returncode == 0, done.stderr
    jobs, workers = map(int, done.stdout.split())
    if cpus == 1:
        assert (jobs, workers) == (1, 0)
    else:
        assert jobs <= 2 and workers == (0 if jobs == 1 else jobs)


class UnevenReads(io.RawIOBase):
    """A binary file whose reads return pieces of the sizes given in turn, whatever was asked:
    pieces large enough to be split on a thread of their own, and small ones between them."""

    def __init__(self, data, sizes):
        self._data = memoryview(data)
        self._sizes = itertools.cycle(sizes)

    def readable(self):
        return True

    def read(self, size=-1):
        piece = bytes(self._data[:next(self._sizes)])
        self._data = self._data[len(piece):]
        return piece


@pytest.mark.parametrize("jobs", [1, 3])
@pytest.mark.parametrize("sizes", [[1 << 16], [70000, 5, 3000, 1], [4095, 4096, 4097]])
def test_a_corpus_in_pieces_of_any_size_gives_what_minus_minus_corpus_writes(
        generated_corpus, run, jobs, sizes):
    grammar_file, corpus = generated_corpus
    data = corpus.read_bytes()
    printed = run("--corpus", "--jobs=2", str(grammar_file), stdin=data)
    g = synthor.Grammar.from_file(grammar_file)
    parses = list(g.parse_corpus(UnevenReads(data, sizes), jobs=jobs))
    assert [p.sentence for p in parses] == list(range(1, 401))
    assert "".join(p.corpus_text() for p in parses).encode() == printed


def test_a_loop_left_early_over_a_large_corpus_ends_at_once(generated_corpus):
    grammar_file, corpus = generated_corpus
    g = synthor.Grammar.from_file(grammar_file)
    data = corpus.read_bytes() * 20  # pieces still waiting to be split when the loop is left
    started = time.monotonic()
    results = g.parse_corpus(io.BytesIO(data), jobs=2)
    assert [p.sentence for p in itertools.islice(results, 3)] == [1, 2, 3]
    results.close()
    assert time.monotonic() - started < 5
