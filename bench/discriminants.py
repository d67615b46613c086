#!/usr/bin/python3
"""The discriminants of the attachment workload from Python: Grammar.discriminants (over the
packed states) beside grammar.parse(...).discriminants() (over the built trees).

    bench/discriminants.py [BUILD]

BUILD is the build folder (default: build/ at the top of the repository), whose Python package
`python/synthor` is imported. For K = 8, 10, 12, 16 and 40 phrases (bench/gen_attachment.py),
no decisions, one run each, it prints the trees, the discriminants and the wall time of each
way; the built trees are tried for K = 8 and 10 only (K = 12 needs gigabytes). Where both run
they must give the same list: status 3 when they do not.
"""

import os
import pathlib
import runpy
import sys
import time
import types

HERE = pathlib.Path(__file__).resolve().parent
BUILT_UP_TO = 10
PHRASES = [8, 10, 12, 16, 40]


def load_generator():
    return types.SimpleNamespace(**runpy.run_path(str(HERE / "gen_attachment.py")))


def timed(work):
    start = time.perf_counter()
    result = work()
    return result, time.perf_counter() - start


def main(argv):
    build = pathlib.Path(argv[0] if argv else HERE.parent / "build").resolve()
    sys.path.insert(0, os.fspath(build / "python"))
    import synthor

    generator = load_generator()
    grammar = synthor.Grammar(generator.GRAMMAR)
    print("| K | trees | discriminants | built trees | packed |")
    print("|---|---|---|---|---|")
    status = 0
    for k in PHRASES:
        text = generator.sentence(k)
        packed, packed_seconds = timed(lambda: grammar.discriminants(text))
        built_cell = ""
        if k <= BUILT_UP_TO:
            built, built_seconds = timed(lambda: grammar.parse(text).discriminants())
            built_cell = "%.3f s" % built_seconds
            if built != packed:
                print("K = %d: the packed discriminants differ from the built trees'" % k,
                      file=sys.stderr)
                status = 3
        print("| %d | {:,} | %d | %s | %.3f s |".format(grammar.count(text))
              % (k, len(packed), built_cell, packed_seconds), flush=True)
    return status


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
