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


def sentence_texts(corpus, count):
    import synthor

    with open(corpus, encoding="utf-8") as file:
        return [sentence.text for _, sentence in zip(range(count), synthor.read_corpus(file))]


@pytest.fixture(scope="module")
def corpus_grammar(generated_corpus):
    import synthor

    return synthor.Grammar.from_file(generated_corpus[0])


def test_the_bag_recipe_on_processes(corpus_grammar, generated_corpus):
    dask_bag = pytest.importorskip("dask.bag")
    texts = sentence_texts(generated_corpus[1], 40)
    parses = dask_bag.from_sequence(texts, npartitions=4).map(corpus_grammar.parse).compute(
        scheduler="processes", num_workers=2)
    assert [p.text() for p in parses] == [corpus_grammar.parse(t).text() for t in texts]


def test_the_bag_recipe_on_a_local_cluster(corpus_grammar, generated_corpus):
    dask_bag = pytest.importorskip("dask.bag")
    pytest.importorskip("distributed")
    from dask.distributed import Client, LocalCluster

    texts = sentence_texts(generated_corpus[1], 40)
    cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                           dashboard_address=None)
    with cluster, Client(cluster) as client:
        bag = dask_bag.from_sequence(texts, npartitions=4).map(corpus_grammar.parse)
        future = client.compute(bag)
        parses = future.result(timeout=120)
        roots = bag.map(lambda p: [t.label for t in p]).compute(scheduler=client)
    assert [p.text("json") for p in parses] == [corpus_grammar.parse(t).text("json") for t in texts]
    assert roots == [[t.label for t in p] for p in parses]
