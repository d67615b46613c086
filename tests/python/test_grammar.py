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
    assert str(error) == error.message
    assert "in line %d" % error.line in error.message
    if printed != b"Failed to parse rules!\n":
        assert printed.decode() == error.message + "\nFailed to parse rules!\n"
    with pytest.raises(synthor.GrammarError) as from_file:
        synthor.Grammar.from_file(path)
    assert (from_file.value.message, from_file.value.line) == (error.message, error.line)


def test_from_file_reads_what_text_compiles(grammar_path):
    from_file = synthor.Grammar.from_file(grammar_path)
    from_text = synthor.Grammar(grammar_path.read_text())
    assert (from_file.rules, from_file.synonyms) == (from_text.rules, from_text.synonyms) == (4, 1)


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
