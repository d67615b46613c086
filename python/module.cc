// The binding of the public interface. Parsing runs with the interpreter's lock released, so
// that Python threads and the corpus parser's C++ threads parse side by side; everything that
// touches Python objects holds it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <cmath>
#include <limits>
#include <optional>
#include <sstream>
#include <string>
#include <utility>

#include "api/synthor.h"

namespace py = pybind11;
namespace sy = synthor::api;

namespace {

// Text crosses as UTF-8; bytes that are not (a Latin-1 file read with "surrogateescape") go
// through as the lone surrogates Python makes of them, and come back the same way.
std::string bytesOf(const py::str& text) {
  py::object encoded = py::reinterpret_steal<py::object>(
      PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
  if (!encoded) throw py::error_already_set();
  return encoded.cast<std::string>();
}

py::str textOf(const std::string& bytes) {
  py::object decoded = py::reinterpret_steal<py::object>(
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape"));
  if (!decoded) throw py::error_already_set();
  return decoded;
}

// A string member of a view, as Python text.
template <typename View, const std::string& (View::*member)() const>
py::str textMember(const View& view) {
  return textOf((view.*member)());
}

// The exceptions are Python classes (synthor/__init__.py), raised here with their arguments.
[[noreturn]] void raise(const char* name, const py::tuple& args) {
  py::object type = py::module_::import("synthor").attr(name);
  py::object error = type(*args);
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

std::optional<std::size_t> memoryLimit(const py::object& value) {
  if (value.is_none()) return std::nullopt;
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) {
    throw py::type_error("max_memory must be a number of bytes (an int) or None");
  }
  const long long bytes = value.cast<long long>();
  if (bytes <= 0) throw py::value_error("max_memory must be positive");
  return static_cast<std::size_t>(bytes);
}

double timeLimit(const py::object& value) {
  if (value.is_none()) return 0;
  if (!(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)) ||
      py::isinstance<py::bool_>(value)) {
    throw py::type_error("max_time must be a number of seconds or None");
  }
  const double seconds = value.cast<double>();
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    throw py::value_error("max_time must be a positive number of seconds");
  }
  return seconds;
}

sy::ParseOptions parseOptions(const py::object& maxMemory, const py::object& maxTime) {
  sy::ParseOptions options;
  options.maxMemory = memoryLimit(maxMemory);
  options.maxSeconds = timeLimit(maxTime);
  return options;
}

sy::WriteOptions writeOptions(const std::string& format, bool ascii, int width,
                              const py::object& maxTrees) {
  std::optional<sy::Format> named = sy::formatNamed(format);
  if (!named) {
    throw py::value_error("unknown format '" + format +
                          "': choose default, penn, json, svg or text");
  }
  sy::WriteOptions options(*named);
  options.ascii = ascii;
  options.width = width;
  if (!maxTrees.is_none()) options.maxTrees = maxTrees.cast<std::size_t>();
  return options;
}

sy::Grammar compileGrammar(const py::str& source) {
  const std::string text = bytesOf(source);
  try {
    py::gil_scoped_release unlocked;
    return sy::Grammar::compile(text);
  } catch (const sy::GrammarError& error) {
    raise("GrammarError", py::make_tuple(textOf(error.message()), error.line()));
  }
}

const char* reasonName(sy::Abandonment::Reason reason) {
  switch (reason) {
    case sy::Abandonment::Reason::memoryBudget:
      return "memory";
    case sy::Abandonment::Reason::timeBudget:
      return "time";
    case sy::Abandonment::Reason::outOfMemory:
      break;
  }
  return "out of memory";
}

sy::Parse parseSentence(const sy::Grammar& grammar, const std::string& text,
                        const sy::ParseOptions& options) {
  std::optional<sy::Parse> parse;
  {
    py::gil_scoped_release unlocked;
    parse = grammar.parse(text, options);
  }
  if (const auto& abandonment = parse->abandonment()) {
    raise("SentenceAbandoned", py::make_tuple(abandonment->message, reasonName(abandonment->reason),
                                              abandonment->word, abandonment->words));
  }
  return std::move(*parse);
}

py::dict statisticsOf(const sy::Parse& parse) {
  py::dict counters;
  for (const sy::Counter& counter : parse.statistics())
    counters[counter.name.c_str()] = counter.value;
  return counters;
}

py::dict readingDict(const sy::Reading& reading) {
  py::dict tags;
  tags["function"] = textOf(reading.function);
  tags["form"] = textOf(reading.form);
  tags["function2"] = textOf(reading.function2);
  tags["form2"] = textOf(reading.form2);
  tags["word_form"] = textOf(reading.wordForm);
  tags["base_form"] = textOf(reading.baseForm);
  return tags;
}

std::string writtenTree(const sy::Tree& tree, const sy::WriteOptions& options) {
  py::gil_scoped_release unlocked;
  return tree.text(options);
}

void bindTree(py::module_& m) {
  py::class_<sy::Tree>(m, "Tree",
                       R"(A node of a parse tree: a constituent over its children, or a word.

Read-only. ``function`` and ``form`` make the label ("function:form"); a word also
has ``word_form`` and ``base_form``; ``start`` and ``end`` give the words it spans
as indexes into the sentence (``end`` excluded).)")
      .def_property_readonly("function", &textMember<sy::Tree, &sy::Tree::function>,
                             "The function tag, e.g. 'SUBJ'.")
      .def_property_readonly("form", &textMember<sy::Tree, &sy::Tree::form>,
                             "The form tag, e.g. 'np'.")
      .def_property_readonly("function2", &textMember<sy::Tree, &sy::Tree::function2>,
                             "The second function tag.")
      .def_property_readonly("form2", &textMember<sy::Tree, &sy::Tree::form2>,
                             "The second form tag.")
      .def_property_readonly("word_form", &textMember<sy::Tree, &sy::Tree::wordForm>,
                             "A word's form as written; '' for a constituent.")
      .def_property_readonly("base_form", &textMember<sy::Tree, &sy::Tree::baseForm>,
                             "A word's base form; '' for a constituent or an ambiguous word.")
      .def_property_readonly(
          "label", [](const sy::Tree& tree) { return textOf(tree.label()); },
          "'function:form', as the trees show it.")
      .def_property_readonly("is_word", &sy::Tree::isWord, "True for a word (a leaf).")
      .def_property_readonly("start", &sy::Tree::start, "The first word spanned, from 0.")
      .def_property_readonly("end", &sy::Tree::end, "One past the last word spanned.")
      .def_property_readonly(
          "tags",
          [](const sy::Tree& tree) {
            return readingDict({tree.function(), tree.form(), tree.function2(), tree.form2(),
                                tree.wordForm(), tree.baseForm()});
          },
          "The node's six strings as a dict.")
      .def_property_readonly(
          "readings",
          [](const sy::Tree& tree) {
            py::list readings;
            for (const sy::Reading& reading : tree.readings())
              readings.append(readingDict(reading));
            return readings;
          },
          "An ambiguous word's readings, each a dict of its tags; [] otherwise.")
      .def_property_readonly(
          "children", [](const sy::Tree& tree) { return py::tuple(py::cast(tree.children())); },
          "The child nodes, left to right (a tuple; () for a word).")
      .def(
          "text",
          [](const sy::Tree& tree, const std::string& format, bool ascii, int width) {
            return textOf(writtenTree(tree, writeOptions(format, ascii, width, py::none())));
          },
          py::arg("format") = "default", py::kw_only(), py::arg("ascii") = false,
          py::arg("width") = 80,
          "This tree alone in a --format of the command line: default, penn, json, svg, text.")
      .def(
          "penn",
          [](const sy::Tree& tree) {
            std::string text = writtenTree(tree, sy::Format::penn);
            if (!text.empty() && text.back() == '\n') text.pop_back();
            return textOf(text);
          },
          "The tree in Penn brackets on one line, as --format=penn writes it.")
      .def(
          "svg", [](const sy::Tree& tree) { return textOf(writtenTree(tree, sy::Format::svg)); },
          "The tree drawn as one SVG document, as --format=svg draws it.");
}

void bindParse(py::module_& m) {
  py::class_<sy::MalformedLine>(m, "MalformedLine",
                                "A word line that could not be read: its line and the message.")
      .def_readonly("line", &sy::MalformedLine::line, "The line in the sentence, from 1.")
      .def_property_readonly(
          "message", [](const sy::MalformedLine& malformed) { return textOf(malformed.message); })
      .def("__repr__", [](const sy::MalformedLine& malformed) {
        return "MalformedLine(line=" + std::to_string(malformed.line) +
               ", message=" + py::repr(py::str(malformed.message)).cast<std::string>() + ")";
      });

  py::class_<sy::Parse>(m, "Parse", R"(The outcome of parsing one sentence.

``complete`` says whether the rules covered the sentence; ``trees`` holds the
complete trees, or else the two partial trees.)")
      .def_property_readonly("complete", &sy::Parse::complete,
                             "True when there are complete trees.")
      .def_property_readonly("count", &sy::Parse::count,
                             "The number of complete trees (0 with only partial trees).")
      .def_property_readonly(
          "trees", [](const sy::Parse& parse) { return py::cast(parse.trees()); },
          "The complete trees, or the two partial trees: a list of Tree.")
      .def_property_readonly("warnings", &sy::Parse::malformedLines,
                             "The malformed lines: a list of MalformedLine.")
      .def_property_readonly("statistics", &statisticsOf,
                             "The counters of -s, by name: a dict of int.")
      .def_property_readonly("messages", &textMember<sy::Parse, &sy::Parse::messages>,
                             "Other messages of the parse, as the program writes them.")
      .def_property_readonly(
          "abandoned",
          [](const sy::Parse& parse) -> py::object {
            if (!parse.abandonment()) return py::none();
            return textOf(parse.abandonment()->message);
          },
          "Why the parse was given up (parse_corpus only; parse raises), or None.")
      .def_property_readonly("sentence", &sy::Parse::sentenceNumber,
                             "The sentence's number in its corpus, from 1; 0 when parsed alone.")
      .def_property_readonly("line", &sy::Parse::firstLine,
                             "The corpus line of the sentence's first word.")
      .def_property_readonly("comments", &textMember<sy::Parse, &sy::Parse::comments>,
                             "The comment lines before the sentence in its corpus.")
      .def(
          "text",
          [](const sy::Parse& parse, const std::string& format, bool ascii, int width,
             const py::object& maxTrees) {
            const sy::WriteOptions options = writeOptions(format, ascii, width, maxTrees);
            std::string text;
            {
              py::gil_scoped_release unlocked;
              text = parse.text(options);
            }
            return textOf(text);
          },
          py::arg("format") = "default", py::kw_only(), py::arg("ascii") = false,
          py::arg("width") = 80, py::arg("max_trees") = py::none(),
          "The trees as the command line writes them with --format=FORMAT.")
      .def(
          "corpus_text",
          [](const sy::Parse& parse, const std::string& format) {
            const sy::WriteOptions options = writeOptions(format, false, 80, py::none());
            std::ostringstream out;
            {
              py::gil_scoped_release unlocked;
              sy::writeCorpusSentence(out, parse, options);
            }
            return textOf(out.str());
          },
          py::arg("format") = "default",
          "What synthor --corpus writes for this sentence: comments, header, trees, empty line.");
}

void bindGrammar(py::module_& m) {
  py::class_<sy::Grammar>(m, "Grammar", R"(A compiled grammar.

``Grammar(text)`` compiles the text of a grammar file; ``Grammar.from_file(path)``
reads one. A grammar error raises GrammarError. A grammar is immutable: share one
between threads freely.)")
      .def(py::init(&compileGrammar), py::arg("text"))
      .def_property_readonly("rules", &sy::Grammar::rules, "The number of rules.")
      .def_property_readonly("synonyms", &sy::Grammar::synonyms,
                             "The number of synonym definitions.")
      .def(
          "_parse",
          [](const sy::Grammar& grammar, const py::str& text, const py::object& maxMemory,
             const py::object& maxTime) {
            return parseSentence(grammar, bytesOf(text), parseOptions(maxMemory, maxTime));
          },
          py::arg("text"), py::arg("max_memory"), py::arg("max_time"));
}

// The corpus parser's queue: submitting never blocks, taking waits without the lock.
void bindCorpusParser(py::module_& m) {
  py::class_<sy::CorpusParser>(m, "_CorpusParser")
      .def(py::init([](const sy::Grammar& grammar, unsigned jobs, const py::object& maxMemory,
                       const py::object& maxTime) {
             return std::make_unique<sy::CorpusParser>(grammar, parseOptions(maxMemory, maxTime),
                                                       jobs);
           }),
           py::arg("grammar"), py::arg("jobs"), py::arg("max_memory"), py::arg("max_time"))
      .def("submit",
           [](sy::CorpusParser& parser, std::size_t number, std::size_t line, std::string comments,
              std::string text) {
             parser.submit({number, line, std::move(comments), std::move(text)});
           })
      .def("take",
           [](sy::CorpusParser& parser) {
             py::gil_scoped_release unlocked;
             return parser.take();
           })
      .def_property_readonly("in_flight", &sy::CorpusParser::inFlight)
      .def_property_readonly("jobs", &sy::CorpusParser::jobs);

  py::class_<sy::CorpusSplitter>(m, "_CorpusSplitter")
      .def(py::init<>())
      .def("feed",
           [](sy::CorpusSplitter& splitter, const std::string& bytes) { splitter.feed(bytes); })
      .def("finish", &sy::CorpusSplitter::finish)
      .def("next",
           [](sy::CorpusSplitter& splitter) -> py::object {
             std::optional<sy::CorpusSentence> sentence = splitter.next();
             if (!sentence) return py::none();
             return py::make_tuple(sentence->number, sentence->line, py::str(sentence->comments),
                                   py::str(sentence->text));
           })
      .def_property_readonly("trailing_comments", [](const sy::CorpusSplitter& splitter) {
        return textOf(splitter.trailingComments());
      });
}

}  // namespace

PYBIND11_MODULE(_synthor, m) {
  m.doc() = "The compiled part of the synthor package; import synthor instead.";
  bindTree(m);
  bindParse(m);
  bindGrammar(m);
  bindCorpusParser(m);
  m.def("default_max_memory", &sy::defaultMaxMemory,
        "Half the memory the process may use: the budget of a parse without max_memory.");
}
