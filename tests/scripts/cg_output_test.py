"""--format=cg: the cohort stream with the parse on each cohort, read by vislcg3 and by synthor.

    SYNTHOR=build/synthor SYNTHOR_SOURCE=. python3 -m pytest tests/scripts/cg_output_test.py

For each input of a table (the example sentences in the line format, cohort streams with
ambiguous, split and static-tagged cohorts, a corpus):
- vislcg3 runs a grammar whose rule adds HEADV to a noun only when its parent (the "p" context,
  read from synthor's "#n->h" tags) is a verb; exactly the nouns whose CoNLL-U head is a verb
  must get it;
- synthor reads its own output back (--input=cohort) to the same first tree;
- the stream is the sentence's words: the cohorts' word forms are the CoNLL-U forms.
Skipped when vislcg3 is not installed.
"""

import os
import shutil
import subprocess
import tempfile

import pytest

SOURCE = os.environ.get("SYNTHOR_SOURCE", os.path.join(os.path.dirname(__file__), "..", ".."))
EXAMPLES = os.path.join(SOURCE, "examples")
GRAMMAR = os.path.join(EXAMPLES, "english.grammar")
CG3_GRAMMAR = ('DELIMITERS = "<$$$>" ;\nSECTION\n'
               'SUBSTITUTE (N) (N HEADV) TARGET (N) IF (p (V)) ;\n')

DOG = ('"<The>" <cap>\n\t"the" ART DEF @>N\n"<old>"\n\t"old" ADJ POS @>N\n'
       '"<dog>"\n\t"dog" N NOM SG <animal> @SUBJ\n;\t"dog" V PRES @FMV REMOVE:12\n'
       '"<chased>"\n\t"chase" V PAST @FMV @#FS-STA\n"<the>"\n\t"the" ART DEF @>N\n'
       '"<cat>"\n\t"cat" N NOM SG @OBJ @SUBJ\n"<.>"\n\t"." PU\n')


def example(name):
    with open(os.path.join(EXAMPLES, name), encoding="utf-8") as text:
        return text.read()


# (name, options, input)
INPUTS = [
    ("a line-format sentence", [], example("dog.txt")),
    ("an ambiguous word whose reading a rewriting rule took", [], example("ambiguous.txt")),
    ("a partial tree", [], example("partial.txt")),
    ("a cohort stream with static tags, removed and split readings", ["--input=cohort"], DOG),
    ("a corpus of cohort streams", ["--input=cohort", "--corpus", "--jobs=1"],
     DOG + "\n" + DOG.replace("@OBJ @SUBJ", "@OBJ")),
]


def run(args, text):
    result = subprocess.run(args, input=text.encode(), capture_output=True, timeout=60)
    assert result.returncode == 0, result.stderr.decode()
    return result.stdout.decode()


def synthor(options, text):
    return run([os.environ["SYNTHOR"], *options, GRAMMAR], text)


def conllu_rows(text):
    blocks, rows = [], []
    for line in text.splitlines():
        if not line:
            blocks.append(rows)
            rows = []
        elif not line.startswith("#"):
            rows.append(line.split("\t"))
    return blocks


def headv_expected(blocks):
    """For each word, whether it is a noun whose head word is a verb."""
    expected = []
    for rows in blocks:
        for row in rows:
            head = int(row[6])
            expected.append(row[4] == "N" and head > 0 and rows[head - 1][4] == "V")
    return expected


def cohort_readings(stream):
    """(word form, tags of its first reading) for each cohort of a CG stream."""
    cohorts = []
    for line in stream.splitlines():
        if line.startswith('"<'):
            cohorts.append([line[2:line.index('>"', 2)], None])
        elif line.startswith("\t") and cohorts and cohorts[-1][1] is None:
            cohorts[-1][1] = line.split()
    return cohorts


@pytest.mark.skipif(shutil.which("vislcg3") is None, reason="vislcg3 is not installed")
@pytest.mark.parametrize("name,options,text", INPUTS, ids=[i[0] for i in INPUTS])
def test_vislcg3_sees_the_parsers_heads(name, options, text):
    stream = synthor(options + ["--format=cg"], text)
    blocks = conllu_rows(synthor(options + ["--format=conllu"], text))
    with tempfile.TemporaryDirectory() as work:
        grammar = os.path.join(work, "heads.cg3")
        with open(grammar, "w", encoding="utf-8") as out:
            out.write(CG3_GRAMMAR)
        after = run(["vislcg3", "--quiet", "-g", grammar], stream)
    cohorts = cohort_readings(after)
    assert [form for form, _ in cohorts] == [row[1] for rows in blocks for row in rows]
    assert ["HEADV" in tags for _, tags in cohorts] == headv_expected(blocks)


@pytest.mark.parametrize("name,options,text", INPUTS, ids=[i[0] for i in INPUTS])
def test_synthor_reads_its_stream_back_to_the_same_tree(name, options, text):
    stream = synthor(options + ["--format=cg"], text)
    cohort = [o for o in options if o != "--input=cohort"] + ["--input=cohort"]
    # MISC differs: the parse's tags are kept tags of the stream read back.
    again = conllu_rows(synthor(cohort + ["--format=conllu"], stream))
    first = conllu_rows(synthor(options + ["--format=conllu"], text))
    assert [[row[:9] for row in rows] for rows in again] == \
        [[row[:9] for row in rows] for rows in first]


# Cut from apertium-tagger's English, converted by cg-conv -a, and from the Bokmål pair's
# disambiguation: its marks carry their own tags, which the stream must keep.
APERTIUM = ('"<It>"\n\t"Prpers" prn subj p3 nt sg\n"<costs>"\n\t"cost" vblex pri p3 sg\n'
            '"<$>"\n\t"$" mon\n"<5>"\n\t"5" num\n"<,>"\n\t"," cm\n"<(>"\n\t"(" lpar\n'
            '"<roughly>"\n\t"roughly" adv\n"<)>"\n\t")" rpar\n"<.>" <eos>\n\t"." sent clb\n'
            '\t"." sent SELECT:12\n')
APERTIUM_MARKS = ["--input=cohort", "--punctuation-tags=sent,cm,lpar,rpar"]


def readings_as_read(stream):
    """(cohort line, its readings without the parse's tags) for each cohort of a CG stream."""
    cohorts = []
    for line in stream.splitlines():
        if line.startswith('"<'):
            cohorts.append((line, []))
        elif line.startswith("\t") and cohorts:
            tags = [t for t in line.split() if not t.startswith("#") and
                    not (t.startswith("<") and ":" in t)]
            cohorts[-1][1].append(tags)
    return cohorts


def test_marks_keep_their_cohort_as_read():
    stream = synthor(APERTIUM_MARKS + ["--format=cg"], APERTIUM)
    assert readings_as_read(stream) == readings_as_read(APERTIUM)
    again = synthor(APERTIUM_MARKS + ["--format=cg"], stream)
    assert readings_as_read(again) == readings_as_read(APERTIUM)
