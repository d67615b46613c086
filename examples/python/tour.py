#!/usr/bin/env python3
"""A tour of the synthor module: parse the example sentences, print their trees with NLTK,
write a picture, and tabulate the counters of a small corpus.

    PYTHONPATH=build/python python3 examples/python/tour.py [OUTPUT_FOLDER]
"""

import collections
import io
import pathlib
import sys

import synthor

examples = pathlib.Path(__file__).resolve().parent.parent
output = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else ".")

grammar = synthor.Grammar.from_file(examples / "english.grammar")
print("%d rules, %d synonym definitions" % (len(grammar.rules), grammar.synonyms))

for name in ["dog.txt", "ambiguous.txt", "partial.txt"]:
    parse = grammar.parse((examples / name).read_text())
    kind = "%d complete" % parse.count if parse.complete else "2 partial"
    print("\n%s: %s trees" % (name, kind))
    for tree in parse.trees:
        try:
            tree.to_nltk().pretty_print()
        except ImportError:  # NLTK is optional
            print(tree.penn())

picture = output / "dog.svg"
picture.write_text(grammar.parse((examples / "dog.txt").read_text()).trees[0].svg())
print("wrote", picture)

# The three example sentences as a corpus: one row of counters per sentence.
corpus = "\n".join((examples / n).read_text() for n in ["dog.txt", "ambiguous.txt", "partial.txt"])
rows = [(p.sentence, p.complete, p.statistics) for p in grammar.parse_corpus(io.StringIO(corpus))]
names = ["input_tokens", "output_trees", "tokens_created", "rule_matches"]
print("\n%-9s %-9s " % ("sentence", "complete") + " ".join("%15s" % n for n in names))
totals = collections.Counter()
for number, complete, counters in rows:
    totals.update({n: counters[n] for n in names})
    print("%-9d %-9s " % (number, complete) + " ".join("%15d" % counters[n] for n in names))
print("%-19s " % "total" + " ".join("%15d" % totals[n] for n in names))
