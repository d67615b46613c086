#!/usr/bin/env python3
"""Writes the prepositional-phrase attachment workload: a six-rule grammar and the sentence
"the man saw the dog" followed by K prepositional phrases.

    bench/gen_attachment.py K [--out DIR]

Writes DIR/attachment.grammar and DIR/attachment-K.txt (DIR defaults to the current folder) and
prints their paths, grammar first.

The grammar is

    np = DET N ;  np = np pp ;  pp = PRP np ;  vp = V np ;  vp = vp pp ;  cl = np vp ;

over word classes only; the function tags of the words play no part.  Every phrase after the
object may attach to the verb phrase or to any noun phrase before it, so the sentence has
Catalan(K + 1) complete trees: 1, 2, 5, 14, 42, ... for K = 0, 1, 2, 3, 4.  The work grows
accordingly; K = 12 takes a minute and gigabytes with the engine of commit 645291c.
"""

import argparse
import os
import sys

GRAMMAR = """\
# Prepositional-phrase attachment: every phrase after the object can attach to
# the verb phrase or to any noun phrase before it.  Only the forms (word
# classes) are tested; the labels have no function.
:np = :DET :N ;
:np = :np :pp ;
:pp = :PRP :np ;
:vp = :V :np ;
:vp = :vp :pp ;
:cl = :np :vp ;
"""

# The phrases are taken in turn; each (preposition, noun) pair is a distinct phrase, so the
# sentence reads naturally for small K and stays varied for large K.
PREPOSITIONS = ["with", "in", "near", "on", "behind", "under", "beside"]
NOUNS = ["telescope", "park", "river", "hill", "house", "tree", "bridge", "garden", "road",
         "wall", "lake", "field", "gate"]


def word(form, base, tag, function):
    return f'{form} "{base}" {tag} @{function}\n'


def sentence(k):
    """The analysed sentence with k prepositional phrases, one word a line, ending in $."""
    lines = [
        word("the", "the", "DET", ">N"),
        word("man", "man", "N", "NH"),
        word("saw", "see", "V", "FMV"),
        word("the", "the", "DET", ">N"),
        word("dog", "dog", "N", "NH"),
    ]
    for i in range(k):
        prep = PREPOSITIONS[i % len(PREPOSITIONS)]
        noun = NOUNS[i % len(NOUNS)]
        lines += [
            word(prep, prep, "PRP", "PREP"),
            word("the", "the", "DET", ">N"),
            word(noun, noun, "N", "NH"),
        ]
    lines.append("$.\n")
    return "".join(lines)


def main(argv):
    parser = argparse.ArgumentParser(
        description="Write the attachment grammar and a sentence with K prepositional phrases.")
    parser.add_argument("k", type=int, metavar="K", help="number of prepositional phrases (>= 0)")
    parser.add_argument("--out", default=".", metavar="DIR",
                        help="folder to write into (default: the current folder)")
    args = parser.parse_args(argv)
    if args.k < 0:
        parser.error("K must be 0 or more")

    os.makedirs(args.out, exist_ok=True)
    grammar_path = os.path.join(args.out, "attachment.grammar")
    sentence_path = os.path.join(args.out, f"attachment-{args.k}.txt")
    with open(grammar_path, "w", encoding="utf-8") as f:
        f.write(GRAMMAR)
    with open(sentence_path, "w", encoding="utf-8") as f:
        f.write(sentence(args.k))
    print(grammar_path)
    print(sentence_path)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
