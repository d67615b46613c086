"""Starts synthor-workbench on a free loopback port for the tests, and stops it with Ctrl-C."""
import http.client
import json
import os
import pathlib
import shutil
import signal
import subprocess

import pytest

ROOT = pathlib.Path(__file__).resolve().parents[2]
EXAMPLES = ROOT / "examples"


def workbench_program():
    program = os.environ.get("SYNTHOR_WORKBENCH", str(ROOT / "build" / "synthor-workbench"))
    if not os.access(program, os.X_OK):
        pytest.skip(f"{program} is not built")
    return program


class Workbench:
    """A running server: its address, its files, and a JSON client."""

    def __init__(self, process, url, folder):
        self.process = process
        self.url = url
        self.host, port = url.split("//")[1].rstrip("/").rsplit(":", 1)
        self.port = int(port)
        self.folder = folder
        self.grammar_file = folder / "test.grammar"

    def request(self, method, path, body=None, headers=None, raw=None):
        """Sends a request; answers (status, decoded JSON body, response headers)."""
        connection = http.client.HTTPConnection(self.host, self.port, timeout=30)
        payload = raw if raw is not None else (None if body is None else json.dumps(body))
        if isinstance(payload, str):
            payload = payload.encode()  # sent with the headers, in one packet
        connection.request(method, path, body=payload, headers=headers or {})
        response = connection.getresponse()
        data = response.read()
        connection.close()
        kind = response.getheader("Content-Type", "")
        document = json.loads(data) if kind.startswith("application/json") else data
        return response.status, document, response

    def post(self, path, body, headers=None):
        status, document, _ = self.request("POST", path, body, headers)
        return status, document

    def stop(self):
        self.process.send_signal(signal.SIGINT)
        out, err = self.process.communicate(timeout=20)
        return self.process.returncode, out, err


def start_workbench(folder, *options, corpus=True, corpus_text=None):
    """`corpus_text`, when given, is the corpus file's text instead of the usual two sentences."""
    grammar = folder / "test.grammar"
    shutil.copy(EXAMPLES / "english.grammar", grammar)
    files = [str(grammar)]
    if corpus:
        text = "\n".join((EXAMPLES / name).read_text() for name in ("dog.txt", "partial.txt"))
        text = "# sent_id = dog\n" + text if corpus_text is None else corpus_text
        (folder / "corpus.txt").write_text(text)
        files.append(str(folder / "corpus.txt"))
    process = subprocess.Popen([workbench_program(), *options, *files], stdout=subprocess.PIPE,
                               stderr=subprocess.PIPE, text=True)
    line = process.stdout.readline()
    if "http://" not in line:
        process.kill()
        raise AssertionError("no address printed: " + line + process.stderr.read())
    url = line.split("open ")[1].split(" ")[0]
    return Workbench(process, url, folder)


@pytest.fixture
def workbench(tmp_path):
    server = start_workbench(tmp_path)
    yield server
    if server.process.poll() is None:
        status, out, _ = server.stop()
        assert status == 0 and "stopped" in out


def example(name):
    return (EXAMPLES / name).read_text()


def GRAMMAR_LINES_OF(text, start):
    """The line, counted from 1, of the first line of `text` that begins with `start`."""
    return next(i for i, line in enumerate(text.split("\n"), 1) if line.startswith(start))
