#!/usr/bin/env python3
"""Runs a new build of synthor and an older one side by side on many inputs and reports every
run whose standard output, standard error or exit status differ.

    bench/against_baseline.py [options] NEW BASELINE

The promise it checks: without the long options the program prints the same bytes as before.
The runs come in two groups, reported apart:

  short  only short options (-d1, -d2, -d8, -d15, -r, -b, -s, -t and their combinations), on
         every end-to-end case's grammar and input, the examples, random grammars and
         sentences, and awkward inputs (NUL bytes, CRLF, lone CR, huge lines, bytes that are not
         UTF-8, a closed or unreadable standard input, a full standard output, bad arguments);
         a difference here breaks the promise unless it is a deliberate mend
  long   the end-to-end cases' own arguments and corpus runs (--corpus with the default, penn
         and json formats): differences are listed for a person to judge

Without BASELINE (or with a BASELINE that is not an executable) the script says so and exits 0,
so that it can stand in scripts that run where no older build exists.

Each difference is written to the report (default: bench/work/against-baseline/report.txt) with
the command line, the environment and the first lines where the two outputs part; the inputs of
each differing run are kept beside it, so that a run can be repeated by hand.  Both programs run
as "synthor" (argv[0]), in the same folder, with the same input.

Options:
  --random=N    random grammars to generate (default 300), each with three sentences
  --seed=S      seed of the random grammars (default 1)
  --jobs=N      runs at a time (default 4)
  --timeout=S   seconds a run may take (default 30); a run that takes longer counts as "timeout"
  --only=GROUPS comma-separated subset of cases,examples,random,awkward,long
  --out=DIR     where the report and the inputs of differing runs go
  --quick       fewer option combinations (for a check of the script itself)

Exit status: 0 when no run differs, 3 when some do, 2 for bad arguments.
"""

import concurrent.futures
import hashlib
import itertools
import os
import random
import shutil
import signal
import subprocess
import sys
import tempfile
import time
from dataclasses import dataclass, field
from pathlib import Path

HERE = Path(__file__).resolve().parent
ROOT = HERE.parent
CASES = ROOT / "tests" / "cases"
EXAMPLES = ROOT / "examples"

DEBUG_LEVELS = [[], ["-d1"], ["-d2"], ["-d8"], ["-d15"]]
FLAGS = ["-r", "-b", "-s", "-t"]


def option_combinations(quick):
    """Every debug level with every subset of the other short options."""
    flag_sets = [[]] + [[f] for f in FLAGS] if quick else [
        list(c) for n in range(len(FLAGS) + 1) for c in itertools.combinations(FLAGS, n)
    ]
    levels = DEBUG_LEVELS + ([] if quick else [["-d1", "-d2"], ["-d2", "-d8"]])
    return [level + flags for level in levels for flags in flag_sets]


def traces(args):
    """Whether a run prints a trace, which the exact engine alone writes."""
    return any(a.startswith("-d") or a.startswith("-b") for a in args)


@dataclass
class Run:
    group: str  # "short" or "long"
    name: str
    args: list
    cwd: Path
    stdin: object = None  # bytes, a Path, "closed", or None for empty input
    env: dict = field(default_factory=dict)
    stdout_path: str = None  # write standard output here instead of capturing it (/dev/full)


class Captured:
    """What a program wrote to one stream: its digest and length, and its first bytes."""

    HEAD = 4 << 20

    def __init__(self, file):
        file.seek(0)
        digest = hashlib.sha256()
        self.length = 0
        self.head = file.read(self.HEAD)
        chunk = self.head
        while chunk:
            digest.update(chunk)
            self.length += len(chunk)
            chunk = file.read(1 << 20)
        self.digest = digest.digest()
        file.close()

    def __eq__(self, other):
        return self.digest == other.digest and self.length == other.length


@dataclass
class Outcome:
    status: object
    stdout: Captured
    stderr: Captured
    seconds: float


def run_one(program, run, timeout):
    env = {k: v for k, v in os.environ.items() if not k.startswith("SYNTHOR_")}
    env.update(run.env)
    stdin = subprocess.DEVNULL
    infile = None
    fd = None
    preexec = None
    if isinstance(run.stdin, bytes):
        infile = tempfile.TemporaryFile()
        infile.write(run.stdin)
        infile.seek(0)
        stdin = infile
    elif isinstance(run.stdin, Path):
        fd = os.open(run.stdin, os.O_RDONLY)  # a folder opens, and reading it fails
        stdin = fd
    elif run.stdin == "closed":
        preexec = lambda: os.close(0)  # noqa: E731
    out = tempfile.TemporaryFile()
    err = tempfile.TemporaryFile()
    started = time.monotonic()
    stdout = out
    if run.stdout_path:
        stdout = open(run.stdout_path, "wb")
    try:
        proc = subprocess.Popen(
            ["synthor"] + run.args,
            executable=program,
            cwd=run.cwd,
            stdin=stdin,
            stdout=stdout,
            stderr=err,
            env=env,
            preexec_fn=preexec,
            start_new_session=True,
        )
        try:
            status = proc.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            os.killpg(proc.pid, signal.SIGKILL)
            proc.wait()
            status = "timeout"
    finally:
        if fd is not None:
            os.close(fd)
        if infile:
            infile.close()
        if run.stdout_path:
            stdout.close()
    result = Outcome(status, Captured(out), Captured(err), time.monotonic() - started)
    return result


def first_parting(a, b, context=3, width=12):
    """The lines around the first place where a and b differ, both sides."""
    la = a.split(b"\n")
    lb = b.split(b"\n")
    i = 0
    while i < len(la) and i < len(lb) and la[i] == lb[i]:
        i += 1
    start = max(0, i - context)

    def show(lines):
        shown = []
        for n in range(start, min(len(lines), i + width)):
            text = lines[n]
            if len(text) > 300:
                text = text[:300] + b"...(%d bytes)" % len(lines[n])
            shown.append("    %6d| %s" % (n + 1, text.decode("utf-8", "backslashreplace")))
        return "\n".join(shown)

    return "first difference at line %d (of %d / %d)\n  new:\n%s\n  baseline:\n%s" % (
        i + 1,
        len(la),
        len(lb),
        show(la),
        show(lb),
    )


# --- random grammars and sentences, over a small vocabulary so that rules often match ---------


class Generator:
    SYNONYMS = [":N <- :PROP ;\n", "X:np <- :N ;\n", "OBJ <- SUBJ ;\n", ":A[->nil] <- :ADJ ;\n"]
    KINDS = [" = ", " = ", " =+ ", " =! "]
    LHS_FUNCTIONS = ["", "X", "Y", "S", "O", "-P"]
    LHS_FORMS = ["np", "vp", "x", "y", "cl", "V-"]
    POSTFIX = ["", "", "", "?", "*", "+", "??", "+?", "*+"]
    FUNCTIONS = ["", "", "X", "SUBJ", "OBJ", "-P", "{SUBJ,OBJ}", "X[->H]", "[->H]", "Y[->nil]"]
    FORMS = ["", "N", "V", "V-", "np", "x", "vp", "{N,np}", "x[->Y]", "N[->y]", "ADJ"]
    WORDS = ["dog", "saw", "the", "big", "Mary"]
    BASES = ["dog", "see", "saw", "the"]
    READING_FORMS = ["N", "V", "ADJ", "PROP", "V-", "DET"]
    READING_FUNCTIONS = ["SUBJ", "OBJ", "-P", "P", ">N"]

    def __init__(self, seed):
        self.random = random.Random(seed)

    def below(self, n):
        return self.random.randrange(n)

    def chance(self, one_in):
        return self.below(one_in) == 0

    def pick(self, choices):
        return self.random.choice(choices)

    def grammar(self):
        text = "".join(self.pick(self.SYNONYMS) for _ in range(self.below(3)))
        return text + "".join(self.rule() for _ in range(1 + self.below(5)))

    def rule(self):
        return self.lhs() + self.pick(self.KINDS) + self.expression(2 + self.below(2)) + " ;\n"

    def lhs(self):
        text = self.pick(self.LHS_FUNCTIONS) + ":" + self.pick(self.LHS_FORMS)
        if self.chance(4):
            text += "_Y" if self.chance(2) else "_Y:y"
        return text

    def expression(self, depth):
        if depth == 0 or self.chance(3):
            return self.symbol() + self.pick(self.POSTFIX)
        kind = self.below(4)
        if kind == 0:
            return self.expression(depth - 1) + " || " + self.expression(depth - 1)
        if kind == 1:  # repeated groups of repetitions grow too fast for the exact engine
            return "(" + self.expression(depth - 1) + ")" + ("?" if self.chance(2) else "")
        return self.expression(depth - 1) + " " + self.expression(depth - 1)

    def symbol(self):
        if self.chance(10):
            return "$," if self.chance(2) else "'$.'"
        text = self.pick(self.FUNCTIONS)
        form = self.pick(self.FORMS)
        if form or not text:
            text += ":" + (form or "N")
        if self.chance(5):
            text += "_Y" if self.chance(2) else "_:y"
        if self.chance(8):
            text += '."dog"' if self.chance(2) else ".'saw'"
        return text

    def sentence(self):
        text = "".join(self.word_line() for _ in range(self.below(7)))
        if self.chance(2):
            text += "$.\n"
        return text

    def word_line(self):
        if self.chance(8):
            return "$,\n" if self.chance(2) else "$.\n"
        if self.chance(25):
            return 'odd "odd" N\n'  # no function tag: malformed
        text = self.pick(self.WORDS) + self.reading()
        if self.chance(4):
            text += self.reading()
        return text + "\n"

    def reading(self):
        text = ' "%s" %s @%s' % (
            self.pick(self.BASES),
            self.pick(self.READING_FORMS),
            self.pick(self.READING_FUNCTIONS),
        )
        if self.chance(4):
            text += " @#FS-STA" if self.chance(2) else " @#NH"
        return text


# --- the runs ---------------------------------------------------------------------------------


def engine_variants(args):
    """A run without a trace under the program's own engine and under the exact one."""
    if traces(args):
        return [{}]
    return [{}, {"SYNTHOR_ENGINE": "exact"}]


def read_args(case):
    lines = (case / "args").read_bytes().decode("utf-8", "surrogateescape").split("\n")
    return [line for line in lines if line]


def case_stdin(case):
    path = case / "stdin"
    return path if path.exists() else None


# Cases whose listing or traces take minutes or gigabytes (a rule that takes minutes to render,
# which -b and every trace do; matches that multiply at every step): only their runs without a
# listing or trace are compared.
UNRENDERABLE = {
    "grammar_nested_plus_signs_are_read_without_rendering_the_rule",
    "optional_symbols_over_one_word_cost_their_distinct_matches",
    "stacked_plus_over_one_word_costs_its_distinct_matches",
}


def case_runs(combos, seen):
    runs = []
    for case in sorted(p for p in CASES.iterdir() if (p / "args").is_file()):
        args = read_args(case)
        stdin = case_stdin(case)
        long_args = any(a.startswith("--") for a in args)
        for env in engine_variants(args):
            runs.append(Run("long" if long_args else "short", "case %s" % case.name, args, case,
                            stdin, env))
        grammar = args[-1] if args else None
        if not grammar or not (case / grammar).is_file():
            continue
        if stdin is not None and not stdin.is_file():
            continue
        key = (hashlib.sha1((case / grammar).read_bytes()).hexdigest(),
               hashlib.sha1(stdin.read_bytes() if stdin else b"").hexdigest())
        if key in seen:
            continue
        seen.add(key)
        for combo in combos:
            if case.name in UNRENDERABLE and traces(combo):
                continue
            for env in engine_variants(combo):
                runs.append(Run("short", "case %s" % case.name, combo + [grammar], case, stdin,
                                env))
        runs.extend(corpus_runs("case %s" % case.name, case, grammar, stdin))
    return runs


def corpus_runs(name, cwd, grammar, stdin):
    runs = []
    for extra in (["--corpus"], ["--corpus", "--format=penn"], ["--corpus", "--format=json"],
                  ["--format=penn"], ["--format=json"], ["--corpus", "-s", "--jobs=1"],
                  ["--corpus", "--jobs=3"], ["--corpus", "-t", "-d1", "--jobs=1"]):
        runs.append(Run("long", name, extra + [grammar], cwd, stdin))
    return runs


def example_runs(combos):
    runs = []
    grammar = "english.grammar"
    for text in sorted(EXAMPLES.glob("*.txt")):
        for combo in combos:
            for env in engine_variants(combo):
                runs.append(Run("short", "example %s" % text.name, combo + [grammar], EXAMPLES,
                                text, env))
        runs.extend(corpus_runs("example %s" % text.name, EXAMPLES, grammar, text))
    return runs


RANDOM_COMBOS = [[], ["-d1"], ["-d2"], ["-d8"], ["-d15"], ["-r"], ["-b"], ["-s"], ["-t"],
                 ["-s", "-t"], ["-r", "-d1", "-s"]]


def random_runs(count, seed, folder):
    generator = Generator(seed)
    runs = []
    for n in range(count):
        grammar = folder / ("random-%d.grammar" % n)
        grammar.write_text(generator.grammar())
        sentences = [generator.sentence() for _ in range(3)]
        for i, sentence in enumerate(sentences):
            for combo in RANDOM_COMBOS:
                for env in engine_variants(combo):
                    runs.append(Run("short", "random %d.%d" % (n, i), combo + [grammar.name],
                                    folder, sentence.encode(), env))
        corpus = "\n".join(sentences).encode()
        for extra in (["--corpus", "--jobs=1"], ["--corpus", "--format=penn"],
                      ["--corpus", "--format=json", "-s"]):
            runs.append(Run("long", "random %d corpus" % n, extra + [grammar.name], folder,
                            corpus))
    return runs


AWKWARD_GRAMMAR = b""":N <- :PROP ;
X:np = :DET? :ADJ* :N ;
S:cl = SUBJ:np :V OBJ:np? '$.'? ;
"""

LINES = [b'The "the" DET @>N', b'old "old" ADJ @>N', b'dog "dog" N @SUBJ', b'saw "see" V @P',
         b'Mary "Mary" PROP @OBJ', b'$.']


def awkward_inputs():
    plain = b"\n".join(LINES) + b"\n"
    huge_word = b"d" * (1 << 20)
    return {
        "plain": plain,
        "empty": b"",
        "newlines only": b"\n\n\n",
        "no final line end": plain.rstrip(b"\n"),
        "crlf": plain.replace(b"\n", b"\r\n"),
        "lone cr": plain.replace(b"\n", b"\r"),
        "cr inside a line": b'dog "dog" N\r @SUBJ\nsaw "see" V @P\n',
        "nul in word": b'd\0og "dog" N @SUBJ\nsaw "see" V @P\n',
        "nul in tag": b'dog "dog" N\0 @SUBJ\nsaw "see" V @P\n',
        "nul line": b"\0\n" + plain,
        "not utf-8": b'\xff\xfe "\xc3" N @SUBJ\nsaw "see" V @P\n',
        "tabs": plain.replace(b" ", b"\t"),
        "double blanks": plain.replace(b" ", b"  "),
        "huge word": huge_word + b' "dog" N @SUBJ\nsaw "see" V @P\n',
        "huge tag": b'dog "dog" ' + huge_word + b" @SUBJ\n",
        "huge blank line": b" " * (1 << 20) + b"\n" + plain,
        "many words": (b'dog "dog" N @SUBJ\n' * 3000),
        "many readings": b'dog' + b' "dog" N @SUBJ' * 2000 + b"\n",
        "malformed": b'dog "dog\nsaw see V @P\n@\n"\n',
        "half lines": b'dog\nsaw "see"\n',
    }


def awkward_grammars():
    return {
        "plain": AWKWARD_GRAMMAR,
        "crlf": AWKWARD_GRAMMAR.replace(b"\n", b"\r\n"),
        "lone cr": AWKWARD_GRAMMAR.replace(b"\n", b"\r"),
        "nul": AWKWARD_GRAMMAR.replace(b":DET?", b":D\0ET?"),
        "nul in comment": b"# a\0b\n" + AWKWARD_GRAMMAR,
        "not utf-8": AWKWARD_GRAMMAR + b":\xff = :N ;\n",
        "huge line": b"X:np = " + b":N " * 20000 + b":N ;\n" + AWKWARD_GRAMMAR,
        "huge tag": b"X:np = :" + b"N" * (1 << 20) + b" ;\n" + AWKWARD_GRAMMAR,
        "huge comment": b"#" + b"c" * (1 << 20) + b"\n" + AWKWARD_GRAMMAR,
        "no final line end": AWKWARD_GRAMMAR.rstrip(b"\n"),
        "error": b"X:np = :N |\n",
        "empty": b"",
    }


def awkward_runs(folder):
    runs = []
    combos = [[], ["-d1"], ["-d15"], ["-r"], ["-b"], ["-s"], ["-t"]]
    for gname, gtext in awkward_grammars().items():
        path = folder / ("awkward-%s.grammar" % gname.replace(" ", "-"))
        path.write_bytes(gtext)
        inputs = awkward_inputs() if gname == "plain" else {"plain": awkward_inputs()["plain"]}
        for iname, itext in inputs.items():
            for combo in combos:
                for env in engine_variants(combo):
                    runs.append(Run("short", "awkward grammar %s, input %s" % (gname, iname),
                                    combo + [path.name], folder, itext, env))
    plain = "awkward-plain.grammar"
    text = awkward_inputs()["plain"]
    for stdin_kind in ("closed", folder):
        for combo in ([], ["-s"], ["-b"]):
            runs.append(Run("short", "awkward stdin %s" % stdin_kind, combo + [plain], folder,
                            stdin_kind))
    for combo in ([], ["-d1"], ["-s"], ["-b"], ["-r"]):
        run = Run("short", "awkward stdout /dev/full", combo + [plain], folder, text)
        run.stdout_path = "/dev/full"
        runs.append(run)
    for args in ([], ["-h"], ["-h", plain], ["-q", plain], ["-", plain], ["-d", plain],
                 ["-dx", plain], ["-d12", plain], ["-d0", plain], ["-d-", plain],
                 ["-bx", plain], ["-sq", plain], ["-C", "-I", "-S", "-T", "-x", plain],
                 ["-c", plain], ["nowhere.grammar"], [str(folder)], ["word", plain],
                 ["-s", "-"], ["", plain], ["-t"], ["-d1"], ["-h", "-d1", plain],
                 ["-d1", "-h", plain], [plain, plain]):
        runs.append(Run("short", "awkward arguments %r" % (args,), args, folder, text))
    return runs


# --- the comparison ---------------------------------------------------------------------------


def describe(run):
    env = " ".join("%s=%s" % kv for kv in run.env.items())
    stdin = run.stdin
    if isinstance(stdin, Path):
        stdin = str(stdin)
    elif isinstance(stdin, bytes):
        stdin = "%d bytes" % len(stdin)
    out = " >%s" % run.stdout_path if run.stdout_path else ""
    return "(cd %s && %s synthor %s)%s  stdin: %s" % (
        run.cwd, env, " ".join(repr(a) if not a or " " in a else a for a in run.args), out, stdin)


def compare(new, baseline, run, timeout):
    a = run_one(new, run, timeout)
    b = run_one(baseline, run, timeout)
    parts = []
    if a.status != b.status:
        parts.append("status: new %s, baseline %s" % (a.status, b.status))
    stopped = ("timeout", -signal.SIGKILL)  # by the timeout, or by the kernel short of memory
    if a.status in stopped or b.status in stopped:
        return parts, a.seconds, b.seconds  # what a stopped run wrote depends on when it stopped
    for stream in ("stdout", "stderr"):
        x, y = getattr(a, stream), getattr(b, stream)
        if x != y:
            parts.append("%s differs (%d bytes new, %d baseline): %s" % (
                stream, x.length, y.length, first_parting(x.head, y.head)))
    return parts, a.seconds, b.seconds


def main(argv):
    options = {"random": 300, "seed": 1, "jobs": 4, "timeout": 30.0, "only": None,
               "out": str(HERE / "work" / "against-baseline"), "quick": False}
    positional = []
    for arg in argv:
        if arg in ("-h", "--help"):
            print(__doc__)
            return 0
        if arg == "--quick":
            options["quick"] = True
        elif arg.startswith("--") and "=" in arg:
            key, value = arg[2:].split("=", 1)
            if key not in options:
                print("against_baseline: unknown option %s" % arg, file=sys.stderr)
                return 2
            options[key] = type(options[key])(value) if options[key] is not None else value
        elif arg.startswith("--"):
            print("against_baseline: unknown option %s" % arg, file=sys.stderr)
            return 2
        else:
            positional.append(arg)
    if len(positional) < 2 or not os.access(positional[1], os.X_OK):
        print("against_baseline: no baseline program given: nothing compared", file=sys.stderr)
        return 0
    new, baseline = (os.path.abspath(p) for p in positional[:2])
    groups = set((options["only"] or "cases,examples,random,awkward,long").split(","))
    out = Path(options["out"])
    shutil.rmtree(out, ignore_errors=True)
    (out / "inputs").mkdir(parents=True)
    work = Path(tempfile.mkdtemp(prefix="synthor-against-"))
    try:
        combos = option_combinations(options["quick"])
        runs = []
        if "cases" in groups or "long" in groups:
            runs += case_runs(combos, set())
        if "examples" in groups:
            runs += example_runs(combos)
        if "random" in groups:
            runs += random_runs(options["random"], options["seed"], work)
        if "awkward" in groups:
            runs += awkward_runs(work)
        if "long" not in groups:
            runs = [r for r in runs if r.group != "long"]
        if "cases" not in groups:
            runs = [r for r in runs if not (r.group == "short" and r.name.startswith("case "))]
        return report(runs, new, baseline, options, out)
    finally:
        shutil.rmtree(work, ignore_errors=True)


def report(runs, new, baseline, options, out):
    differing = {"short": [], "long": []}
    counts = {"short": 0, "long": 0}
    timings = []
    with concurrent.futures.ThreadPoolExecutor(options["jobs"]) as pool:
        futures = {pool.submit(compare, new, baseline, r, options["timeout"]): r for r in runs}
        for future in concurrent.futures.as_completed(futures):
            run = futures[future]
            counts[run.group] += 1
            done = counts["short"] + counts["long"]
            if done % 2000 == 0 or done == len(runs):
                print("%d of %d runs" % (done, len(runs)), file=sys.stderr, flush=True)
            parts, new_seconds, baseline_seconds = future.result()
            timings.append((max(new_seconds, baseline_seconds), new_seconds, baseline_seconds, run))
            if max(new_seconds, baseline_seconds) > 10:
                print("slow: %.1f s, %.1f s: %s" % (new_seconds, baseline_seconds, describe(run)),
                      file=sys.stderr, flush=True)
            if parts:
                differing[run.group].append((run, parts))
                print("differs: %s" % describe(run), file=sys.stderr, flush=True)
    lines = ["new: %s" % new, "baseline: %s" % baseline]
    for group in ("short", "long"):
        found = sorted(differing[group], key=lambda d: (d[0].name, d[0].args))
        lines.append("")
        lines.append("== %s options: %d runs, %d differ" % (group, counts[group], len(found)))
        for n, (run, parts) in enumerate(found):
            kept = keep_input(run, out / "inputs" / ("%s-%d" % (group, n)))
            lines.append("")
            lines.append("-- %s-%d %s" % (group, n, run.name))
            lines.append("   " + describe(run) + kept)
            lines.extend("   " + p for p in parts)
    lines.append("")
    lines.append("== the slowest runs (seconds: new, baseline)")
    for _, new_seconds, baseline_seconds, run in sorted(timings, key=lambda t: -t[0])[:15]:
        lines.append("   %7.2f %7.2f  %s" % (new_seconds, baseline_seconds, describe(run)))
    text = "\n".join(lines) + "\n"
    (out / "report.txt").write_text(text)
    for group in ("short", "long"):
        print("%s options: %d runs, %d differ" % (group, counts[group], len(differing[group])))
    print("report: %s" % (out / "report.txt"))
    return 3 if differing["short"] or differing["long"] else 0


def keep_input(run, folder):
    folder.mkdir(parents=True)
    if isinstance(run.stdin, bytes):
        (folder / "stdin").write_bytes(run.stdin)
    elif isinstance(run.stdin, Path) and run.stdin.is_file():
        shutil.copy(run.stdin, folder / "stdin")
    if run.args and (run.cwd / run.args[-1]).is_file():
        shutil.copy(run.cwd / run.args[-1], folder / "grammar")
    return "  (input kept in %s)" % folder


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
