"""The workbench page in headless Chromium: edit, break, mend, see trees and changes, save."""
import os
import pathlib
import shutil

import pytest

from conftest import GRAMMAR_LINES_OF, example, start_workbench

webdriver = pytest.importorskip("selenium.webdriver")
from selenium.webdriver.common.by import By  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402
from selenium.webdriver.common.action_chains import ActionChains  # noqa: E402
from selenium.common.exceptions import StaleElementReferenceException  # noqa: E402

GRAMMAR = example("english.grammar")
CLAUSE_RULE = GRAMMAR[GRAMMAR.index("Y:fcl ="):GRAMMAR.index("ADVL:{ADV,pp}* ;") + 17]


def chromium_binary():
    for name in ("chromium", "chromium-browser"):
        if shutil.which(name):
            return shutil.which(name)
    pytest.skip("chromium is not installed")


@pytest.fixture
def browser(tmp_path):
    driver_path = "/usr/bin/chromedriver"
    if not os.access(driver_path, os.X_OK):
        pytest.skip("chromedriver is not installed")
    options = webdriver.ChromeOptions()
    options.binary_location = chromium_binary()
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--disable-quic",
                 "--disable-dev-shm-usage",
                 "--no-first-run", "--disable-background-networking",
                 "--disable-component-update", "--disable-sync", "--window-size=1600,1000",
                 f"--user-data-dir={tmp_path / 'chromium-profile'}"):
        options.add_argument(flag)
    service = webdriver.chrome.service.Service(executable_path=driver_path)
    driver = webdriver.Chrome(service=service, options=options)
    yield driver
    driver.quit()


def set_grammar(driver, text):
    driver.execute_script("const area = document.getElementById('grammar');"
                          "area.value = arguments[0];"
                          "area.dispatchEvent(new Event('input'));", text)


def wait_for(driver, condition, what):
    return WebDriverWait(driver, 20, ignored_exceptions=[StaleElementReferenceException]).until(
        lambda d: condition(d), message=what)


def row_text(driver, index):
    # Read in one script: the page redraws the rows as answers arrive.
    return driver.execute_script(
        "const row = document.querySelectorAll('#sentences tbody tr')[arguments[0]];"
        "return row ? row.innerText : '';", index)


def test_edit_break_mend_and_save(browser, tmp_path):
    folder = tmp_path / "files"
    folder.mkdir()
    server = start_workbench(folder)
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 0), "first sentence parsed")
        assert "partial only" in row_text(browser, 1)

        # Break the grammar by typing at its end: the error shows at that line, and the last
        # good grammar stays in use.
        area = browser.find_element(By.ID, "grammar")
        area.click()
        area.send_keys(Keys.CONTROL, Keys.END)
        area.send_keys("\nX:vp = ( ;")
        broken_line = len(area.get_attribute("value").split("\n"))
        wait_for(browser, lambda d: f"line {broken_line}" in d.find_element(By.ID,
                                                                            "diagnostics").text,
                 "the error listed with its line")
        marked = browser.execute_script(
            "return [...document.querySelectorAll('#gutter .error')].map(e => e.dataset.line)")
        assert marked == [str(broken_line)]
        assert "last good grammar" in browser.find_element(By.ID, "grammar-state").text
        assert "1 complete tree" in row_text(browser, 0)

        # Every error and warning of the checker shows at its line, with its column in the list.
        first = len(GRAMMAR.split("\n"))
        set_grammar(browser, GRAMMAR + "X:np = a | b ;\n:N <- ;\nX:vp = c ]] ;\n")
        wait_for(browser, lambda d: f"line {first + 2}, column 10" in d.find_element(
            By.ID, "diagnostics").text, "all findings listed")
        marks = browser.execute_script(
            "return [...document.querySelectorAll('#gutter .error, #gutter .warning')]"
            ".map(e => e.className + ' ' + e.dataset.line)")
        assert marks == [f"error {first}", f"warning {first + 1}", f"error {first + 2}"]
        assert "2 errors" in browser.find_element(By.ID, "grammar-state").text

        # Mend it, leaving out the clause rule: the first sentence loses its complete tree.
        set_grammar(browser, GRAMMAR.replace(CLAUSE_RULE, ""))
        wait_for(browser, lambda d: "lost its complete tree" in row_text(d, 0), "lost marked")
        assert not browser.find_elements(By.CSS_SELECTOR, "#gutter .error")
        lost = browser.find_element(By.CSS_SELECTOR, "#sentences tbody tr .badge.lost")
        assert lost.is_displayed()
        assert "No complete tree" in browser.find_element(By.ID, "trees").text

        # Put the rule back: the tree picture of the clause appears, and each constituent tells
        # the rule that built it.
        set_grammar(browser, GRAMMAR)
        wait_for(browser, lambda d: "gained a complete tree" in row_text(d, 0), "gained marked")
        node = wait_for(browser, lambda d: [n for n in d.find_elements(
            By.CSS_SELECTOR, "#trees svg g.node") if n.text == "STA:fcl"], "tree picture")[0]
        ActionChains(browser).move_to_element(node).perform()
        info = browser.find_element(By.ID, "rule-info").text
        assert "Y:fcl" in info and f"line {GRAMMAR_LINES_OF(GRAMMAR, 'Y:fcl =')}" in info

        # Coverage: no phrase on these sentences needs the rules of adjective and prepositional
        # phrases, and they stand out.
        never = browser.find_elements(By.CSS_SELECTOR, "#coverage tr.never")
        assert sorted(row.text.split(" ")[1] for row in never) == ["X:ap", "X:pp"]

        # The trace of the selected sentence, searched.
        browser.find_element(By.ID, "trace").click()
        wait_for(browser, lambda d: "lines" in d.find_element(By.ID, "trace-count").text,
                 "trace shown")
        browser.find_element(By.ID, "trace-search").send_keys("Token:")
        count = browser.find_element(By.ID, "trace-count").text
        assert count.endswith("matches") and int(count.split()[0]) >= 7
        assert browser.find_elements(By.CSS_SELECTOR, "#trace-text mark")

        screenshot = os.environ.get("SYNTHOR_WORKBENCH_SCREENSHOT")
        if screenshot:
            browser.save_screenshot(screenshot)

        # Save: the file gets the text on the page, its backup the text it had.
        edited = GRAMMAR + "# saved from the page\n"
        set_grammar(browser, edited)
        browser.find_element(By.ID, "save").click()
        wait_for(browser, lambda d: d.find_element(By.ID, "save-state").text.startswith("saved"),
                 "saved")
        assert server.grammar_file.read_text() == edited
        assert pathlib.Path(str(server.grammar_file) + ".~1~").read_text() == GRAMMAR
    finally:
        code, _, _ = server.stop()
    assert code == 0


NP_RULE = "X:np =+ >N:{ART,DET}? >N:{ADJ,ap}* X[->H]:N N<:pp* ;"
TWO_NP_RULES = ("X:np =+ >N:ART >N:ADJ X[->H]:N ;  # article, adjective, noun\n"
                "X:np =+ >N:ART X[->H]:N ;  # article and noun")


def hover_info(driver, label):
    node = wait_for(driver, lambda d: [n for n in d.find_elements(
        By.CSS_SELECTOR, "#trees svg g.node") if n.text == label], f"{label} drawn")[0]
    ActionChains(driver).move_to_element(node).perform()
    return driver.find_element(By.ID, "rule-info").text


def test_pointing_at_a_constituent_names_the_rule_that_built_it(browser, tmp_path):
    # Two rules label what they build "np": only the rule each constituent records tells them
    # apart, not its label.
    grammar = GRAMMAR.replace(NP_RULE, TWO_NP_RULES)
    adjective_rule, article_rule = GRAMMAR_LINES_OF(grammar, "X:np =+ >N:ART >N:ADJ"), \
        GRAMMAR_LINES_OF(grammar, "X:np =+ >N:ART X")
    server = start_workbench(tmp_path)
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 0), "first sentence parsed")
        set_grammar(browser, grammar)
        wait_for(browser, lambda d: d.execute_script(
            "return [...document.querySelectorAll('#trees svg g.node title')]"
            ".some(t => t.textContent.startsWith(arguments[0]))", f"line {article_rule}:"),
            "the new rules shown in the picture")
        assert hover_info(browser, "SUBJ:np") == \
            f"SUBJ:np ← line {adjective_rule}: X:np =+ >N:ART >N:ADJ X[->H]:N ;"
        assert hover_info(browser, "OBJ:np") == \
            f"OBJ:np ← line {article_rule}: X:np =+ >N:ART X[->H]:N ;"
        # Coverage counts each rule's own constituents: the article rule also builds the two
        # subjects of the second sentence, which has no complete tree.
        rows = browser.execute_script(
            "return [...document.querySelectorAll('#coverage tbody tr')]"
            ".map(r => [...r.cells].map(c => c.textContent))")
        by_line = {int(row[0]): row[2:4] for row in rows}
        assert by_line[adjective_rule] == ["1", "1"] and by_line[article_rule] == ["3", "1"]
    finally:
        code, _, _ = server.stop()
    assert code == 0


def save_state(driver):
    return driver.find_element(By.ID, "save-state").text


def test_saving_over_a_changed_file_asks_to_reload_or_overwrite(browser, tmp_path):
    server = start_workbench(tmp_path)
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 0), "first sentence parsed")
        unsaved = browser.find_element(By.ID, "unsaved")
        assert not unsaved.is_displayed()
        set_grammar(browser, GRAMMAR + "# mine\n")
        assert unsaved.is_displayed() and browser.title.startswith("*")

        # Another program writes the file meanwhile: Ctrl+S refuses and offers both ways out.
        server.grammar_file.write_text(GRAMMAR + "# theirs\n")
        browser.find_element(By.ID, "grammar").send_keys(Keys.CONTROL, "s")
        conflict = wait_for(browser, lambda d: d.find_element(By.ID, "conflict").is_displayed()
                            and d.find_element(By.ID, "conflict"), "the conflict shown")
        assert "changed since this page read it" in conflict.text
        assert server.grammar_file.read_text() == GRAMMAR + "# theirs\n"
        assert unsaved.is_displayed()

        browser.find_element(By.ID, "overwrite").click()
        wait_for(browser, lambda d: save_state(d).startswith("saved"), "overwritten")
        assert server.grammar_file.read_text() == GRAMMAR + "# mine\n"
        assert (tmp_path / "test.grammar.~1~").read_text() == GRAMMAR + "# theirs\n"
        assert not unsaved.is_displayed() and not conflict.is_displayed()

        # Changed outside again: reloading takes the file's text into the editor.
        server.grammar_file.write_text(GRAMMAR + "# theirs again\n")
        set_grammar(browser, GRAMMAR + "# mine again\n")
        browser.find_element(By.ID, "save").click()
        wait_for(browser, lambda d: d.find_element(By.ID, "conflict").is_displayed(), "conflict")
        browser.find_element(By.ID, "reload").click()
        wait_for(browser, lambda d: "reloaded" in save_state(d), "reloaded")
        assert browser.find_element(By.ID, "grammar").get_attribute("value") == \
            GRAMMAR + "# theirs again\n"
        assert not unsaved.is_displayed()
    finally:
        code, _, _ = server.stop()
    assert code == 0


def test_a_grammar_with_errors_is_saved_only_when_confirmed(browser, tmp_path):
    server = start_workbench(tmp_path)
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 0), "first sentence parsed")
        broken = GRAMMAR + "X:vp = ( ;\n"
        set_grammar(browser, broken)
        wait_for(browser, lambda d: "1 error" in d.find_element(By.ID, "grammar-state").text,
                 "the error found")
        for accept, expected in ((False, GRAMMAR), (True, broken)):
            browser.find_element(By.ID, "save").click()
            alert = wait_for(browser, lambda d: d.switch_to.alert, "the question")
            assert "1 error" in alert.text
            alert.accept() if accept else alert.dismiss()
            wait_for(browser, lambda d: save_state(d).startswith("saved (" if accept else "not"),
                     "answered")
            assert server.grammar_file.read_text() == expected
    finally:
        code, _, _ = server.stop()
    assert code == 0


def test_pasted_sentences_keep_their_comments_and_are_saved_to_the_corpus(browser, tmp_path):
    server = start_workbench(tmp_path)
    corpus = tmp_path / "corpus.txt"
    before = corpus.read_text()
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 0), "first sentence parsed")
        browser.find_element(By.CSS_SELECTOR, "#add-sentences summary").click()
        pasted = "# sent_id = cat\n" + example("dog.txt") + "\n" + example("dog.txt")
        browser.find_element(By.ID, "new-sentences").send_keys(pasted)
        browser.find_element(By.ID, "add").click()
        # The sent_id line is a comment, not a word: both sentences parse complete.
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 3), "pasted ones parsed")
        assert "1 complete tree" in row_text(browser, 2)
        labels = browser.execute_script(
            "return [...document.querySelectorAll('#sentences tbody td.words')].map(c => c.title)")
        assert labels[2:] == ["sent_id = cat", "sent_id = 1"]
        assert browser.find_element(By.ID, "corpus-unsaved").is_displayed()
        # Remove the partial sentence, then save.
        browser.find_elements(By.CSS_SELECTOR, "#sentences button.remove")[1].click()
        wait_for(browser, lambda d: len(d.find_elements(By.CSS_SELECTOR, "#sentences tbody tr"))
                 == 3, "one removed")
        browser.find_element(By.ID, "save-sentences").click()
        wait_for(browser, lambda d: d.find_element(By.ID, "corpus-state").text.startswith(
            "saved"), "sentences saved")
        dog = example("dog.txt")
        assert corpus.read_text() == ("# sent_id = dog\n" + dog + "\n# sent_id = cat\n" + dog +
                                      "\n# sent_id = 1\n" + dog)
        assert (tmp_path / "corpus.txt.~1~").read_text() == before
        assert not browser.find_element(By.ID, "corpus-unsaved").is_displayed()
    finally:
        code, _, _ = server.stop()
    assert code == 0


def geometry(driver, selector):
    return driver.execute_script(
        "const r = document.querySelector(arguments[0]).getBoundingClientRect();"
        "return {left: r.left, right: r.right, top: r.top, bottom: r.bottom};", selector)


LONG_WORD = "x" * 400


@pytest.mark.parametrize("width, height, stacked", [(1600, 1000, False), (800, 600, True)])
def test_layout_keeps_every_column_in_reach(browser, tmp_path, width, height, stacked):
    server = start_workbench(tmp_path)
    corpus = tmp_path / "corpus.txt"
    corpus.write_text(corpus.read_text() + f'\n{LONG_WORD} "{LONG_WORD}" N @SUBJ\n')
    try:
        browser.set_window_size(width, height)
        browser.get(server.url)
        wait_for(browser, lambda d: "complete tree" in row_text(d, 2), "the long one parsed")
        panes = [geometry(browser, f"#{name}-pane") for name in ("grammar", "sentence", "tree")]
        if stacked:
            assert panes[0]["left"] == panes[1]["left"] == panes[2]["left"]
            assert panes[0]["bottom"] <= panes[1]["top"] <= panes[2]["top"]
        else:
            assert panes[0]["right"] <= panes[1]["left"] and panes[1]["right"] <= panes[2]["left"]
        # No column is pushed off the page, and the long word wraps inside its own pane.
        assert browser.execute_script(
            "return document.documentElement.scrollWidth <= window.innerWidth")
        status = browser.execute_script(
            "const r = document.querySelectorAll('#sentences tbody tr')[2].cells[2]"
            ".getBoundingClientRect(); return r.right;")
        assert status <= panes[1]["right"] + 1
        # The coverage follows the list, which scrolls in its own pane.
        assert geometry(browser, "#coverage")["top"] - geometry(browser, "#sentence-list")["top"] \
            < height
    finally:
        code, _, _ = server.stop()
    assert code == 0


def focused(driver):
    return driver.execute_script(
        "const e = document.activeElement; return [e.id, e.tagName, e.selectionStart];")


def test_rows_messages_and_tree_nodes_answer_the_keyboard(browser, tmp_path):
    server = start_workbench(tmp_path)
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 0), "first sentence parsed")
        first_row = browser.find_element(By.CSS_SELECTOR, "#sentences tbody tr")
        first_row.click()
        ActionChains(browser).send_keys(Keys.ARROW_DOWN).perform()
        wait_for(browser, lambda d: "of sentence 2" in d.find_element(By.ID, "tree-title").text,
                 "the second sentence selected")
        assert browser.execute_script("return document.activeElement.dataset.index") == "1"
        ActionChains(browser).send_keys(Keys.HOME).perform()
        wait_for(browser, lambda d: "of sentence 1" in d.find_element(By.ID, "tree-title").text,
                 "back to the first")

        # Enter on a tree node goes to the rule that built it.
        node = wait_for(browser, lambda d: [n for n in d.find_elements(
            By.CSS_SELECTOR, "#trees svg g[tabindex]") if n.text == "STA:fcl"], "the clause")[0]
        browser.execute_script("arguments[0].focus()", node)
        assert "Y:fcl" in browser.find_element(By.ID, "rule-info").text
        ActionChains(browser).send_keys(Keys.ENTER).perform()
        clause_line = GRAMMAR_LINES_OF(GRAMMAR, "Y:fcl =")
        offset = len("\n".join(GRAMMAR.split("\n")[:clause_line - 1])) + 1
        assert focused(browser) == ["grammar", "TEXTAREA", offset]

        # Enter on a message goes to its line.
        set_grammar(browser, GRAMMAR + "X:vp = ( ;\n")
        item = wait_for(browser, lambda d: d.find_elements(By.CSS_SELECTOR, "#diagnostics li.error"),
                        "the error listed")[0]
        browser.execute_script("arguments[0].focus()", item)
        ActionChains(browser).send_keys(Keys.ENTER).perform()
        assert focused(browser) == ["grammar", "TEXTAREA", len(GRAMMAR)]
    finally:
        code, _, _ = server.stop()
    assert code == 0


def free_port():
    import socket
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def test_a_server_gone_is_said_plainly_and_its_return_is_noticed(browser, tmp_path):
    port = free_port()
    listen = f"--listen=127.0.0.1:{port}"
    server = start_workbench(tmp_path, listen)
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 0), "first sentence parsed")
        server.stop()
        set_grammar(browser, GRAMMAR.replace(CLAUSE_RULE, ""))
        wait_for(browser, lambda d: d.find_element(By.ID, "offline").is_displayed(), "offline")
        assert "not reachable" in browser.find_element(By.ID, "grammar-state").text
        server = start_workbench(tmp_path, listen)
        wait_for(browser, lambda d: not d.find_element(By.ID, "offline").is_displayed(),
                 "back by itself")
        wait_for(browser, lambda d: "partial only" in row_text(d, 0), "the edit parsed")
    finally:
        if server.process.poll() is None:
            server.stop()


@pytest.mark.parametrize("text, caret, marked", [
    ("X:np = ( >N:ART X:N ) ;\n", 8, [("hl-match", "("), ("hl-match", ")")]),   # after "("
    ("X:np = ( >N:ART X:N ) ;\n", 20, [("hl-match", "("), ("hl-match", ")")]),  # before ")"
    ("X:np = ( { [ ] } ;\n", 10, [("hl-match", "{"), ("hl-match", "}")]),
    ("X:np = ( >N:ART ;\n", 8, [("hl-unmatched", "(")]),
    ("# a ( in a comment\nX:np = :N ) ;\n", 30, [("hl-unmatched", ")")]),
    ("X:np = :N ;\n", 3, []),
])
def test_the_editor_colours_the_grammar_and_matches_brackets(browser, tmp_path, text, caret,
                                                            marked):
    server = start_workbench(tmp_path)
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "1 complete tree" in row_text(d, 0), "first sentence parsed")
        set_grammar(browser, text)
        browser.execute_script("const area = document.getElementById('grammar'); area.focus();"
                               "area.setSelectionRange(arguments[0], arguments[0]);"
                               "area.dispatchEvent(new Event('select'));", caret)
        found = browser.execute_script(
            "return [...document.querySelectorAll('#highlight .hl-match, #highlight .hl-unmatched')]"
            ".map(e => [e.classList.contains('hl-match') ? 'hl-match' : 'hl-unmatched',"
            " e.textContent])")
        assert [tuple(f) for f in found] == marked
        kinds = browser.execute_script(
            "return [...document.querySelectorAll('#highlight span')].map(e => e.className.split(' ')[0]"
            " + ' ' + e.textContent)")
        assert "hl-label X:np" in kinds and "hl-op ;" in kinds
        assert ("hl-comment # a ( in a comment" in kinds) is text.startswith("#")
        # The picture holds the very text of the editor, so the colours stand under its letters.
        assert browser.execute_script("return document.getElementById('highlight').textContent") \
            == text + "\n"
    finally:
        code, _, _ = server.stop()
    assert code == 0


def test_the_gold_loop_decide_accept_edit_and_see_found_and_lost(browser, tmp_path):
    ambiguous, dog = example("ambiguous.txt"), example("dog.txt")
    gold_file = tmp_path / "gold.export"
    server = start_workbench(tmp_path, f"--gold={gold_file}",
                             corpus_text=f"# sent_id = amb\n{ambiguous}\n# sent_id = dog\n{dog}")
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: "2 complete trees" in row_text(d, 0), "the parse")
        assert "gold" in browser.find_element(By.ID, "gold-summary").text
        # "with the telescope" as how Mary saw the man: one tree is left, and it is accepted.
        advl = "#gold-panel tr[data-id='4,5,6/ADVL:pp'] button.yes"
        wait_for(browser, lambda d: d.find_elements(By.CSS_SELECTOR, advl), "the discriminants")
        browser.find_element(By.CSS_SELECTOR, advl).click()
        wait_for(browser, lambda d: "One tree left" in d.find_element(By.ID, "gold-panel").text,
                 "the trees narrowed to one")
        assert len(browser.find_elements(By.CSS_SELECTOR, "#trees svg g.ruled-out")) == 1
        browser.find_element(By.ID, "accept-gold").click()
        wait_for(browser, lambda d: "gold found" in row_text(d, 0), "the gold tree found")
        assert "decision + ADVL:pp" in gold_file.read_text()
        assert "gold does not fit" not in row_text(browser, 1) and "gold" not in row_text(browser, 1)
        wait_for(browser, lambda d: "gold tree" in d.find_element(By.ID, "trees").text,
                 "the gold tree named in the picture")
        summary = browser.find_element(By.ID, "gold-summary").text
        assert "1 of 2 sentences scored" in summary and "gold found 100.00 %" in summary

        # An edit that loses the reading: the sentence is marked, the diff drawn, the filter
        # keeps it alone.
        set_grammar(browser, GRAMMAR.replace("ADVL:{ADV,pp}* ;", ";"))
        wait_for(browser, lambda d: "gold lost" in row_text(d, 0), "the gold tree lost")
        wait_for(browser, lambda d: d.find_elements(By.CSS_SELECTOR, "#gold-diff .missing"),
                 "the diff against the closest tree")
        missing = [e.text for e in browser.find_elements(By.CSS_SELECTOR, "#gold-diff .missing")]
        extra = [e.text for e in browser.find_elements(By.CSS_SELECTOR, "#gold-diff .extra")]
        assert "− ADVL:pp" in missing and "+ N<:pp" in extra
        browser.execute_script("const f = document.getElementById('gold-filter');"
                               "f.value = 'changed'; f.dispatchEvent(new Event('change'));")
        rows = browser.find_elements(By.CSS_SELECTOR, "#sentences tbody tr")
        assert [row.is_displayed() for row in rows] == [True, False]

        # A second clause rule that takes the adverbial too: the decision no longer picks one.
        set_grammar(browser, GRAMMAR + "Y:fcl2 = SUBJ:{np,N,PERS} FMV[->P]:V_Y OBJ:np ADVL:pp ;\n")
        wait_for(browser, lambda d: "gold changed" in row_text(d, 0), "the gold tree changed")
        assert "1 changed" in browser.find_element(By.ID, "gold-summary").text
    finally:
        server.stop()


def test_a_rule_lists_the_sentences_it_builds_in(browser, tmp_path):
    ambiguous, dog = example("ambiguous.txt"), example("dog.txt")
    server = start_workbench(tmp_path, corpus_text=f"{dog}\n{ambiguous}\n{dog}")
    try:
        browser.get(server.url)
        wait_for(browser, lambda d: d.find_elements(By.CSS_SELECTOR, "button.rule-sentences"),
                 "the coverage")
        # Rules in order: X:ap, X:np, X:pp, Y:fcl; only the second sentence has a "with" phrase.
        buttons = browser.find_elements(By.CSS_SELECTOR, "button.rule-sentences")
        assert [b.text for b in buttons] == ["0", "3", "1", "3"]
        assert not buttons[0].is_enabled()
        buttons[2].click()
        rows = browser.find_elements(By.CSS_SELECTOR, "#sentences tbody tr")
        assert [row.is_displayed() for row in rows] == [False, True, False]
        line = GRAMMAR_LINES_OF(GRAMMAR, "X:pp")
        assert browser.find_element(By.ID, "rule-filter").text.startswith(
            f"built by the rule on line {line}")
        browser.find_element(By.ID, "rule-filter-clear").click()
        assert all(row.is_displayed() for row in rows)
    finally:
        server.stop()
