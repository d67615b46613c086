"""Grammars: compiled from text or a file, errors as the program prints them, read-only."""

import pytest

import synthor


@pytest.mark.parametrize(
    "text",
    [
        "X:np = >N:DET X:N ;\nS:cl = SUBJ:np P:V ;\nX:ap = {} ;\n",  # a syntax error on line 3
        "X:np = >N:DET X:N ;\n\nS:cl = ;\n",  # an empty body: the other stream's message
        "X:np = >N:DET (X:N\n",  # the text ends inside a body
    ],
)
def test_grammar_error_carries_what_the_program_prints(tmp_path, run, text):
    path = tmp_path / "broken.grammar"
    path.write_text(text)
    with pytest.raises(synthor.GrammarError) as raised:
        synthor.Grammar(text)
    printed = run(str(path), status=(1,))
    # The program prints the error, then "Failed to parse rules!" (the empty-symbol message goes
    # to standard error instead, which the exception carries all the same).
    assert printed.endswith(b"Failed to parse rules!\n")
    error = raised.value
    assert isinstance(error, synthor.Error)
    if printed != b"Failed to parse rules!\n":
        assert printed.decode() == error.message + "\nFailed to parse rules!\n"
    # str() and the diagnostics are what --check prints, every error with its place.
    checked = run("--check", str(path), status=(1,)).decode()
    assert str(error) + "\n" == checked.replace(str(path) + ":", "")
    first = error.diagnostics[0]
    assert (first.severity, error.line, error.column) == ("error", first.line, first.column)
    assert error.column > 0 and "in line %d" % error.line in error.message
    with pytest.raises(synthor.GrammarError) as from_file:
        synthor.Grammar.from_file(path)
    assert (from_file.value.message, from_file.value.diagnostics) == (
        error.message, error.diagnostics)


def test_check_reports_what_minus_minus_check_reports(tmp_path, run):
    text = "X:np = >N:DET | X:N ;\nS:cl = SUBJ:np P:V ;;\n"
    path = tmp_path / "two.grammar"
    path.write_text(text)
    printed = run("--check", str(path), status=(1,)).decode().replace(str(path) + ":", "")
    found = synthor.check(text)
    assert [f.severity for f in found] == ["error", "error"]
    assert "".join("%d:%d: %s: %s\n" % (f.line, f.column, f.severity, f.message)
                   for f in found) == printed
    assert synthor.check("X:np = >N:DET X:N ;\n") == []
    # A synonym that no reading of the sample has adds nothing: a warning, with the sample only.
    synonyms = "X:np = >N:DET X:N ;\n:N <- :PROPER ;\n"
    assert synthor.check(synonyms) == []
    warned = synthor.check(synonyms, sample='the "the" DET @>N\ndog "dog" N @SUBJ\n')
    assert [(w.severity, w.line) for w in warned] == [("warning", 2)]


def test_from_file_is_bounded_like_the_program(tmp_path):
    with pytest.raises(synthor.Error, match="larger than the memory budget of 1048576 bytes"):
        synthor.Grammar.from_file("/dev/zero", max_memory=1 << 20)
    path = tmp_path / "small.grammar"
    path.write_text("X:np = >N:DET X:N ;\n")
    assert len(synthor.Grammar.from_file(path, max_memory=4096).rules) == 1


def test_from_file_reads_what_text_compiles(grammar_path):
    from_file = synthor.Grammar.from_file(grammar_path)
    from_text = synthor.Grammar(grammar_path.read_text())
    assert (len(from_file.rules), from_file.synonyms) == (len(from_text.rules), from_text.synonyms)
    assert (len(from_file.rules), from_file.synonyms) == (4, 1)
    assert list(from_file.rules) == list(from_text.rules) and from_file.text == from_text.text


def test_rules_are_a_sequence_that_still_counts_with_a_warning(grammar):
    rules = grammar.rules
    assert [rule.index for rule in rules] == list(range(len(rules)))
    assert rules[-1] == rules[len(rules) - 1] and rules[1:3] == [rules[1], rules[2]]
    with pytest.raises(IndexError, match="rule 4 is out of range: the grammar has 4 rules"):
        rules[4]
    with pytest.deprecated_call():
        assert rules == 4
    with pytest.deprecated_call():
        assert list(range(rules)) == [0, 1, 2, 3]


def test_repr_names_the_rules(grammar):
    assert repr(grammar).startswith("<synthor.Grammar: 4 rules, 1 synonym, first ")


@pytest.mark.parametrize(
    "call, error",
    [
        (lambda: synthor.Grammar(b"X:np = X:N ;"), TypeError),
        (lambda: synthor.Grammar(None), TypeError),
        (lambda: synthor.Grammar.from_file("/nonexistent/english.grammar"), OSError),
    ],
)
def test_bad_arguments_raise(call, error):
    with pytest.raises(error):
        call()


def test_grammar_is_read_only(grammar):
    with pytest.raises(AttributeError):
        grammar.rules = 0
    with pytest.raises(AttributeError):
        grammar.anything = 1


def test_help_reads_well():
    text = synthor.Grammar.__doc__ + synthor.Grammar.parse.__doc__ + synthor.Grammar.parse_corpus.__doc__
    assert "GrammarError" in text and "max_memory" in text and "jobs" in text


def test_the_stubs_name_the_parameters_of_the_functions_written_in_python():
    import ast
    import inspect

    stubs = ast.parse(open(synthor.__file__.replace("__init__.py", "__init__.pyi")).read())
    grammar = next(n for n in stubs.body if isinstance(n, ast.ClassDef) and n.name == "Grammar")
    checked = 0
    for function in [n for n in grammar.body if isinstance(n, ast.FunctionDef)]:
        actual = getattr(synthor.Grammar, function.name)
        if not (inspect.isfunction(actual) or inspect.ismethod(actual)):
            continue  # compiled: pybind11 gives no signature to compare
        stub = [a.arg for a in function.args.args[1:] + function.args.kwonlyargs]
        assert stub == [p for p in inspect.signature(actual).parameters if p != "self"], function.name
        checked += 1
    assert checked > 0
