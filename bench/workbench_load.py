#!/usr/bin/python3
"""A short load run of synthor-workbench on loopback: CLIENTS clients send parse requests for
SECONDS seconds (at most MAX requests each), then the requests per second, the latency p50/p99,
the server's peak memory and its processor time per request are printed. Any failed request fails the run.

    bench/workbench_load.py [--program build/synthor-workbench] [--clients 4] [--seconds 20]

With --edit it times instead what a grammar writer waits for on a real corpus: the page load
(the page's files, the session, the first statuses of every sentence) and two edits (compile,
then the statuses of every sentence and the pictures of the one shown: a comment added, then
the clause rules taken out), ROUNDS times each, with the calls and the Accept-Encoding of the
page in Chromium. The corpus is bench/gen_corpus.py --seed 1
(--sentences, default 2,000) and the grammar a 168-rule one made from bench/corpus.grammar and
bench/grammar (--print-grammar writes it).

    bench/workbench_load.py --edit [--sentences 2000] [--rounds 5] [--program ...]

With --gold, --edit and --screen time two servers in one run, taking turns round by round: one
without a gold file and one started with --gold, whose file holds the first tree of each
sentence as `synthor --corpus --format=export --max-trees=1` writes it (--synthor, the program
beside --program by default); the page then sends each sentence with its place, and every
status answer carries the gold marks and sums, which the run checks. The figures of both are
printed side by side with their ratio.

With --screen it does the same in headless Chromium (python3-selenium, chromedriver), timing
until the last row of the sentence list shows its new status: the page load, then edits that
take every clause rule out and put them back.
"""
import argparse
import collections
import http.client
import json
import os
import pathlib
import signal
import statistics
import subprocess
import sys
import threading
import time
import re
import shutil
import zlib

ROOT = pathlib.Path(__file__).resolve().parents[1]
EXAMPLES = ROOT / "examples"


def peak_memory_kib(pid):
    for line in pathlib.Path(f"/proc/{pid}/status").read_text().splitlines():
        if line.startswith("VmHWM:"):
            return int(line.split()[1])
    return 0


def processor_seconds(pid):
    """The user and system time the process has taken so far."""
    fields = pathlib.Path(f"/proc/{pid}/stat").read_text().rsplit(")", 1)[1].split()
    return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def client(host, port, body, deadline, most, latencies, failures):
    connection = http.client.HTTPConnection(host, port, timeout=30)
    for _ in range(most):
        if time.monotonic() >= deadline:
            break
        started = time.monotonic()
        try:
            connection.request("POST", "/api/parse", body=body,
                               headers={"Content-Type": "application/json"})
            response = connection.getresponse()
            response.read()
            ok = response.status == 200
        except (OSError, http.client.HTTPException):
            connection.close()
            ok = False
        if ok:
            latencies.append(time.monotonic() - started)
        else:
            failures.append(1)
    connection.close()


BROWSER_HEADERS = {"Accept-Encoding": "gzip, deflate, br, zstd"}
GRAMMAR_RULES = 168


def rule_statements(text):
    """The rules of a grammar text, one line each (comments dropped, blanks squeezed)."""
    uncommented = re.sub(r"#[^\n]*", "", text)
    return [" ".join(s.split()) for s in uncommented.split(";")
            if re.match(r"^\s*[A-Z]+:\w+\s*=", s)]


def edit_grammar():
    """bench/corpus.grammar and bench/grammar, then copies of bench/grammar's rules under labels of
    their own up to 168 rules: the first round of copies builds constituents nothing uses; the
    later ones ask for a tag of their own first and so rarely start."""
    base = (ROOT / "bench" / "corpus.grammar").read_text() + (ROOT / "bench" / "grammar").read_text()
    copies = rule_statements((ROOT / "bench" / "grammar").read_text())
    lines = [base, "\n# --- Copies under labels of their own ---\n"]
    count, round_number = len(rule_statements(base)), 2
    while count < GRAMMAR_RULES:
        for rule in copies[:GRAMMAR_RULES - count]:
            copy = re.sub(r"^([A-Z]+):(\w+)", rf"\1:\g<2>{round_number}", rule)
            if round_number > 2:
                copy = re.sub(r"([=\s])([A-Z<>]*):(\w+)", rf"\1\2:\g<3>{round_number}", copy,
                              count=1)
            lines.append(copy + " ;\n")
            count += 1
        round_number += 1
    return "".join(lines)


class Page:
    """Calls the server as the page does, on one keep-alive connection per parallel call."""

    def __init__(self, host, port, gold=False):
        self.host, self.port = host, port
        self.gold = gold
        self.marks = collections.Counter()  # of the gold marks over every status answer
        self.bytes = 0

    def call(self, method, path, body=None, connection=None):
        own = connection is None
        connection = connection or http.client.HTTPConnection(self.host, self.port, timeout=120)
        payload = None if body is None else json.dumps(body).encode()
        headers = dict(BROWSER_HEADERS, **({"Content-Type": "application/json"} if body else {}))
        connection.request(method, path, body=payload, headers=headers)
        response = connection.getresponse()
        data = response.read()
        self.bytes += len(data)
        if response.status != 200:
            raise RuntimeError(f"{path}: {response.status} {data[:200]!r}")
        encoding = response.getheader("Content-Encoding")
        if encoding == "gzip":
            data = zlib.decompress(data, 16 + zlib.MAX_WBITS)
        elif encoding:
            return None  # Brotli, which Python cannot read: the timing is what matters here
        if own:
            connection.close()
        return json.loads(data) if response.getheader("Content-Type", "").startswith(
            "application/json") else data

    @staticmethod
    def plain(host, port, path):
        """A GET without compression, to read what a Brotli answer held."""
        connection = http.client.HTTPConnection(host, port, timeout=120)
        connection.request("GET", path)
        return json.loads(connection.getresponse().read())

    def statuses(self, grammar, texts, batch, parallel, shown):
        """The statuses of every sentence, `parallel` batches at a time, and the pictures of
        sentence `shown`. Answers the number of results read. `texts` are the sentences as the
        page sends them: plain texts, or with a gold file items with their place."""
        batches = [texts[i:i + batch] for i in range(0, len(texts), batch)]
        results = []

        def worker(mine):
            connection = http.client.HTTPConnection(self.host, self.port, timeout=120)
            for part in mine:
                answer = self.call("POST", "/api/parse", {"grammar": grammar, "sentences": part,
                                                          "pictures": False}, connection)
                if answer and self.gold:
                    check_gold_answer(answer, len(part))
                    self.marks.update(str(r["gold"]) for r in answer["results"])
                results.append(len(answer["results"]) if answer else len(part))
            connection.close()

        threads = [threading.Thread(target=worker, args=(batches[i::parallel],))
                   for i in range(parallel)]
        for thread in threads:
            thread.start()
        self.call("POST", "/api/parse", {"grammar": grammar, "sentences": [texts[shown]]})
        for thread in threads:
            thread.join()
        return sum(results)


def check_gold_answer(answer, count):
    """A status answer of a server with a gold file: a mark for each sentence and the sums."""
    results = answer["results"]
    if len(results) != count or any("gold" not in r for r in results):
        raise RuntimeError("a status answer without the gold marks")
    if not isinstance(answer.get("gold"), dict) or "valid" not in answer["gold"]:
        raise RuntimeError(f"a status answer without the gold sums: {answer.get('gold')!r}")


def bench_files(args, folder):
    """Writes the grammar and the corpus into `folder`, and with --gold the gold file too."""
    folder.mkdir(exist_ok=True)
    grammar = edit_grammar()
    (folder / "edit.grammar").write_text(grammar)
    (folder / "corpus.txt").write_text(subprocess.run(
        [sys.executable, str(ROOT / "bench" / "gen_corpus.py"), "--sentences",
         str(args.sentences), "--seed", "1"], check=True, capture_output=True, text=True).stdout)
    if args.gold:
        synthor = args.synthor or str(pathlib.Path(args.program).parent / "synthor")
        gold_file = folder / "gold.export"
        with open(folder / "corpus.txt", "rb") as corpus, open(gold_file, "wb") as gold:
            run = subprocess.run([synthor, "--corpus", "--format=export", "--max-trees=1",
                                  str(folder / "edit.grammar")], stdin=corpus, stdout=gold,
                                 stderr=subprocess.PIPE, text=True)
        # Malformed lines (3) and abandoned sentences (4) still leave a tree for each sentence.
        if run.returncode not in (0, 3, 4):
            raise SystemExit(f"workbench_load: {synthor} could not write the gold file "
                             f"(status {run.returncode}): {run.stderr.strip()[-300:]}")
    return grammar


def start_server(args, folder, gold):
    """The workbench on the bench files, with the gold file or without; answers the process and
    the address it printed."""
    command = [args.program] + ([f"--gold={folder / 'gold.export'}"] if gold else [])
    server = subprocess.Popen(command + [str(folder / "edit.grammar"), str(folder / "corpus.txt")],
                              stdout=subprocess.PIPE, text=True)
    return server, server.stdout.readline()


def stop_server(server):
    peak = peak_memory_kib(server.pid)
    server.send_signal(signal.SIGINT)
    server.wait(timeout=20)
    return peak


def page_items(session, gold):
    """The sentences as the page sends them: with a gold file, each with its sent_id and place."""
    if not gold:
        return [s["text"] for s in session["sentences"]]
    items = []
    for number, sentence in enumerate(session["sentences"], 1):
        found = [re.match(r"^# sent_id = (.*?)\s*$", c) for c in sentence.get("comments", [])]
        ids = [m.group(1) for m in found if m]
        items.append({"text": sentence["text"], "id": ids[0] if ids else "", "number": number})
    return items


def edit_round(page, round_number, sequential):
    """One page load and one edit; answers (files and session, page load, edit) in seconds."""
    host, port = page.host, page.port
    started = time.monotonic()
    for path in ("/", "/workbench.css", "/workbench.js"):
        page.call("GET", path)
    session = page.call("GET", "/api/session") or Page.plain(host, port, "/api/session")
    files = time.monotonic() - started
    if page.gold and not session.get("goldFile"):
        raise RuntimeError("the server was started with --gold but has no gold file")
    texts = page_items(session, page.gold)
    limits = session["limits"]
    batch = int(limits["maxSentences"])
    parallel = 1 if sequential else int(limits.get("maxParses", 1))
    page.call("POST", "/api/compile", {"grammar": session["grammar"]})
    read = page.statuses(session["grammar"], texts, batch, parallel, 0)
    load = time.monotonic() - started
    assert read == len(texts), (read, len(texts))
    # An edit: a comment at the end, so that the text is new to the server.
    edited = session["grammar"] + f"\n# edit {round_number}\n"
    started = time.monotonic()
    page.call("POST", "/api/compile", {"grammar": edited})
    page.statuses(edited, texts, batch, parallel, 0)
    edit = time.monotonic() - started
    # An edit that breaks every sentence: the clause rules taken out (with a gold file, every
    # gold tree lost).
    broken = re.sub(r"(?m)^Y:\w+ =[^;]*;", "", edited)
    started = time.monotonic()
    page.call("POST", "/api/compile", {"grammar": broken})
    page.statuses(broken, texts, batch, parallel, 0)
    return files, load, edit, time.monotonic() - started


def print_edit_figures(name, rounds, baseline=None):
    """The medians and bests of one server's rounds; with `baseline`, each median's ratio to it."""
    labels = ("page files and session", "page load to the first statuses", "edit to every status",
              "edit without the clause rules to every status")
    for column, label in enumerate(labels):
        values = [r[column] for r in rounds]
        line = f"{name}{label}: median {statistics.median(values) * 1000:.0f} ms, " \
               f"best {min(values) * 1000:.0f} ms"
        if baseline:
            before = statistics.median(r[column] for r in baseline)
            line += f", {statistics.median(values) / before:.2f}× without gold" if before else ""
        print(line)


def edit_run(args):
    if args.print_grammar:
        sys.stdout.write(edit_grammar())
        return 0
    folder = pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / f"workbench-load-{os.getpid()}"
    try:
        bench_files(args, folder)
    except (OSError, SystemExit):
        shutil.rmtree(folder, ignore_errors=True)
        raise
    kinds = [False, True] if args.gold else [False]
    servers, pages, rounds, peaks = {}, {}, {k: [] for k in kinds}, {}
    try:
        for gold in kinds:
            servers[gold], line = start_server(args, folder, gold)
            host, port = line.split("http://")[1].split("/")[0].rsplit(":", 1)
            pages[gold] = Page(host, int(port), gold)
        for round_number in range(args.rounds):
            # Taking turns at going first, so that neither always meets the other's leftovers.
            for gold in kinds if round_number % 2 == 0 else kinds[::-1]:
                rounds[gold].append(edit_round(pages[gold], round_number, args.sequential))
    finally:
        for gold, server in servers.items():
            peaks[gold] = stop_server(server)
        shutil.rmtree(folder, ignore_errors=True)
    print(f"{args.sentences} sentences, {GRAMMAR_RULES} rules, {args.rounds} rounds, "
          f"{'sequential' if args.sequential else 'parallel'} batches, "
          f"load average {os.getloadavg()[0]:.1f}")
    for gold in kinds:
        name = ("with gold: " if gold else "without gold: ") if args.gold else ""
        print_edit_figures(name, rounds[gold], rounds[False] if gold else None)
        print(f"{name}bytes read {pages[gold].bytes:,}, "
              f"server peak memory {peaks[gold] / 1024:.1f} MiB")
        if gold:
            print(f"with gold: marks over the {3 * args.rounds} passes: " + ", ".join(
                f"{mark} {count:,}" for mark, count in sorted(pages[gold].marks.items())))
    return 0


def screen_run(args):
    from selenium import webdriver
    from selenium.webdriver.support.ui import WebDriverWait
    folder = pathlib.Path(os.environ.get("TMPDIR", "/tmp")) / f"workbench-screen-{os.getpid()}"
    try:
        grammar = bench_files(args, folder)
    except (OSError, SystemExit):
        shutil.rmtree(folder, ignore_errors=True)
        raise
    kinds = [False, True] if args.gold else [False]
    servers, urls = {}, {}
    options = webdriver.ChromeOptions()
    options.binary_location = "/usr/bin/chromium"
    for flag in ("--headless", "--no-sandbox", "--disable-gpu", "--window-size=1366,768",
                 f"--user-data-dir={folder / 'profile'}"):
        options.add_argument(flag)
    last_status = ("const rows = document.querySelectorAll('#sentences tbody tr');"
                   "return rows.length ? rows[rows.length - 1].cells[2].innerText : ''")
    no_clauses = re.sub(r"(?m)^Y:\w+ =[^;]*;", "", grammar)
    # With a gold file the last row's status reads "... gold lost" and "... gold found".
    steps = {False: ((no_clauses, "partial"), (grammar, "complete tree")),
             True: ((no_clauses, "gold lost"), (grammar, "gold found"))}
    driver, shown = None, None
    timings = collections.defaultdict(list)
    try:
        for gold in kinds:
            servers[gold], line = start_server(args, folder, gold)
            urls[gold] = line.split("open ")[1].split(" ")[0]
        driver = webdriver.Chrome(service=webdriver.chrome.service.Service("/usr/bin/chromedriver"),
                                  options=options)

        def wait_until(text):
            WebDriverWait(driver, 120, poll_frequency=0.02).until(
                lambda d: text in d.execute_script(last_status))

        for round_number in range(args.rounds):
            for gold in kinds if round_number % 2 == 0 else kinds[::-1]:
                name = ("with gold, " if gold else "without gold, ") if args.gold else ""
                if shown != gold:
                    shown = gold
                    started = time.monotonic()
                    driver.get(urls[gold])
                    wait_until(steps[gold][1][1])
                    timings[gold, "page load"].append(time.monotonic() - started)
                    print(f"{name}page load to the last status: "
                          f"{timings[gold, 'page load'][-1]:.2f} s")
                for text, status in steps[gold]:
                    started = time.monotonic()
                    driver.execute_script("const area = document.getElementById('grammar');"
                                          "area.value = arguments[0];"
                                          "area.dispatchEvent(new Event('input'));", text)
                    wait_until(status)
                    timings[gold, "edit"].append(time.monotonic() - started)
                    print(f"{name}edit to the last status ({status}): "
                          f"{timings[gold, 'edit'][-1]:.2f} s, "
                          "0.40 s of it the pause before compiling")
    finally:
        if driver:
            driver.quit()
        for server in servers.values():
            stop_server(server)
        shutil.rmtree(folder, ignore_errors=True)
    if args.gold:
        for what in ("page load", "edit"):
            without, with_gold = (statistics.median(timings[g, what]) for g in kinds)
            print(f"{what}, median: without gold {without:.2f} s, with gold {with_gold:.2f} s, "
                  f"{with_gold / without:.2f}×")
    return 0


def main():
    options = argparse.ArgumentParser(description=__doc__.split("\n\n")[0])
    options.add_argument("--program", default=str(ROOT / "build" / "synthor-workbench"))
    options.add_argument("--clients", type=int, default=4)
    options.add_argument("--seconds", type=float, default=20)
    options.add_argument("--max-requests", type=int, default=50000, help="per client")
    options.add_argument("--edit", action="store_true", help="time the page load and an edit")
    options.add_argument("--sentences", type=int, default=2000)
    options.add_argument("--rounds", type=int, default=5)
    options.add_argument("--sequential", action="store_true",
                         help="with --edit: one batch at a time, as the page did before")
    options.add_argument("--print-grammar", action="store_true")
    options.add_argument("--gold", action="store_true",
                         help="with --edit or --screen: time a server with a gold file beside one "
                              "without, round by round")
    options.add_argument("--synthor", help="with --gold: the program that writes the gold file "
                                           "(default: synthor beside --program)")
    options.add_argument("--screen", action="store_true",
                         help="time the page load and edits in headless Chromium")
    args = options.parse_args()
    if args.screen:
        return screen_run(args)
    if args.edit or args.print_grammar:
        return edit_run(args)

    grammar = EXAMPLES / "english.grammar"
    sentences = [(EXAMPLES / f).read_text() for f in ("dog.txt", "partial.txt", "ambiguous.txt")]
    # Bytes, so that http.client sends the body with the headers in one packet.
    body = json.dumps({"grammar": grammar.read_text(), "sentences": sentences}).encode()
    server = subprocess.Popen([args.program, str(grammar)], stdout=subprocess.PIPE, text=True)
    url = server.stdout.readline().split("http://")[1].split("/")[0]
    host, port = url.rsplit(":", 1)
    latencies, failures = [], []
    deadline = time.monotonic() + args.seconds
    started = time.monotonic()
    threads = [threading.Thread(target=client, args=(host, int(port), body, deadline,
                                                     args.max_requests, latencies, failures))
               for _ in range(args.clients)]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    elapsed = time.monotonic() - started
    peak = peak_memory_kib(server.pid)
    processor = processor_seconds(server.pid)
    server.send_signal(signal.SIGINT)
    server.wait(timeout=20)

    latencies.sort()
    p99 = latencies[min(len(latencies) - 1, int(len(latencies) * 0.99))] if latencies else 0
    print(f"clients {args.clients}, {elapsed:.1f} s, {len(sentences)} sentences a request")
    print(f"requests {len(latencies)}, failed {len(failures)}")
    print(f"requests/s {len(latencies) / elapsed:.0f}")
    print(f"latency p50 {statistics.median(latencies) * 1000:.2f} ms, p99 {p99 * 1000:.2f} ms")
    print(f"server peak memory {peak / 1024:.1f} MiB")
    if latencies:
        print(f"server processor time {processor:.2f} s, "
              f"{processor / len(latencies) * 1000:.3f} ms a request")
    return 1 if failures or not latencies else 0


if __name__ == "__main__":
    sys.exit(main())
