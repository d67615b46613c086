"""conllu_check.py against blocks that break one of UD's rules each, and the cases' outputs.

    SYNTHOR_SOURCE=. python3 -m pytest tests/scripts/conllu_check_test.py

Each faulty block must be refused with its fault named; then every CoNLL-U output that an
end-to-end case pins (tests/cases/*/stdout of a run with --format=conllu) must pass.
"""

import glob
import os
import subprocess
import sys
import tempfile

import pytest

HERE = os.path.dirname(os.path.abspath(__file__))
CHECK = os.path.join(HERE, "conllu_check.py")
SOURCE = os.environ.get("SYNTHOR_SOURCE", os.path.join(HERE, "..", ".."))

GOOD = ("# sent_id = 1\n# text = dogs bark\n"
        "1\tdogs\tdog\tNOUN\tN\tNumber=Plur\t2\tSUBJ\t_\tCG=PL\n"
        "2\tbark\tbark\tVERB\tV\tMood=Ind|Tense=Pres\t0\troot\t_\t_\n\n")


def faulty(old, new):
    assert old in GOOD
    return GOOD.replace(old, new, 1)


# (name, text, words of the expected message)
FAULTS = [
    ("nine columns", faulty("\tCG=PL\n", "\n"), "columns"),
    ("an ID out of order", faulty("2\tbark", "3\tbark"), "ID 3"),
    ("a HEAD outside the block", faulty("\t2\tSUBJ", "\t5\tSUBJ"), "HEAD 5"),
    ("two roots", faulty("\t2\tSUBJ", "\t0\troot"), "roots"),
    ("a cycle",
     "# sent_id = 2\n# text = a b c\n1\ta\ta\t_\tN\t_\t2\tdep\t_\t_\n"
     "2\tb\tb\t_\tN\t_\t1\tdep\t_\t_\n3\tc\tc\t_\tN\t_\t0\troot\t_\t_\n\n", "cycle"),
    ("an UPOS of no UD part of speech", faulty("NOUN", "NN"), "UPOS"),
    ("kept tags as FEATS", faulty("Number=Plur", "m|sg|def"), "Name=Value"),
    ("FEATS out of order", faulty("Mood=Ind|Tense=Pres", "Tense=Pres|Mood=Ind"), "sorted"),
    ("a feature name twice", faulty("Mood=Ind|Tense=Pres", "Mood=Ind|Mood=Sub"), "sorted"),
    ("an empty MISC attribute", faulty("CG=PL", "CG=PL||x"), "MISC"),
    ("a sent_id twice", GOOD + GOOD, "again"),
    ("text other than the forms", faulty("# text = dogs bark", "# text = dogs _"), "text"),
    ("an empty FORM", faulty("dogs\tdog", "\tdog"), "empty column"),
    ("a block without rows before another", "# sent_id = 0\n# text = x\n\n" + GOOD, "rows"),
]


def check(text):
    with tempfile.TemporaryDirectory() as work:
        path = os.path.join(work, "out.conllu")
        with open(path, "w", encoding="utf-8") as out:
            out.write(text)
        return subprocess.run([sys.executable, CHECK, path], capture_output=True, text=True,
                              timeout=120)


def test_a_valid_file_with_closing_comments_passes():
    result = check(GOOD + "# the end\n\n")
    assert result.returncode == 0, result.stderr


@pytest.mark.parametrize("name,text,words", FAULTS, ids=[f[0] for f in FAULTS])
def test_each_fault_is_refused(name, text, words):
    result = check(text)
    assert result.returncode == 1
    assert words in result.stderr, result.stderr


def conllu_cases():
    for args in sorted(glob.glob(os.path.join(SOURCE, "tests", "cases", "*", "args"))):
        with open(args, encoding="utf-8") as lines:
            if "--format=conllu" in lines.read().split("\n"):
                yield os.path.join(os.path.dirname(args), "stdout")


def test_every_conllu_case_output_passes():
    outputs = list(conllu_cases())
    assert outputs
    result = subprocess.run([sys.executable, CHECK, *outputs], capture_output=True, text=True,
                            timeout=300)
    assert result.returncode == 0, result.stderr
