"""Cohort streams read as VISL CG-3 reads them: vislcg3 is the reference.

    SYNTHOR=build/synthor python3 -m pytest tests/scripts/cohort_cg3_reference_test.py

Each stream of the table, in a shape that analysers and cg-conv write, goes through vislcg3
with a grammar that changes nothing (--split-mappings, so that it writes a reading a mapping
tag as it holds them) and through synthor --input=cohort --format=json. The cohorts and
readings vislcg3 writes back must be the words and readings synthor reports: the same word
forms and static tags, and for each reading its base form and the same tags, with nothing
malformed. A punctuation cohort is one mark for synthor; only its word form is compared.
Skipped when vislcg3 is not installed.
"""

import json
import os
import shutil
import subprocess
import tempfile

import pytest

GRAMMAR = "X:x = SUBJ:N ;\n"
CG3_GRAMMAR = 'DELIMITERS = "<$$$>" ;\n'

# (name, stream)
STREAMS = [
    ("cohorts, ambiguous cohorts, removed readings",
     '"<The>"\n\t"the" det def @>N\n"<saw>"\n\t"see" v past @fmv\n\t"saw" n sg @obj\n'
     ';\t"saw" v pres @fmv REMOVE:12\n'),
    ("cg-conv's text lines inside cohorts",
     '"<Et>"\n\t"en" det nt sg @det\n *\n `\n +\n \\<\n"<svar>"\n\t"svar" n nt sg ind @obj\n'
     '\t"abc\n'),
    ("text between a cohort's readings",
     '"<w>"\n\t"x" n @a\nplain text\n\t"y" v @b\n"<z>"\n\t"z" n @c\n'),
    ("several mapping tags in a reading",
     '"<bufferen>"\n\t"buffer" n m sg def @obj @subj\n\t"buffer" v @pred @fmv\n'),
    ("no mapping tags: morphology and disambiguation alone",
     '"<Hunden>"\n\t"hund" n sg def\n"<gør>"\n\t"gø" vblex pres\n\t"gøre" vblex pres\n'),
    ("apertium's unknown words and tagless readings",
     '"<Acquire>"\n\t"*Acquire"\n"<it>"\n\t"it" prn subj\n'),
    ("static cohort tags",
     '"<a>" <x> <yy>\n\t"a" det @x\n"<b>" "<ref>"\n\t"b" n\n'),
    ("currency signs",
     '"<It>"\n\t"it" prn\n"<costs>"\n\t"cost" vblex\n"<$>"\n\t"$" mon\n"<5>"\n\t"5" num\n'
     '"<$5>"\n\t"$5" num\n"<.>"\n\t"." sent PU\n'),
    ("a traced stream with dependency and relation tags",
     '"<Et>"\n\t"en" det nt sg @det SELECT:40:s MAP:4141:n #1->2 ID:1 R:ant:2\n'
     ';\t"en" pron @subj REMOVE:77\n"<svar>"\n\t"svar" n nt sg @obj ADD:12:name #2->0\n'),
    ("sub-readings",
     '"<can\'t>"\n\t"not" adv @advl\n\t\t"can" v pres\n\t\t\t"x" y\n\t"cant" n @obj\n'),
    ("double quotes in base forms and word forms",
     '"<">"\n\t""" PU\n"<say>"\n\t"say "hi"" v @fmv\n'),
    ("Windows line ends",
     '"<dog>"\r\n\t"dog" n sg @subj\r\n"<barks>"\r\n\t"bark" v @fmv\r\n'),
]


def vislcg3():
    return shutil.which("vislcg3")


def cg3_cohorts(stream):
    """The cohorts vislcg3 writes back: (word form, static tags, readings), each reading its
    base form and its tags, sub-readings' quoted base forms and tags among them."""
    with tempfile.TemporaryDirectory() as work:
        grammar = os.path.join(work, "grammar.cg3")
        with open(grammar, "w", encoding="utf-8") as out:
            out.write(CG3_GRAMMAR)
        result = subprocess.run([vislcg3(), "--quiet", "--split-mappings", "-g", grammar],
                                input=stream.encode(), capture_output=True, timeout=60,
                                check=True)
    cohorts = []
    for line in result.stdout.decode().splitlines():
        line = line.rstrip("\r")
        if line.startswith('"<'):
            close = line.index('>"', 2)
            while close + 2 < len(line) and line[close + 2] not in " \t":
                close = line.index('>"', close + 1)
            cohorts.append((line[2:close], line[close + 2:].split(), []))
        elif line[:1] in ("\t", " ") and line.strip().startswith('"') and cohorts:
            text = line.strip()
            depth = len(line) - len(line.lstrip("\t"))
            base_end = 1
            while base_end < len(text) and not (
                    text[base_end] == '"' and (base_end + 1 == len(text) or
                                               text[base_end + 1] == " ")):
                base_end += 1
            if base_end == len(text):
                continue  # text, as vislcg3 warns
            base, tags = text[1:base_end], text[base_end + 1:].split()
            readings = cohorts[-1][2]
            if depth > 1:
                readings[-1][1].extend([f'"{base}"'] + tags)
            else:
                readings.append((base, tags))
    return cohorts


def synthor_words(stream):
    program = os.environ["SYNTHOR"]
    with tempfile.TemporaryDirectory() as work:
        grammar = os.path.join(work, "grammar")
        with open(grammar, "w", encoding="utf-8") as out:
            out.write(GRAMMAR)
        result = subprocess.run([program, "--input=cohort", "--format=json", grammar],
                                input=stream.encode(), capture_output=True, timeout=60)
    assert result.returncode == 0, result.stderr.decode()
    assert result.stderr == b""
    document = json.loads(result.stdout)
    assert document["malformed"] == []
    return document["words"]


def reading_of(reading):
    """A reading of synthor's JSON as CG-3 writes it: base form and its tags, unordered."""
    tags = list(reading["tags"])
    if reading["form"]:
        tags.append(reading["form"])
    if reading["function"]:
        tags.append("@" + reading["function"])
    return reading["baseForm"], sorted(tags)


@pytest.mark.skipif(vislcg3() is None, reason="vislcg3 (Debian cg3) is not installed")
@pytest.mark.parametrize("name,stream", STREAMS, ids=[s[0] for s in STREAMS])
def test_synthor_reads_what_vislcg3_reads(name, stream):
    cohorts = cg3_cohorts(stream)
    words = synthor_words(stream)
    assert [w.get("wordForm") or w["readings"][0]["wordForm"] for w in words] == \
        [c[0] if w["function"] != "punc" else "$" + c[0] for c, w in zip(cohorts, words)]
    for (form, static, readings), word in zip(cohorts, words):
        if word["function"] == "punc":
            continue
        ours = word.get("readings", [word])
        assert [reading_of(r) for r in ours] == \
            [(base, sorted(tags)) for base, tags in readings], form
        assert all(r.get("cohortTags", []) == static for r in ours), form
