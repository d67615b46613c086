"""Ctrl-C during a long parse, and an interpreter that exits while a daemon thread parses."""

import glob
import os
import signal
import subprocess
import sys
import time

import pytest

from conftest import ROOT

# A tenth of a second, as a user sees it; the sanitizers slow everything down.
PROMPT = 0.5 if "SYNTHOR_SANITIZED" in os.environ else 0.1


@pytest.fixture(scope="module")
def long_sentence(tmp_path_factory):
    """The attachment grammar and a sentence of 12 phrases: seconds of work, without end here."""
    folder = tmp_path_factory.mktemp("long")
    subprocess.run([sys.executable, str(ROOT / "bench" / "gen_attachment.py"), "12", "--out",
                    str(folder)], check=True, capture_output=True)
    return folder / "attachment.grammar", folder / "attachment-12.txt"


INTERRUPTED = """
import sys, time, synthor
grammar = synthor.Grammar.from_file(sys.argv[1])
text = open(sys.argv[2]).read()
print("ready", flush=True)
try:
    if sys.argv[3] == "parse":
        grammar.parse(text)
    elif sys.argv[3] == "discriminants":
        grammar.discriminants(text)
    else:
        for parse in grammar.parse_corpus([text, text], jobs=2):
            pass
    print("finished")
except KeyboardInterrupt:
    print("interrupted", time.monotonic(), flush=True)
"""


def interrupted_after(grammar, sentence, how):
    """Seconds from a SIGINT a quarter of a second into the parse to its KeyboardInterrupt."""
    child = subprocess.Popen([sys.executable, "-c", INTERRUPTED, str(grammar), str(sentence), how],
                             stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
    try:
        assert child.stdout.readline() == "ready\n"
        time.sleep(0.25)  # well into the parse loop
        sent = time.monotonic()
        child.send_signal(signal.SIGINT)
        out, err = child.communicate(timeout=30)
    finally:
        child.kill()
    assert out.startswith("interrupted"), (out, err)
    return float(out.split()[1]) - sent


@pytest.fixture(scope="module")
def many_brackets(tmp_path_factory):
    """The attachment grammar and a sentence of 40 phrases: quickly parsed and counted, but
    seconds of work to find how many trees hold each of its brackets."""
    folder = tmp_path_factory.mktemp("brackets")
    subprocess.run([sys.executable, str(ROOT / "bench" / "gen_attachment.py"), "40", "--out",
                    str(folder)], check=True, capture_output=True)
    return folder / "attachment.grammar", folder / "attachment-40.txt"


@pytest.mark.parametrize("how", ["parse", "corpus", "discriminants"])
def test_ctrl_c_interrupts_a_long_parse_at_once(long_sentence, many_brackets, how):
    sentence = many_brackets if how == "discriminants" else long_sentence
    # The best of three tries: a machine busy with other work may wake the process late.
    delays = []
    for _ in range(3):
        delays.append(interrupted_after(*sentence, how))
        if delays[-1] < PROMPT:
            break
    assert min(delays) < PROMPT, delays


DAEMON = """
import sys, threading, time, synthor
grammar = synthor.Grammar.from_file(sys.argv[1])
text = open(sys.argv[2]).read()

def work():
    for parse in grammar.parse_corpus([text] * 4, jobs=2):
        pass

def read():  # corpus text fed in pieces, split on a thread of the module's own
    with open(sys.argv[2] + ".corpus", "rb") as corpus:
        for parse in grammar.parse_corpus(corpus, jobs=2):
            pass

threading.Thread(target=work, daemon=True).start()
threading.Thread(target=read, daemon=True).start()
single = threading.Thread(target=lambda: grammar.parse(text), daemon=True)
single.start()
time.sleep(0.3)
"""


def interpreters():
    """Debian's python3, and a python3 built from source of the same version, when there is one."""
    found = [sys.executable]
    version = "%d.%d" % sys.version_info[:2]
    for path in sorted(glob.glob(os.path.expanduser("~/.pyenv/versions/%s*/bin/python3" % version))
                       + glob.glob("/usr/local/bin/python%s" % version)):
        if os.path.realpath(path) != os.path.realpath(sys.executable):
            found.append(path)
    return found


@pytest.mark.parametrize("python", interpreters())
def test_exit_with_a_daemon_thread_parsing_is_quiet(long_sentence, python):
    grammar, sentence = long_sentence
    # Pieces of 64 KiB, each with a long sentence among short ones.
    text = sentence.read_text()
    short = text.split("\n", 1)[0] + "\n"
    corpus = sentence.parent / (sentence.name + ".corpus")
    corpus.write_text(("\n".join([short] * 2000 + [text]) + "\n") * 3)
    environment = dict(os.environ)
    for _ in range(3):
        done = subprocess.run([python, "-c", DAEMON, str(grammar), str(sentence)],
                              capture_output=True, text=True, timeout=60, env=environment)
        assert (done.returncode, done.stderr) == (0, "")

