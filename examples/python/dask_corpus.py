#!/usr/bin/env python3
"""Parse a corpus on a Dask cluster and write what `synthor --corpus` writes.

    python3 dask_corpus.py GRAMMAR CORPUS [SCHEDULER]

Without SCHEDULER, a cluster of two worker processes starts on this machine (loopback only);
with one ("tcp://scheduler:8786"), the same code runs on that cluster, whose workers need the
synthor module. The corpus is split here, sent in batches, parsed on the workers with the
grammar compiled once per worker process, and gathered in input order.
"""

import functools
import sys

import dask.bag
import synthor
from dask.distributed import Client, LocalCluster


@functools.lru_cache(maxsize=4)
def worker_grammar(text):
    """The grammar compiled once per worker process (and kept for the next batches)."""
    return synthor.Grammar(text)


def parse_batch(sentences, grammar_text):
    """What --corpus writes for a batch of sentences, as one string."""
    grammar = worker_grammar(grammar_text)
    return ["".join(p.corpus_text() for p in grammar.parse_corpus(sentences, jobs=1))]


def parse_corpus_on(client, grammar_text, corpus_file, batch=200):
    """The --corpus output of `corpus_file` (a text file object), parsed on `client`'s workers."""
    reader = synthor.read_corpus(corpus_file)
    sentences = list(reader)
    bag = dask.bag.from_sequence(sentences, partition_size=batch)
    pieces = bag.map_partitions(parse_batch, grammar_text).compute(scheduler=client)
    return "".join(pieces) + synthor.corpus_end(reader.trailing_comments)


def main(argv):
    if len(argv) not in (3, 4):
        print(__doc__.strip(), file=sys.stderr)
        return 2
    with open(argv[1], encoding="utf-8", errors="surrogateescape") as file:
        grammar_text = file.read()
    synthor.Grammar(grammar_text)  # a grammar error shows here, not on every worker
    if len(argv) == 4:
        client = Client(argv[3])  # a real cluster: the one line that changes
    else:
        client = Client(LocalCluster(n_workers=2, threads_per_worker=1, host="127.0.0.1",
                                     dashboard_address=None))
    with client, open(argv[2], encoding="utf-8", errors="surrogateescape", newline="") as corpus:
        text = parse_corpus_on(client, grammar_text, corpus)
    sys.stdout.buffer.write(text.encode("utf-8", "surrogateescape"))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
