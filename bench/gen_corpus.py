#!/usr/bin/env python3
"""Writes a synthetic corpus of analysed sentences for the corpus benchmark.

    bench/gen_corpus.py --sentences N [--seed S] [--one-input]
    bench/gen_corpus.py --grammar

Each sentence is a subject noun phrase, a finite verb, an optional object noun phrase and up to
two prepositional phrases, then a full stop: about 8 tokens on average.  Noun phrases have an
optional determiner, an optional adjective ("old", or "very old") and sometimes a prepositional
phrase after the noun.  The function tags settle every attachment: a phrase tagged @N< belongs to
the noun right before it, one tagged @ADVL to the clause.  With the grammar that --grammar prints
(bench/corpus.grammar is that output) every sentence has exactly one complete tree.

Sentences are separated by one empty line; with --one-input they follow each other with no
empty line, the form in which the whole corpus is one long input for a run without --corpus.
The output depends only on N and S.
"""

import argparse
import random
import sys

GRAMMAR = """\
# Grammar of the synthetic benchmark corpus (bench/gen_corpus.py --grammar).
# The function tags of the corpus settle every attachment, so each sentence
# has exactly one complete tree.

# "very old": the phrase takes the adjective's function (>N).
X:ap =+ >A:ADV X[->H]:ADJ ;

# A noun phrase: determiner, adjectives, the head noun, and at most one
# phrase tagged @N< after it; the phrase takes the noun's function.
X:np =+ >N:DET? >N:{ADJ,ap}* X[->H]:N N<:pp? ;

# A prepositional phrase takes the preposition's function (ADVL or N<).
X:pp =! X[->H]:PRP P<:{np,N} ;

# A clause: subject, finite verb, optional object, adverbial phrases.
Y:fcl = SUBJ:{np,N} FMV[->P]:V_Y OBJ:{np,N}? ADVL:pp* ;
"""

DETERMINERS = ["the", "a", "this", "every", "some", "that"]
ADJECTIVES = ["old", "young", "small", "big", "red", "quiet", "happy", "tall", "dark", "new"]
NOUNS = ["dog", "cat", "man", "woman", "farmer", "child", "bird", "teacher", "river", "park",
         "house", "garden", "book", "table", "window", "road", "hill", "market", "village",
         "letter", "boat", "tree", "friend", "doctor"]
# (word form, base form)
VERBS = [("saw", "see"), ("found", "find"), ("liked", "like"), ("watched", "watch"),
         ("followed", "follow"), ("painted", "paint"), ("visited", "visit"),
         ("carried", "carry"), ("heard", "hear"), ("met", "meet")]
PREPOSITIONS = ["in", "near", "with", "on", "behind", "under", "beside", "across"]


def word(form, base, tag, function, extra=""):
    return f'{form} "{base}" {tag} @{function}{extra}\n'


class Writer:
    """Draws sentences from one seeded generator."""

    def __init__(self, seed):
        self.rng = random.Random(seed)

    def noun_phrase(self, function, depth=0):
        """Words of a noun phrase whose head noun has the given function.  Returns the lines."""
        rng = self.rng
        lines = []
        if rng.random() < 0.75:
            lines.append(word(*[rng.choice(DETERMINERS)] * 2, "DET", ">N"))
        if rng.random() < 0.3:
            if rng.random() < 0.3:
                lines.append(word("very", "very", "ADV", ">A"))
            lines.append(word(*[rng.choice(ADJECTIVES)] * 2, "ADJ", ">N"))
        lines.append(word(*[rng.choice(NOUNS)] * 2, "N", function))
        # Modifying phrases nest only once, which keeps sentences short.
        if depth == 0 and rng.random() < 0.1:
            lines += self.prepositional_phrase("N<", depth + 1)
        return lines

    def prepositional_phrase(self, function, depth=0):
        prep = self.rng.choice(PREPOSITIONS)
        return [word(prep, prep, "PRP", function)] + self.noun_phrase("P<", depth)

    def sentence(self):
        rng = self.rng
        lines = self.noun_phrase("SUBJ")
        form, base = rng.choice(VERBS)
        lines.append(word(form, base, "V", "FMV", " @#FS-STA"))
        # Whether a noun stands right before the next phrase: only then may it be tagged @N<.
        after_noun = False
        if rng.random() < 0.6:
            lines += self.noun_phrase("OBJ")
            after_noun = True
        phrases = rng.choices([0, 1, 2], weights=[40, 45, 15])[0]
        for _ in range(phrases):
            function = "N<" if after_noun and rng.random() < 0.4 else "ADVL"
            lines += self.prepositional_phrase(function)
            after_noun = True
        lines.append("$.\n")
        return lines


def main(argv):
    parser = argparse.ArgumentParser(description="Write a synthetic analysed corpus.")
    parser.add_argument("--sentences", type=int, metavar="N", help="number of sentences")
    parser.add_argument("--seed", type=int, default=1, metavar="S", help="random seed (default 1)")
    parser.add_argument("--one-input", action="store_true",
                        help="no empty lines between sentences: one long input")
    parser.add_argument("--grammar", action="store_true",
                        help="print the corpus grammar instead of a corpus")
    args = parser.parse_args(argv)

    out = sys.stdout
    if args.grammar:
        out.write(GRAMMAR)
        return 0
    if args.sentences is None or args.sentences < 0:
        parser.error("--sentences N (N >= 0) is required")

    writer = Writer(args.seed)
    separator = "" if args.one_input else "\n"
    for i in range(args.sentences):
        if i > 0:
            out.write(separator)
        out.write("".join(writer.sentence()))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
