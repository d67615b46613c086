"""Gold trees over HTTP: discriminants, recording a tree as gold, and parse results marked by
whether the gold tree is still found."""
import pytest

from conftest import example, start_workbench

GRAMMAR = example("english.grammar")
AMBIGUOUS = {"text": example("ambiguous.txt"), "id": "amb", "number": 1}
DOG = {"text": example("dog.txt"), "id": "dog", "number": 2}
ADVL = "4,5,6/ADVL:pp"  # "with the telescope" as how Mary saw the man
# Without adverbials in the clause, "with the telescope" can only go with "the man".
NO_ADVERBIALS = GRAMMAR.replace("ADVL:{ADV,pp}* ;", ";")
# A second clause rule that also takes the adverbial: the ADVL decision no longer picks one tree.
SECOND_CLAUSE = GRAMMAR + "Y:fcl2 = SUBJ:{np,N,PERS} FMV[->P]:V_Y OBJ:np ADVL:pp ;\n"


@pytest.fixture
def gold_bench(tmp_path):
    server = start_workbench(tmp_path, "--gold=" + str(tmp_path / "gold.export"))
    server.gold_file = tmp_path / "gold.export"
    yield server
    if server.process.poll() is None:
        server.stop()


def discriminants(bench, decisions=(), grammar=GRAMMAR, sentence=AMBIGUOUS):
    status, answer = bench.post("/api/discriminants", {
        "grammar": grammar, "sentence": sentence, "decisions": list(decisions)})
    assert status == 200, answer
    return answer


def record(bench, sentence=AMBIGUOUS, **choice):
    return bench.post("/api/gold", {"grammar": GRAMMAR, "sentence": sentence,
                                    "id": sentence["id"], **choice})


def marks(bench, grammar, *sentences):
    status, answer = bench.post("/api/parse", {"grammar": grammar, "sentences": list(sentences),
                                               "pictures": False})
    assert status == 200, answer
    return [r["gold"] for r in answer["results"]], answer["gold"]


def test_decisions_narrow_the_trees_to_one(gold_bench):
    start = discriminants(gold_bench)
    assert start["completeTrees"] == 2 and start["trees"] == [0, 1]
    found = {d["id"]: d for d in start["discriminants"]}
    assert found[ADVL]["trees"] == 1
    assert (found[ADVL]["label"], found[ADVL]["start"], found[ADVL]["end"]) == ("ADVL:pp", 4, 7)
    kept = discriminants(gold_bench, [{"discriminant": ADVL, "keep": True}])
    rejected = discriminants(gold_bench, [{"discriminant": ADVL, "keep": False}])
    assert kept["discriminants"] == [] and rejected["discriminants"] == []
    assert len(kept["trees"]) == 1 and len(rejected["trees"]) == 1
    assert kept["trees"] != rejected["trees"]
    # A decision about a bracket no tree has leaves none.
    assert discriminants(gold_bench, [{"discriminant": "0/X:y", "keep": True}])["trees"] == []


def test_the_gold_loop_found_lost_and_changed(gold_bench):
    assert marks(gold_bench, GRAMMAR, AMBIGUOUS, DOG)[0] == [None, None]
    status, saved = record(gold_bench, decisions=[{"discriminant": ADVL, "keep": True}])
    assert status == 200 and saved["id"] == "amb" and saved["backup"] == ""
    status, saved = record(gold_bench, DOG, tree=0)
    assert status == 200
    text = gold_bench.gold_file.read_text()
    assert "sent_id = amb" in text and "sent_id = dog" in text and "decision + ADVL:pp" in text

    found, summary = marks(gold_bench, GRAMMAR, AMBIGUOUS, DOG)
    assert found == ["found", "found"]
    assert summary["valid"] == 2 and summary["goldFound"] == 2 and summary["errors"] == 0
    # The first tree is the other reading: its brackets are not all the gold's.
    assert summary["best"]["exact"] == 2 and summary["first"]["exact"] == 1

    assert marks(gold_bench, NO_ADVERBIALS, AMBIGUOUS, DOG)[0] == ["lost", "found"]
    assert marks(gold_bench, SECOND_CLAUSE, AMBIGUOUS, DOG)[0] == ["changed", "found"]


def test_a_lost_gold_tree_comes_with_its_brackets_against_the_closest_tree(gold_bench):
    record(gold_bench, decisions=[{"discriminant": ADVL, "keep": True}])
    status, answer = gold_bench.post("/api/parse", {"grammar": NO_ADVERBIALS,
                                                    "sentences": [AMBIGUOUS]})
    result = answer["results"][0]
    assert status == 200 and result["gold"] == "lost" and "goldTree" not in result
    diff = result["goldDiff"]
    assert [(b["label"], b["start"], b["end"]) for b in diff["missing"]] == [
        ("OBJ:np", 2, 4), ("ADVL:pp", 4, 7)]
    assert [(b["label"], b["start"], b["end"]) for b in diff["extra"]] == [
        ("OBJ:np", 2, 7), ("N<:pp", 4, 7)]
    # Statuses alone carry no diff.
    _, answer = gold_bench.post("/api/parse", {"grammar": NO_ADVERBIALS,
                                               "sentences": [AMBIGUOUS], "pictures": False})
    assert "goldDiff" not in answer["results"][0]


def test_the_gold_tree_of_a_sentence_is_read_back(gold_bench):
    status, answer = gold_bench.post("/api/gold", {"id": "amb"})
    assert status == 200 and answer["gold"] is None
    record(gold_bench, decisions=[{"discriminant": ADVL, "keep": True}])
    status, answer = gold_bench.post("/api/gold", {"id": "amb"})
    assert status == 200 and answer["version"] == gold_bench.request(
        "GET", "/api/session")[1]["goldVersion"]
    gold = answer["gold"]
    assert ("ADVL:pp", [4, 5, 6]) in [(b["label"], b["positions"]) for b in gold["brackets"]]
    assert [(d["discriminant"], d["keep"]) for d in gold["decisions"]] == [(ADVL, True)]


def test_recording_is_safe_against_other_writers_and_keeps_a_backup(gold_bench):
    gold_bench.gold_file.write_text("")
    version = gold_bench.request("GET", "/api/session")[1]["goldVersion"]
    assert record(gold_bench, DOG, tree=0, base=version)[0] == 200
    # Another program changes the file: a record based on the old version is refused.
    before = gold_bench.gold_file.read_text()
    gold_bench.gold_file.write_text(before + "%% a note\n")
    status, answer = record(gold_bench, DOG, tree=0, base=version)
    assert status == 409 and answer["version"] != version
    status, answer = record(gold_bench, DOG, tree=0, base=answer["version"])
    assert status == 200 and answer["backup"].endswith("gold.export.~1~")
    assert (gold_bench.folder / "gold.export.~1~").read_text() == before + "%% a note\n"
    assert "%% a note" in gold_bench.gold_file.read_text()
    assert list(gold_bench.folder.glob("gold.export.tmp*")) == []


@pytest.mark.parametrize("body, status, words", [
    ({"grammar": GRAMMAR, "sentence": AMBIGUOUS}, 400, "sent_id"),
    ({"grammar": GRAMMAR, "sentence": AMBIGUOUS, "id": "a\nb"}, 400, "one line"),
    ({"grammar": GRAMMAR, "sentence": AMBIGUOUS, "id": "amb"}, 422, "leave 2"),
    ({"grammar": GRAMMAR, "sentence": AMBIGUOUS, "id": "amb", "tree": 2}, 422, "no tree 2"),
    ({"grammar": GRAMMAR, "sentence": AMBIGUOUS, "id": "amb", "tree": -1}, 400, "tree"),
    ({"grammar": GRAMMAR, "sentence": AMBIGUOUS, "id": "amb",
      "decisions": [{"discriminant": "x", "keep": True}]}, 400, "no discriminant"),
    ({"grammar": GRAMMAR, "sentence": AMBIGUOUS, "id": "amb",
      "decisions": [{"discriminant": ADVL}]}, 400, "keep"),
    ({"grammar": "S = ( ;", "sentence": AMBIGUOUS, "id": "amb", "tree": 0}, 422, "errors"),
    ({"grammar": GRAMMAR, "sentence": {"id": "amb"}, "id": "amb", "tree": 0}, 400, "text"),
])
def test_bad_gold_requests_are_refused_and_write_nothing(gold_bench, body, status, words):
    got, answer = gold_bench.post("/api/gold", body)
    assert (got, words in answer["error"]) == (status, True)
    assert not gold_bench.gold_file.exists()


def test_without_a_gold_file_gold_calls_are_refused_and_results_unmarked(workbench):
    status, answer = workbench.post("/api/gold", {"id": "amb"})
    assert status == 409 and "--gold" in answer["error"]
    status, answer = workbench.post("/api/parse", {"grammar": GRAMMAR, "sentences": [AMBIGUOUS]})
    assert status == 200 and "gold" not in answer and "gold" not in answer["results"][0]
    assert "goldFile" not in workbench.request("GET", "/api/session")[1]


def test_a_gold_file_that_cannot_be_read_is_reported_not_fatal(gold_bench):
    gold_bench.gold_file.write_text("this is no treebank\n")
    _, session, _ = gold_bench.request("GET", "/api/session")
    assert "gold.export" in session["goldError"]
    status, answer = gold_bench.post("/api/parse", {"grammar": GRAMMAR, "sentences": [DOG]})
    assert status == 200 and answer["results"][0]["gold"] is None and answer["goldError"]
