"""Fixtures of the module's tests: the program to compare with, the example grammar and texts.

Run by CTest (python.module), which points PYTHONPATH at the built package and SYNTHOR_PROGRAM
at the built program; by hand:

    PYTHONPATH=build/python SYNTHOR_PROGRAM=build/synthor /usr/bin/python3 -m pytest tests/python
"""

import os
import pathlib
import subprocess
import sys

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


@pytest.fixture(scope="session")
def program():
    path = os.environ.get("SYNTHOR_PROGRAM", str(ROOT / "build" / "synthor"))
    if not os.access(path, os.X_OK):
        pytest.fail("no program at %s: set SYNTHOR_PROGRAM" % path)
    return path


@pytest.fixture(scope="session")
def run(program):
    """Runs the program with `args` on `stdin`; returns its standard output (bytes)."""

    def run_program(*args, stdin=b"", status=(0,)):
        done = subprocess.run([program, *args], input=stdin, capture_output=True, timeout=300)
        assert done.returncode in status, done.stderr.decode(errors="replace")
        return done.stdout

    return run_program


@pytest.fixture(scope="session")
def grammar_path():
    return EXAMPLES / "english.grammar"


@pytest.fixture(scope="session")
def grammar(grammar_path):
    import synthor

    return synthor.Grammar.from_file(grammar_path)


def example(name):
    return (EXAMPLES / name).read_text(encoding="utf-8")


@pytest.fixture(scope="session")
def generated_corpus(tmp_path_factory):
    """A generated corpus of 400 sentences and its grammar (bench/gen_corpus.py)."""
    folder = tmp_path_factory.mktemp("corpus")
    generator = ROOT / "bench" / "gen_corpus.py"
    corpus = folder / "corpus.txt"
    with open(corpus, "wb") as out:
        subprocess.run([sys.executable, str(generator), "--sentences", "400", "--seed", "7"],
                       stdout=out, check=True)
    grammar_file = folder / "corpus.grammar"
    with open(grammar_file, "wb") as out:
        subprocess.run([sys.executable, str(generator), "--grammar"], stdout=out, check=True)
    return grammar_file, corpus
