"""One grammar on two Python threads, and a long loop whose memory must level off."""

import os
import resource
import threading

import pytest

from conftest import example


def test_two_threads_share_one_grammar(grammar):
    texts = [example("ambiguous.txt"), example("adverbial.txt")]
    alone = [grammar.parse(t).text("json") for t in texts]
    results = [[], []]
    failures = []

    def work(index):
        try:
            for _ in range(150):
                results[index].append(grammar.parse(texts[index]).text("json"))
        except Exception as error:  # reported below: a thread's exception is otherwise lost
            failures.append(error)

    threads = [threading.Thread(target=work, args=(i,)) for i in range(2)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    assert failures == []
    assert all(r == [alone[i]] * 150 for i, r in enumerate(results))


def resident_bytes():
    with open("/proc/self/statm") as statm:
        return int(statm.read().split()[1]) * resource.getpagesize()


@pytest.mark.skipif(not os.path.exists("/proc/self/statm"), reason="needs /proc")
@pytest.mark.skipif("SYNTHOR_SANITIZED" in os.environ,
                    reason="the sanitizer's quarantine holds freed memory back on purpose")
def test_memory_levels_off_over_ten_thousand_sentences(grammar):
    text = example("ambiguous.txt")

    def parse_some(count):
        for _ in range(count):
            parse = grammar.parse(text)
            [t.to_dict() for t in parse.trees]
            parse.statistics

    parse_some(2000)  # allocator pools and caches settle
    settled = resident_bytes()
    parse_some(8000)
    grown = resident_bytes() - settled
    # A leak of even 100 bytes a sentence would show as 800 KB; allow for allocator noise.
    assert grown < 4 << 20, "resident memory grew by %d bytes" % grown


@pytest.fixture(scope="module")
def attachment(tmp_path_factory):
    """The prepositional-phrase attachment grammar and sentences of 9 and 10 phrases: 16,796
    and 58,786 trees."""
    import subprocess
    import sys

    from conftest import ROOT

    folder = tmp_path_factory.mktemp("attachment")
    for count in (9, 10):
        subprocess.run([sys.executable, str(ROOT / "bench" / "gen_attachment.py"), str(count),
                        "--out", str(folder)], check=True, capture_output=True)
    return folder


def run_alone(code, folder):
    """Runs `code` in a fresh interpreter (its own peak memory); returns its printed lines."""
    import subprocess
    import sys

    done = subprocess.run([sys.executable, "-c", code, str(folder)], capture_output=True,
                          text=True, timeout=120)
    assert done.returncode == 0, done.stderr
    return done.stdout.split("\n")


BOUNDED_PARSE = """
import resource, sys, time, synthor
folder = sys.argv[1]
grammar = synthor.Grammar.from_file(folder + "/attachment.grammar")
text = open(folder + "/attachment-%d.txt").read()
before = resource.getrusage(resource.RUSAGE_SELF).ru_maxrss
started = time.monotonic()
try:
    print("trees", len(grammar.parse(text, **%r)))
except synthor.SentenceAbandoned as abandoned:
    print(abandoned.reason, abandoned.word, abandoned.words)
print(time.monotonic() - started)
print((resource.getrusage(resource.RUSAGE_SELF).ru_maxrss - before) * 1024)
"""


@pytest.mark.parametrize("count, limits, reason", [
    (9, {"max_memory": 60 << 20}, "memory"),
    (10, {"max_time": 0.3}, "time"),
])
def test_the_budget_bounds_the_parse_and_its_results(attachment, count, limits, reason):
    # The quicker of two runs: a machine busy with other work may hold the process up.
    runs = [run_alone(BOUNDED_PARSE % (count, limits), attachment)[:3] for _ in range(2)]
    outcome, seconds, grown = min(runs, key=lambda run: float(run[1]))
    assert outcome.split()[0] == reason
    if reason == "memory":
        # The parse itself fits: its results run out, when the parse has reached the first word.
        assert outcome.split()[1] == "1"
    if reason == "time":
        assert float(seconds) < (1.5 if "SYNTHOR_SANITIZED" in os.environ else 0.6)
    elif "SYNTHOR_SANITIZED" not in os.environ:
        assert int(grown) < (60 << 20) + (40 << 20), "the process grew by %s bytes" % grown


def test_without_a_budget_every_tree_is_kept(attachment):
    outcome = run_alone(BOUNDED_PARSE % (9, {}), attachment)[0]
    assert outcome == "trees 16796"
