"""The workbench's JSON API over HTTP: each call, each error answer, the limits."""
import concurrent.futures
import json
import pathlib
import subprocess
import time

import pytest

from conftest import GRAMMAR_LINES_OF, example, start_workbench, workbench_program

GRAMMAR = example("english.grammar")
DOG, PARTIAL = example("dog.txt"), example("partial.txt")
AMBIGUOUS = example("ambiguous.txt")


def test_session_hands_out_the_grammar_and_the_corpus(workbench):
    status, session, response = workbench.request("GET", "/api/session")
    assert status == 200
    assert session["grammar"] == GRAMMAR
    assert session["grammarFile"].endswith("test.grammar")
    assert [s["label"] for s in session["sentences"]] == ["sent_id = dog", "sentence 2"]
    assert session["sentences"][1]["text"] == PARTIAL
    assert session["limits"]["maxSentences"] > 0
    assert response.getheader("Cache-Control") == "no-store"


@pytest.mark.parametrize("text, ok, lines", [
    (GRAMMAR, True, []),
    ("X:np = >N:ART X:N\n:N <- :PROP ;\n", False, [2]),       # missing ";" shows on the next
    ("X:np = >N:ART X:N ;\n\nX:np = ( >N:ART ;\n", False, [3]),
])
def test_compile_reports_errors_at_their_lines(workbench, text, ok, lines):
    status, answer = workbench.post("/api/compile", {"grammar": text})
    assert status == 200
    assert answer["ok"] is ok
    errors = [d for d in answer["diagnostics"] if d["severity"] == "error"]
    assert [d["line"] for d in errors] == lines
    assert all(d["message"] for d in answer["diagnostics"])


def test_compile_reports_every_error_and_warning_with_line_and_column(workbench):
    text = "X:np = >N:ART | X:N ;\nS = ;\n:N <- ;\nX:pp = P:PRP ]] ;\n"
    _, answer = workbench.post("/api/compile", {"grammar": text})
    assert answer["ok"] is False
    found = [(d["severity"], d["line"], d["column"]) for d in answer["diagnostics"]]
    assert found == [("error", 1, 15), ("error", 2, 5), ("warning", 3, 1), ("error", 4, 14)]
    assert "unexpected '|'" in answer["diagnostics"][0]["message"]
    assert "'||'" in answer["diagnostics"][0]["message"]


def test_compile_with_warnings_only_gives_a_usable_grammar(workbench):
    text = GRAMMAR + "X:np =+ >N:ART X:N ;\nX:np =+ >N:ART X:N ;\n"
    _, answer = workbench.post("/api/compile", {"grammar": text})
    assert answer["ok"] is True
    last = len(text.split("\n")) - 1
    synonym = GRAMMAR_LINES_OF(GRAMMAR, ":N <- :PROP")
    # Leaving out the tags of rule bodies that the two sentences of the corpus lack.
    answer["diagnostics"] = [d for d in answer["diagnostics"]
                             if "occurs in no reading" not in d["message"]]
    assert [(d["severity"], d["line"]) for d in answer["diagnostics"]] == \
        [("warning", synonym), ("warning", last)]
    assert "the same rule as on line" in answer["diagnostics"][1]["message"]


def test_compile_weighs_the_synonyms_against_the_corpus(workbench, tmp_path):
    # No word of the corpus (dog.txt, partial.txt) is a proper noun: the synonym adds nothing.
    _, answer = workbench.post("/api/compile", {"grammar": GRAMMAR})
    warning, *body_tags = answer["diagnostics"]
    assert (warning["line"], warning["column"]) == (GRAMMAR_LINES_OF(GRAMMAR, ":N <- :PROP"), 7)
    assert "the form tag 'PROP' never occurs in the sample" in warning["message"]
    # Rule bodies are weighed against it too: the corpus has no determiner, no preposition and
    # no personal pronoun, and no rule gives one; each is named at its symbol.
    named = [(d["line"], d["message"].split("'")[1]) for d in body_tags]
    np_rule, pp_rule = GRAMMAR_LINES_OF(GRAMMAR, "X:np ="), GRAMMAR_LINES_OF(GRAMMAR, "X:pp =")
    assert (np_rule, "DET") in named and (pp_rule, "PRP") in named and (pp_rule, "P<") in named
    assert all(d["severity"] == "warning" and "occurs in no reading of the sample" in d["message"]
               for d in body_tags)
    # Without a corpus there is no sample to weigh them against.
    folder = tmp_path / "alone"
    folder.mkdir()
    alone = start_workbench(folder, corpus=False)
    try:
        _, answer = alone.post("/api/compile", {"grammar": GRAMMAR})
        assert answer["diagnostics"] == []
    finally:
        alone.stop()


def test_compile_lists_rules_with_their_places(workbench):
    _, answer = workbench.post("/api/compile", {"grammar": GRAMMAR})
    rules = answer["rules"]
    assert [r["text"].split(" ")[0] for r in rules] == ["X:ap", "X:np", "X:pp", "Y:fcl"]
    lines = GRAMMAR.split("\n")
    for r in rules:
        assert lines[r["line"] - 1][r["column"] - 1:].startswith(r["text"].split(" ")[0])
    # Comments inside a rule are left out of its text.
    assert "finite clause" not in rules[3]["text"]
    assert rules[3]["text"].endswith("ADVL:{ADV,pp}* ;")


def parse(workbench, sentences, **options):
    status, answer = workbench.post("/api/parse", {"grammar": GRAMMAR, "sentences": sentences,
                                                   **options})
    assert status == 200, answer
    return answer


def constituents(tree):
    pending, found = [tree], []
    while pending:
        node = pending.pop()
        if "children" in node:
            found.append(node)
            pending.extend(node["children"])
    return found


def test_parse_gives_status_trees_and_coverage(workbench):
    broken = DOG.replace('dog "dog" N @SUBJ', "dog")
    answer = parse(workbench, [DOG, PARTIAL, broken, ""])
    complete, partial, malformed, empty = answer["results"]

    assert (complete["status"], complete["completeTrees"], complete["shownTrees"]) == \
        ("complete", 1, 1)
    assert complete["svg"].startswith("<?xml") and "STA:fcl" in complete["svg"]
    assert [w["wordForm"] for w in complete["words"]][:3] == ["The", "old", "dog"]
    root = complete["trees"][0]
    assert (root["function"], root["form"]) == ("STA", "fcl")
    # Each constituent names the rule that built it.
    _, compiled = workbench.post("/api/compile", {"grammar": GRAMMAR})
    for node in constituents(root):
        rule = compiled["rules"][node["rule"]]
        assert rule["text"].startswith("X:np" if node["form"] == "np" else "Y:fcl")
    assert all("rule" not in word for word in root["children"] if "children" not in word)

    assert partial["status"] == "partial" and partial["completeTrees"] == 0
    assert len(partial["trees"]) == 2 and "partial tree" in partial["svg"]
    assert malformed["status"] == "partial"  # the word line that is left out
    assert malformed["malformed"] and malformed["malformed"][0]["line"] == 3
    assert empty["status"] == "empty" and empty["svg"] == ""

    coverage = answer["coverage"]
    assert {k: coverage[k] for k in ("sentences", "complete", "partial", "malformed")} == \
        {"sentences": 4, "complete": 1, "partial": 2, "malformed": 1}
    by_form = {r["text"].split(" ")[0]: r for r in coverage["rules"]}
    assert by_form["X:pp"]["built"] == 0  # no sentence has a preposition
    assert by_form["X:np"]["built"] >= 2 and by_form["X:np"]["inComplete"] >= 2
    assert by_form["Y:fcl"]["built"] > by_form["Y:fcl"]["inComplete"]  # partial trees' clauses


def test_coverage_counts_what_each_rule_built(workbench):
    # "The old dog" and "old dog" are noun phrases the parse keeps; the complete tree takes the
    # first and "the cat". Each clause from a subject on is kept, one stands in the tree.
    coverage = parse(workbench, [DOG])["coverage"]
    by_form = {r["text"].split(" ")[0]: (r["built"], r["inComplete"]) for r in coverage["rules"]}
    assert by_form["X:np"] == (3, 2)
    assert by_form["X:ap"] == (0, 0) and by_form["X:pp"] == (0, 0)
    built, in_complete = by_form["Y:fcl"]
    assert in_complete == 1 and built > 1
    assert [r["rule"] for r in coverage["rules"]] == [0, 1, 2, 3]


def test_parse_without_pictures_gives_the_same_statuses_and_coverage(workbench):
    sentences = [DOG, PARTIAL, AMBIGUOUS, DOG.replace('dog "dog" N @SUBJ', "dog"), ""]
    full = parse(workbench, sentences)
    bare = parse(workbench, sentences, pictures=False)
    assert bare["coverage"] == full["coverage"]
    kept = ("status", "completeTrees", "malformed", "abandoned", "rules", "completeRules")
    for with_pictures, without in zip(full["results"], bare["results"]):
        assert without == {k: with_pictures[k] for k in kept if k in with_pictures}


def test_answers_are_not_compressed_whatever_the_client_accepts(workbench):
    headers = {"Accept-Encoding": "gzip, deflate, br, zstd"}
    for method, path, body in (("GET", "/", None), ("GET", "/workbench.js", None),
                               ("GET", "/api/session", None),
                               ("POST", "/api/parse", {"grammar": GRAMMAR, "sentences": [DOG]})):
        status, answer, response = workbench.request(method, path, body, headers)
        assert status == 200 and response.getheader("Content-Encoding") is None
        assert answer  # read as it came


SLOW_GRAMMAR = "X:x = X:x? X:x X:x? ;\n"  # every run of words, every way
SLOW_SENTENCE = "".join(f'w{i} "w" N @X\n' for i in range(40))


def test_a_later_grammar_of_the_same_page_cancels_the_parse_of_the_earlier(tmp_path):
    server = start_workbench(tmp_path, "--max-time=0.2", corpus=False)
    try:
        def run(generation, page="tab-1", sentences=(SLOW_SENTENCE,) * 15):
            return server.post("/api/parse", {"grammar": SLOW_GRAMMAR, "sentences": list(sentences),
                                              "pictures": False, "page": page,
                                              "generation": generation})

        with concurrent.futures.ThreadPoolExecutor(3) as pool:
            earlier = pool.submit(run, 1)
            other_page = pool.submit(run, 1, "tab-2", (SLOW_SENTENCE,) * 3)
            time.sleep(0.3)
            later = pool.submit(run, 2, "tab-1", (DOG,))
            status, answer = earlier.result(timeout=2)  # 15 sentences would take 3 s
            assert status == 409 and "later grammar" in answer["error"]
            assert later.result()[0] == 200
            status, answer = other_page.result()
            assert status == 200 and len(answer["results"]) == 3  # another page goes on
        # An earlier generation that comes in late is stale at once.
        assert run(1, sentences=(DOG,))[0] == 409
    finally:
        assert server.stop()[0] == 0


@pytest.mark.parametrize("sentence", [
    "dog\n",                                   # one malformed line, nothing else
    DOG.replace('dog "dog" N @SUBJ', "dog"),   # a word left out of a sentence
    DOG, PARTIAL, AMBIGUOUS,
])
def test_complete_exactly_when_the_command_line_says_so(workbench, sentence):
    program = pathlib.Path(workbench_program()).with_name("synthor")
    if not program.exists():
        pytest.skip("synthor is not built beside the workbench")
    grammar = workbench.folder / "test.grammar"
    done = subprocess.run([str(program), "--format=json", str(grammar)], input=sentence,
                          capture_output=True, text=True, timeout=20)
    complete = json.loads(done.stdout.splitlines()[0])["complete"]
    answer = parse(workbench, [sentence])
    result = answer["results"][0]
    assert (result["status"] == "complete") is complete
    assert answer["coverage"]["complete"] == int(complete)
    if not complete:
        assert result["completeTrees"] == 0


def test_parse_draws_at_most_max_trees(workbench):
    both = parse(workbench, [AMBIGUOUS])["results"][0]
    assert (both["completeTrees"], both["shownTrees"]) == (2, 2)
    assert both["svg"].count('class="title"') == 2
    one = parse(workbench, [AMBIGUOUS], maxTrees=1)["results"][0]
    assert (one["completeTrees"], one["shownTrees"]) == (2, 1)
    assert one["svg"].count('class="title"') == 1 and one["trees"] == both["trees"][:1]


def test_parse_with_a_broken_grammar_answers_its_errors(workbench):
    status, answer = workbench.post("/api/parse", {"grammar": "X:np = ( ;", "sentences": [DOG]})
    assert status == 422
    assert answer["error"] and answer["diagnostics"][0]["line"] == 1


@pytest.mark.parametrize("level, expected", [
    (1, "Token: OBJ:N"),
    (2, "::match Tree"),
    (8, "X:np"),
])
def test_trace_at_a_debug_level(workbench, level, expected):
    status, answer = workbench.post("/api/trace", {"grammar": GRAMMAR, "sentence": DOG,
                                                   "level": level})
    assert status == 200
    assert answer["level"] == level and not answer["truncated"]
    assert expected in answer["trace"]
    assert answer["trace"].rstrip().endswith("cat")  # the trees follow the trace


def test_trace_grows_with_the_level(workbench):
    sizes = [len(workbench.post("/api/trace", {"grammar": GRAMMAR, "sentence": DOG,
                                               "level": level})[1]["trace"])
             for level in (1, 3, 15)]
    assert sizes[0] < sizes[1] < sizes[2]


def test_save_keeps_each_previous_text_in_a_numbered_backup(workbench):
    edited = GRAMMAR + "\n# edited in the workbench\n"
    status, answer = workbench.post("/api/save", {"grammar": edited})
    assert status == 200
    first = workbench.folder / "test.grammar.~1~"
    assert answer["backup"] == str(first)
    assert workbench.grammar_file.read_text() == edited and first.read_text() == GRAMMAR
    # Numbers go on from the highest there, as cp --backup=numbered counts; others stay.
    (workbench.folder / "test.grammar.~7~").write_text("older\n")
    (workbench.folder / "test.grammar.~x~").write_text("not a backup\n")
    _, answer = workbench.post("/api/save", {"grammar": "X:np = :N ;\n"})
    assert answer["backup"].endswith("test.grammar.~8~")
    assert (workbench.folder / "test.grammar.~8~").read_text() == edited
    assert first.read_text() == GRAMMAR
    assert sorted(p.name for p in workbench.folder.iterdir()) == \
        ["corpus.txt", "test.grammar", "test.grammar.~1~", "test.grammar.~7~",
         "test.grammar.~8~", "test.grammar.~x~"]


def test_session_reads_the_file_each_time_and_names_its_version(workbench):
    _, first = workbench.post("/api/save", {"grammar": GRAMMAR})
    _, session, _ = workbench.request("GET", "/api/session")
    assert session["version"] == first["version"] and len(session["version"]) == 16
    workbench.grammar_file.write_text("X:np = :N ;\n")  # edited outside the page
    _, session, _ = workbench.request("GET", "/api/session")
    assert session["grammar"] == "X:np = :N ;\n" and session["version"] != first["version"]


def test_save_refuses_when_the_file_is_not_the_version_the_page_edited(workbench):
    _, session, _ = workbench.request("GET", "/api/session")
    base = session["version"]
    status, saved = workbench.post("/api/save", {"grammar": GRAMMAR + "# one\n", "base": base})
    assert status == 200 and saved["version"] != base
    # A second tab, or the page before its save, still edits `base`: refused, nothing written.
    status, answer = workbench.post("/api/save", {"grammar": GRAMMAR + "# two\n", "base": base})
    assert status == 409 and "changed" in answer["error"]
    assert answer["version"] == saved["version"]
    assert workbench.grammar_file.read_text() == GRAMMAR + "# one\n"
    assert not (workbench.folder / "test.grammar.~2~").exists()
    # An edit outside the page is a change too; the version the conflict named overwrites it.
    workbench.grammar_file.write_text("X:np = :N ;\n")
    status, answer = workbench.post("/api/save", {"grammar": "# three\n",
                                                  "base": saved["version"]})
    assert status == 409
    status, _ = workbench.post("/api/save", {"grammar": "# three\n", "base": answer["version"]})
    assert status == 200 and workbench.grammar_file.read_text() == "# three\n"
    assert (workbench.folder / "test.grammar.~2~").read_text() == "X:np = :N ;\n"


def test_session_and_corpus_save_keep_each_sentence_with_its_comments(workbench):
    _, session, _ = workbench.request("GET", "/api/session")
    first = session["sentences"][0]
    assert first["comments"] == ["# sent_id = dog"] and session["sentences"][1]["comments"] == []
    kept = [{"comments": s["comments"], "text": s["text"]} for s in session["sentences"]]
    added = {"comments": ["# sent_id = 3", "# note = pasted"], "text": AMBIGUOUS}
    body = {"sentences": [kept[1], added], "base": session["corpusVersion"]}  # one removed
    status, answer = workbench.post("/api/corpus", body)
    assert status == 200 and answer["backup"].endswith("corpus.txt.~1~")
    corpus = workbench.folder / "corpus.txt"
    assert corpus.read_text() == PARTIAL + "\n# sent_id = 3\n# note = pasted\n" + AMBIGUOUS
    _, session, _ = workbench.request("GET", "/api/session")
    assert [s["label"] for s in session["sentences"]] == ["sentence 1", "sent_id = 3 note = pasted"]
    assert session["corpusVersion"] == answer["version"]
    # The version the page read is gone now: a second save over it is refused.
    status, _ = workbench.post("/api/corpus", body)
    assert status == 409
    assert corpus.read_text().endswith(AMBIGUOUS)


@pytest.mark.parametrize("sentences", [
    [{"text": DOG + "\n" + DOG}],                        # two sentences in one
    [{"text": "# sent_id = 1\n" + DOG}],                 # a comment among the words
    [{"text": DOG, "comments": ["sent_id = 1"]}],
    [{"text": DOG, "comments": ["# a\n# b"]}],
    [{"comments": []}],
])
def test_corpus_save_refuses_what_would_not_read_back(workbench, sentences):
    status, answer = workbench.post("/api/corpus", {"sentences": sentences})
    assert status == 400 and answer["error"]
    assert (workbench.folder / "corpus.txt").read_text().startswith("# sent_id = dog\n")


def test_corpus_save_without_a_corpus_file(tmp_path):
    server = start_workbench(tmp_path, corpus=False)
    try:
        status, answer = server.post("/api/corpus", {"sentences": [{"text": DOG}]})
        assert status == 409 and "without a corpus file" in answer["error"]
        assert sorted(p.name for p in tmp_path.iterdir()) == ["test.grammar"]
    finally:
        assert server.stop()[0] == 0


def test_save_that_cannot_write_answers_an_error(workbench):
    workbench.grammar_file.unlink()
    workbench.grammar_file.mkdir()  # a folder where the file was: neither read nor write works
    status, answer = workbench.post("/api/save", {"grammar": GRAMMAR})
    assert status == 500 and "test.grammar" in answer["error"]


@pytest.mark.parametrize("method, path, raw, status", [
    ("POST", "/api/parse", "{not json", 400),
    ("POST", "/api/parse", "[1, 2]", 400),
    ("POST", "/api/parse", '{"sentences": []}', 400),
    ("POST", "/api/parse", '{"grammar": "", "sentences": "x"}', 400),
    ("POST", "/api/parse", '{"grammar": "", "sentences": [1]}', 400),
    ("POST", "/api/parse", '{"grammar": "", "sentences": [], "maxTrees": 0}', 400),
    ("POST", "/api/parse", '{"grammar": "", "sentences": [], "maxTime": "1"}', 400),
    ("POST", "/api/parse", '{"grammar": "", "sentences": [], "maxMemory": 1e30}', 400),
    ("POST", "/api/parse", '{"grammar": "", "sentences": [], "pictures": 0}', 400),
    ("POST", "/api/parse", '{"grammar": "", "sentences": [], "page": ""}', 400),
    ("POST", "/api/parse", '{"grammar": "", "sentences": [], "page": "p", "generation": -1}',
     400),
    ("POST", "/api/compile", '{"grammar": 7}', 400),
    ("POST", "/api/compile", "[" * 1000 + "]" * 1000, 400),
    ("POST", "/api/trace", '{"grammar": "X:np = :N ;", "sentence": "", "level": 0}', 400),
    ("POST", "/api/trace", '{"grammar": "X:np = :N ;", "sentence": "", "level": 16}', 400),
    ("POST", "/api/trace", '{"grammar": "X:np = :N ;", "sentence": "", "level": 1.5}', 400),
    ("POST", "/api/trace", '{"grammar": "X:np = :N ;"}', 400),
    ("POST", "/api/trace", '{"grammar": "X:np = ( ;", "sentence": "", "level": 1}', 422),
    ("POST", "/api/save", "{}", 400),
    ("POST", "/api/save", '{"grammar": "", "base": 5}', 400),
    ("POST", "/api/nothing", "{}", 404),
    ("GET", "/api/parse", None, 404),
    ("GET", "/secret.txt", None, 404),
    ("GET", "/../test.grammar", None, 404),
])
def test_malformed_requests_get_a_json_error(workbench, method, path, raw, status):
    got, answer, _ = workbench.request(method, path, raw=raw)
    assert got == status
    assert isinstance(answer, dict) and answer["error"]
    assert workbench.request("GET", "/api/session")[0] == 200  # and the server goes on


@pytest.mark.parametrize("headers", [
    {"Origin": "http://evil.example"},
    {"Origin": "null"},
    {"Origin": "https://127.0.0.1:{port}"},
    {"Host": "evil.example:{port}"},  # a name rebound to 127.0.0.1
    {"Host": "127.0.0.1:1"},
])
def test_requests_from_elsewhere_are_refused(workbench, headers):
    headers = {k: v.format(port=workbench.port) for k, v in headers.items()}
    for method, path, body in (("GET", "/api/session", None), ("GET", "/", None),
                               ("POST", "/api/save", {"grammar": "x"})):
        status, answer, _ = workbench.request(method, path, body, headers)
        assert status == 403 and "Origin" in answer["error"]
    assert workbench.grammar_file.read_text() == GRAMMAR


@pytest.mark.parametrize("headers", [
    {"Origin": "http://127.0.0.1:{port}"},
    {"Origin": "http://localhost:{port}", "Host": "localhost:{port}"},
])
def test_requests_from_the_page_itself_are_served(workbench, headers):
    headers = {k: v.format(port=workbench.port) for k, v in headers.items()}
    assert workbench.request("GET", "/api/session", None, headers)[0] == 200


def test_limits_on_body_and_sentences(tmp_path):
    server = start_workbench(tmp_path, "--max-request=64K", "--max-sentences=3")
    try:
        status, answer, _ = server.request("POST", "/api/compile",
                                           {"grammar": "#" * 70000 + "\n"})
        assert status == 413 and answer["error"]
        status, answer = server.post("/api/parse", {"grammar": GRAMMAR, "sentences": [DOG] * 4})
        assert status == 413 and "at most 3" in answer["error"]
        status, _ = server.post("/api/parse", {"grammar": GRAMMAR, "sentences": [DOG] * 3})
        assert status == 200
    finally:
        assert server.stop()[0] == 0


def test_a_parse_whose_budget_runs_out_is_abandoned(workbench):
    answer = parse(workbench, [AMBIGUOUS, DOG], maxMemory=65536)
    first = answer["results"][0]
    assert first["status"] == "abandoned" and "memory budget" in first["abandoned"]
    assert answer["coverage"]["abandoned"] >= 1
    # A request may lower the budgets but never raise them past the server's.
    status, answer = workbench.post("/api/parse", {"grammar": GRAMMAR, "sentences": [DOG],
                                                   "maxTime": 1000})
    assert status == 400 and "maxTime" in answer["error"]


def test_time_budget_from_the_command_line(tmp_path):
    grammar = "X:x = X:x? X:x X:x? ;\n"  # every run of words, every way
    sentence = "".join(f'w{i} "w" N @X\n' for i in range(40))
    server = start_workbench(tmp_path, "--max-time=0.05", corpus=False)
    try:
        status, answer = server.post("/api/parse", {"grammar": grammar, "sentences": [sentence]})
        assert status == 200
        result = answer["results"][0]
        assert result["status"] == "abandoned" and "time budget" in result["abandoned"]
    finally:
        assert server.stop()[0] == 0


def test_concurrent_clients_get_their_own_answers(tmp_path):
    server = start_workbench(tmp_path, "--max-parses=2")
    try:
        jobs = [[DOG], [PARTIAL], [DOG, PARTIAL]] * 8

        def run(sentences):
            status, answer = server.post("/api/parse", {"grammar": GRAMMAR,
                                                        "sentences": sentences})
            return status, [r["status"] for r in answer["results"]]

        with concurrent.futures.ThreadPoolExecutor(8) as pool:
            answers = list(pool.map(run, jobs))
        for sentences, (status, statuses) in zip(jobs, answers):
            assert status == 200
            assert statuses == [("complete" if s is DOG else "partial") for s in sentences]
    finally:
        assert server.stop()[0] == 0


@pytest.mark.parametrize("arguments, message", [
    ([], "no grammar file"),
    (["--max-time=0", "g"], "bad value"),
    (["--listen=nowhere", "g"], "bad value"),
    (["--frobnicate", "g"], "unknown option"),
    (["/nonexistent/g"], "cannot open"),
])
def test_command_line_mistakes(arguments, message):
    done = subprocess.run([workbench_program(), *arguments], capture_output=True, text=True,
                          timeout=10)
    assert done.returncode == 1 and message in done.stderr


def test_another_address_is_warned_about(tmp_path):
    server = start_workbench(tmp_path, "--listen=127.0.0.2:0")
    try:
        assert server.url.startswith("http://127.0.0.2:")
        status, _, _ = server.request("GET", "/api/session")
        assert status == 200
    finally:
        code, _, err = server.stop()
    assert code == 0 and "warning" in err and "127.0.0.2" in err


def test_the_page_is_served_with_its_files(workbench):
    status, page, response = workbench.request("GET", "/")
    assert status == 200 and b"<textarea id=\"grammar\"" in page
    assert "default-src 'self'" in response.getheader("Content-Security-Policy")
    for path, kind in (("/workbench.js", "text/javascript"), ("/workbench.css", "text/css")):
        status, body, response = workbench.request("GET", path)
        assert status == 200 and response.getheader("Content-Type").startswith(kind)
        assert b"http" not in body.replace(b"http://www.w3.org", b"")  # nothing from the network


def test_each_result_names_the_rules_it_takes_part_in(workbench):
    # Rules by number: 0 X:ap, 1 X:np, 2 X:pp, 3 Y:fcl. A partial parse's constituents are built
    # but stand in no complete tree.
    results = parse(workbench, [DOG, AMBIGUOUS, PARTIAL], pictures=False)["results"]
    assert [(r["rules"], r["completeRules"]) for r in results] == [
        ([1, 3], [1, 3]), ([1, 2, 3], [1, 2, 3]), ([1, 3], [])]
