"""The Dask recipe of examples/python: two local worker processes give --corpus's bytes."""

import importlib.util
import io
import sys

import pytest

from conftest import EXAMPLES


@pytest.fixture(scope="module")
def recipe():
    pytest.importorskip("dask.bag")
    pytest.importorskip("distributed")
    found = importlib.util.spec_from_file_location("dask_corpus", EXAMPLES / "python" / "dask_corpus.py")
    module = importlib.util.module_from_spec(found)
    sys.modules["dask_corpus"] = module  # the workers unpickle its functions by this name
    found.loader.exec_module(module)
    sys.path.insert(0, str(EXAMPLES / "python"))
    return module


def test_two_local_workers_write_what_minus_minus_corpus_writes(recipe, generated_corpus, run):
    from dask.distributed import Client, LocalCluster

    grammar_file, corpus = generated_corpus
    grammar_text = grammar_file.read_text()
    corpus_text = corpus.read_text() + "\n# after the last sentence\n"
    expected = run("--corpus", "--jobs=2", str(grammar_file), stdin=corpus_text.encode())
    cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                           dashboard_address=None)
    with cluster, Client(cluster) as client:
        assert len(client.scheduler_info()["workers"]) == 2
        written = recipe.parse_corpus_on(client, grammar_text, io.StringIO(corpus_text), batch=60)
    assert written.encode() == expected
