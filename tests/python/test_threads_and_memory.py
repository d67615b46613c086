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
