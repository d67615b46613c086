#!/usr/bin/python3
"""The Python module and the Dask recipe beside `synthor --corpus`: sentences per second.

    bench/python_corpus.py [--sentences N] [--rounds R] [--jobs J,...] [--no-dask] [BUILD]

BUILD is the build folder (default: build/ at the top of the repository): its `synthor` and its
Python package `python/synthor`. The corpus is bench/gen_corpus.py --seed 1 with N sentences
(default 20000), parsed with bench/corpus.grammar. For each J (default 1,2) it times, R rounds
(default 3) interleaved, each mode going first in turn, after one untimed run of each, and
reports the medians:

  cli      synthor --corpus --jobs=J, trees written to a file
  trees    grammar.parse_corpus(file, jobs=J), each sentence's trees taken as Tree objects
           (views whose nodes become Python objects as they are read)
  labels   the same, each tree's root label read
  dicts    the same, every tree made into dicts and lists at once (Tree.to_dict())
  text     the same, each sentence's corpus_text() written to a file

and for J = 2, unless --no-dask, the Dask recipe (examples/python/dask_corpus.py) on a local
cluster of two worker processes, started once beforehand and warmed up by one untimed run.
Each row gives the median wall time, sentences per second and the rate against `cli` with the
same J (above 1: faster), then the least processor time of a round (user and system, all
threads: the work done, which a busy machine disturbs less) and its ratio likewise; the Dask
workers' processor time is not seen here.
The text mode and the Dask recipe must write the bytes the program writes: status 3 when they
do not, 1 when a run fails, 2 for bad arguments.
"""

import argparse
import os
import pathlib
import resource
import statistics
import subprocess
import sys
import tempfile
import time

HERE = pathlib.Path(__file__).resolve().parent
ROOT = HERE.parent


def arguments():
    parser = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    parser.add_argument("--sentences", type=int, default=20000)
    parser.add_argument("--rounds", type=int, default=3)
    parser.add_argument("--jobs", default="1,2")
    parser.add_argument("--no-dask", action="store_true")
    parser.add_argument("build", nargs="?", default=str(ROOT / "build"))
    args = parser.parse_args()
    try:
        args.jobs = [int(j) for j in args.jobs.split(",")]
    except ValueError:
        parser.error("--jobs takes whole numbers separated by commas")
    if args.sentences < 1 or args.rounds < 1 or min(args.jobs) < 1:
        parser.error("--sentences, --rounds and --jobs must be at least 1")
    return args


def processor_seconds(who):
    used = resource.getrusage(who)
    return used.ru_utime + used.ru_stime


def timed(run):
    """Runs `run` and returns its wall time and the processor time of this process's threads."""
    started, cpu = time.perf_counter(), processor_seconds(resource.RUSAGE_SELF)
    run()
    return time.perf_counter() - started, processor_seconds(resource.RUSAGE_SELF) - cpu


def run_cli(program, grammar, corpus, jobs, out):
    with open(corpus, "rb") as source, open(out, "wb") as sink:
        cpu = processor_seconds(resource.RUSAGE_CHILDREN)
        started = time.perf_counter()
        done = subprocess.run([program, "--corpus", "--jobs=%d" % jobs, "--quiet", grammar],
                              stdin=source, stdout=sink, stderr=subprocess.PIPE)
        wall = time.perf_counter() - started
        cpu = processor_seconds(resource.RUSAGE_CHILDREN) - cpu
    if done.returncode != 0:
        sys.exit("python_corpus: %s ended with status %d: %s"
                 % (program, done.returncode, done.stderr.decode(errors="replace")[:500]))
    return wall, cpu


def run_trees(grammar, corpus, jobs, out):
    def run():
        with open(corpus, "rb") as source:
            for parse in grammar.parse_corpus(source, jobs=jobs):
                parse.trees

    return timed(run)


def run_labels(grammar, corpus, jobs, out):
    def run():
        with open(corpus, "rb") as source:
            for parse in grammar.parse_corpus(source, jobs=jobs):
                [tree.label for tree in parse.trees]

    return timed(run)


def run_dicts(grammar, corpus, jobs, out):
    def run():
        with open(corpus, "rb") as source:
            for parse in grammar.parse_corpus(source, jobs=jobs):
                [tree.to_dict() for tree in parse.trees]

    return timed(run)


def run_text(grammar, corpus, jobs, out):
    def run():
        with open(corpus, "rb") as source, open(out, "w", encoding="utf-8",
                                                  errors="surrogateescape", newline="") as sink:
            for parse in grammar.parse_corpus(source, jobs=jobs):
                sink.write(parse.corpus_text())

    return timed(run)


def dask_runner(grammar_text):
    """A timed run of the recipe on a local two-worker cluster, and the cluster to close."""
    from dask.distributed import Client, LocalCluster

    # The workers unpickle the recipe's functions by its module name, from the same sys.path.
    sys.path.insert(0, str(ROOT / "examples" / "python"))
    import dask_corpus as recipe

    cluster = LocalCluster(n_workers=2, threads_per_worker=1, processes=True, host="127.0.0.1",
                           dashboard_address=None)
    client = Client(cluster)

    def run_dask(grammar, corpus, jobs, out):
        started = time.perf_counter()
        with open(corpus, encoding="utf-8", errors="surrogateescape", newline="") as source:
            text = recipe.parse_corpus_on(client, grammar_text, source)
        with open(out, "w", encoding="utf-8", errors="surrogateescape", newline="") as sink:
            sink.write(text)
        return time.perf_counter() - started, None  # the workers' processor time is not seen

    return run_dask, lambda: (client.close(), cluster.close())


def same_bytes(a, b):
    with open(a, "rb") as first, open(b, "rb") as second:
        return first.read() == second.read()


def main():
    args = arguments()
    build = pathlib.Path(args.build).resolve()
    program = str(build / "synthor")
    if not os.access(program, os.X_OK) or not (build / "python" / "synthor").is_dir():
        sys.exit("python_corpus: no synthor and python/synthor in %s" % build)
    sys.path.insert(0, str(build / "python"))
    import synthor

    grammar_file = str(HERE / "corpus.grammar")
    grammar_text = pathlib.Path(grammar_file).read_text()
    grammar = synthor.Grammar(grammar_text)
    work = tempfile.TemporaryDirectory(prefix="synthor-python-bench.")
    corpus = os.path.join(work.name, "corpus.txt")
    with open(corpus, "wb") as out:
        subprocess.run([sys.executable, str(HERE / "gen_corpus.py"), "--sentences",
                        str(args.sentences), "--seed", "1"], stdout=out, check=True)

    cpu = next((l.split(":", 1)[1].strip() for l in open("/proc/cpuinfo")
                if l.startswith("model name")), "?")
    print("build:   %s (module %s)" % (build, synthor.__file__))
    print("machine: %d cores, %s, load %s" % (os.cpu_count(), cpu,
                                              " ".join(open("/proc/loadavg").read().split()[:3])))
    print("corpus:  %d sentences (bench/gen_corpus.py --seed 1), %d rounds, medians"
          % (args.sentences, args.rounds))
    print()

    modes = {
        "cli": lambda g, c, j, o: run_cli(program, grammar_file, c, j, o),
        "trees": run_trees,
        "labels": run_labels,
        "dicts": run_dicts,
        "text": run_text,
    }
    close_dask = None
    if not args.no_dask and 2 in args.jobs:
        try:
            run_dask, close_dask = dask_runner(grammar_text)
        except ImportError as missing:
            print("python_corpus: no Dask (%s); its row is left out" % missing, file=sys.stderr)
        else:
            run_dask(grammar, corpus, 2, os.path.join(work.name, "warm-up"))
            modes["dask"] = run_dask

    status = 0
    print("%-34s %9s %12s %9s %12s %9s" % ("mode", "wall", "sentences/s", "vs cli",
                                           "processor", "vs cli"))
    for jobs in args.jobs:
        names = [m for m in modes if m != "dask" or jobs == 2]
        walls = {name: [] for name in names}
        for name in names:  # a run of each first, untimed: caches, page faults, thread stacks
            if name != "dask":
                modes[name](grammar, corpus, jobs, os.path.join(work.name, "warm-up"))
        for round_ in range(args.rounds):
            shift = round_ % len(names)
            for name in names[shift:] + names[:shift]:
                out = os.path.join(work.name, "%s-%d.out" % (name, jobs))
                walls[name].append(modes[name](grammar, corpus, jobs, out))
        cli_out = os.path.join(work.name, "cli-%d.out" % jobs)
        for name in ["text", "dask"]:
            out = os.path.join(work.name, "%s-%d.out" % (name, jobs))
            if name in walls and not same_bytes(out, cli_out):
                print("python_corpus: %s with jobs=%d wrote other bytes than --corpus"
                      % (name, jobs), file=sys.stderr)
                status = 3
        cli = statistics.median(w for w, _ in walls["cli"])
        cli_cpu = min(c for _, c in walls["cli"])
        for name in names:
            wall = statistics.median(w for w, _ in walls[name])
            cpus = [c for _, c in walls[name] if c is not None]
            label = {"cli": "synthor --corpus --jobs=%d" % jobs,
                     "trees": "parse_corpus(jobs=%d), .trees" % jobs,
                     "labels": "parse_corpus(jobs=%d), root labels" % jobs,
                     "dicts": "parse_corpus(jobs=%d), to_dict()" % jobs,
                     "text": "parse_corpus(jobs=%d), corpus_text" % jobs,
                     "dask": "Dask, 2 local workers"}[name]
            cpu = "%10.2f s %8.2fx" % (min(cpus), cli_cpu / min(cpus)) if cpus else ""
            print("%-34s %7.2f s %12.0f %8.2fx %s" % (label, wall, args.sentences / wall,
                                                      cli / wall, cpu))
    if close_dask:
        close_dask()
    work.cleanup()
    return status


if __name__ == "__main__":
    sys.exit(main())
