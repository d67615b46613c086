"""The cohort-stream reader, case by case: what each kind of line becomes.

    SYNTHOR=build/synthor python3 -m pytest tests/scripts/cohort_reader_test.py

Each case runs the program with --input=cohort --format=json on a grammar of one rule and
compares the words it read (word form, base form, function, form, second pair and kept tags;
each reading of an ambiguous word), its messages and its status.
"""

import json
import os
import subprocess
import tempfile

import pytest

GRAMMAR = "X:x = SUBJ:N ;\n"


def word(word_form, base, function, form, tags=(), function2="", form2="", cohort_tags=None):
    result = {"wordForm": word_form, "baseForm": base, "function": function, "form": form,
              "function2": function2, "form2": form2, "tags": list(tags)}
    if cohort_tags is not None:
        result["cohortTags"] = list(cohort_tags)
    return result


def punctuation(mark):
    return {"wordForm": mark, "baseForm": mark, "function": "punc", "form": "punc",
            "function2": "", "form2": ""}


def ambiguous(*readings):
    return {"readings": list(readings)}


# (name, extra options, input, words, messages, status)
CASES = [
    ("first plain tag is the form tag; the others are kept",
     [], '"<dog>"\n\t"dog" N NOM SG @SUBJ\n',
     [word("dog", "dog", "SUBJ", "N", ["NOM", "SG"])], [], 0),
    ("--form-tag=last takes the last plain tag",
     ["--form-tag=last"], '"<dog>"\n\t"dog" N NOM SG @SUBJ\n',
     [word("dog", "dog", "SUBJ", "SG", ["N", "NOM"])], [], 0),
    ("secondary tags are never the form tag",
     [], '"<dog>"\n\t"dog" <animal> N <count> @SUBJ\n',
     [word("dog", "dog", "SUBJ", "N", ["<animal>", "<count>"])], [], 0),
    ("@# sets the second pair of each reading a mapping tag makes",
     [], '"<ran>"\n\t"run" V @SUBJ @#FS-STA @FMV\n',
     [ambiguous(word("ran", "run", "SUBJ", "V", [], "STA", "FS"),
                word("ran", "run", "FMV", "V", [], "STA", "FS"))], [], 0),
    ("a reading with several mapping tags is a reading for each, in order",
     [], '"<bufferen>"\n\t"buffer" n m sg def @obj @subj\n\t"buffer" v @pred\n',
     [ambiguous(word("bufferen", "buffer", "obj", "n", ["m", "sg", "def"]),
                word("bufferen", "buffer", "subj", "n", ["m", "sg", "def"]),
                word("bufferen", "buffer", "pred", "v"))], [], 0),
    ("text lines inside a cohort are skipped and leave its readings",
     [], '"<Et>"\n\t"en" det @det\n *\n `\n +\n \\<\n "\n\t"abc\nplain text\n'
         '\t"et" det @x\n"<svar>"\n\t"svar" n @obj\n',
     [ambiguous(word("Et", "en", "det", "det"), word("Et", "et", "x", "det")),
      word("svar", "svar", "obj", "n")], [], 0),
    ("without a mapping tag or a plain tag a reading is a word with an empty field",
     [], '"<dog>"\n\t"dog" n sg\n"<barks>"\n\t"bark" <anim> @pred\n',
     [word("dog", "dog", "", "n", ["sg"]), word("barks", "bark", "pred", "", ["<anim>"])],
     [], 0),
    ("an apertium unknown word keeps its * in the base form",
     [], '"<Acquire>"\n\t"*Acquire"\n',
     [word("Acquire", "*Acquire", "", "")], [], 0),
    ("static cohort tags stay with the cohort, never the word form",
     [], '"<a>" <x> "<y>"\n\t"a" det @x\n',
     [word("a", "a", "x", "det", cohort_tags=["<x>", '"<y>"'])], [], 0),
    ("$ alone and $ before a digit or a letter are words",
     [], '"<$>"\n\t"$" mon\n"<$5>"\n\t"$5" num\n"<$US>"\n\t"$US" n\n',
     [word("$", "$", "", "mon"), word("$5", "$5", "", "num"), word("$US", "$US", "", "n")],
     [], 0),
    ("tags CG-3 writes are never the form tag",
     ["--form-tag=last"],
     '"<dog>"\n\t"dog" n sg @subj SELECT:40:s MAP:4141:n ADD:12:name #1->0 ID:1 R:x:2\n',
     [word("dog", "dog", "subj", "sg",
           ["n", "SELECT:40:s", "MAP:4141:n", "ADD:12:name", "#1->0", "ID:1", "R:x:2"])],
     [], 0),
    ("tags CG-3 writes are passed over by the first plain tag too",
     [], '"<dog>"\n\t"dog" SELECT:4 #2->1 n @subj\n',
     [word("dog", "dog", "subj", "n", ["SELECT:4", "#2->1"])], [], 0),
    ("--form-tag=LIST takes the first of the reading's tags in the list",
     ["--form-tag=n,v"], '"<dog>"\n\t"dog" sg nt n @subj\n"<x>"\n\t"x" sg @y\n',
     [word("dog", "dog", "subj", "n", ["sg", "nt"]), word("x", "x", "y", "", ["sg"])], [], 0),
    ("blanks in word forms and base forms; blanks and tabs between tags",
     [], '"<New York>"\n  "New York"  PROP\tN  @SUBJ\n',
     [word("New York", "New York", "SUBJ", "PROP", ["N"])], [], 0),
    ("a base form may hold a double quote",
     [], '"<\\">"\n\t""" N @SUBJ\n',
     [word('\\"', '"', "SUBJ", "N")], [], 0),
    ("removed readings are skipped, with their sub-readings",
     [], '"<dog>"\n;\t"dog" V PRES @FMV REMOVE:7\n;\t\t"do" V\n\t"dog" N @SUBJ\n',
     [word("dog", "dog", "SUBJ", "N")], [], 0),
    ("sub-readings are kept with the reading above them",
     [], '"<can\'t>"\n\t"not" ADV @SUBJ\n\t\t"can" V PRES\n\t\t\t"x" Y\n',
     [word("can't", "not", "SUBJ", "ADV", ['"can"', "V", "PRES", '"x"', "Y"])], [], 0),
    ("several readings make an ambiguous word",
     [], '"<saw>"\n\t"see" V PAST @FMV\n\t"saw" N SG @OBJ\n',
     [ambiguous(word("saw", "see", "FMV", "V", ["PAST"]),
                word("saw", "saw", "OBJ", "N", ["SG"]))], [], 0),
    ("text lines, markup and comments between cohorts are skipped",
     [], '<p>\nThe text.\n"<dog>"\n\t"dog" N @SUBJ\n# note\n<s id="2">\n"<cat>"\n\t"cat" N @OBJ\n',
     [word("dog", "dog", "SUBJ", "N"), word("cat", "cat", "OBJ", "N")], [], 0),
    ("carriage returns before line ends are dropped",
     [], '"<dog>"\r\n\t"dog" N @SUBJ\r\n',
     [word("dog", "dog", "SUBJ", "N")], [], 0),
    ("a punctuation tag makes punctuation, which needs no function",
     [], '"<,>"\n\t"," PU\n"<.>"\n\t"." PUNCT <sent>\n',
     [punctuation("$,"), punctuation("$.")], [], 0),
    ("a word form beginning with $ is punctuation, readings or not",
     [], '"<$.>"\n"<$,>"\n\t"," CLB\n',
     [punctuation("$."), punctuation("$,")], [], 0),
    ("--punctuation-tags replaces the punctuation tags",
     ["--punctuation-tags=CLB"], '"<,>"\n\t"," CLB\n"<.>"\n\t"." PU @X\n',
     [punctuation("$,"), word(".", ".", "X", "PU")], [], 0),
    ("an empty --punctuation-tags leaves only the $",
     ["--punctuation-tags="], '"<.>"\n\t"." PU @X\n',
     [word(".", ".", "X", "PU")], [], 0),
    # Malformed lines: each reported with its message; the cohort becomes an error token.
    ("a reading line before any cohort",
     [], '\t"dog" N @SUBJ\n\t"dog" V @FMV\n"<cat>"\n\t"cat" N @SUBJ\n',
     None, ["reading line outside a cohort"], 3),
    ("a cohort whose only lines are text has no readings",
     [], '"<dog>"\n\tdog N @SUBJ\n\t"dog N @SUBJ\n', None, ["cohort without readings"], 3),
    ("a cohort without readings",
     [], '"<dog>"\n"<cat>"\n\t"cat" N @SUBJ\n', None, ["cohort without readings"], 3),
    ("a word form without its closing >\"",
     [], '"<dog\n\t"dog" N @SUBJ\n', None, ['missing >" at end of word form'], 3),
]


def run(options, text):
    program = os.environ["SYNTHOR"]
    with tempfile.TemporaryDirectory() as work:
        grammar = os.path.join(work, "grammar")
        with open(grammar, "w", encoding="utf-8") as out:
            out.write(GRAMMAR)
        return subprocess.run([program, "--input=cohort", "--format=json", *options, grammar],
                              input=text.encode(), capture_output=True, timeout=60)


def read_word(json_word, expected):
    if "readings" in expected:
        return {"readings": [read_word(r, e) for r, e in
                             zip(json_word["readings"], expected["readings"])]}
    return {key: json_word.get(key) for key in expected}


@pytest.mark.parametrize("name,options,text,words,messages,status", CASES,
                         ids=[case[0] for case in CASES])
def test_cohort_reader(name, options, text, words, messages, status):
    result = run(options, text)
    assert result.returncode == status, result.stderr.decode()
    assert result.stderr.decode().splitlines() == messages
    if words is not None:
        document = json.loads(result.stdout)
        assert [read_word(w, e) for w, e in zip(document["words"], words)] == words
        assert len(document["words"]) == len(words)
