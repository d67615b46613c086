// The binding of the treebank functions: gold trees read from files, scores against them,
// discriminants and decisions. The Python side (synthor/_treebank.py) turns the tuples these
// return into named tuples.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>

#include <optional>
#include <string>
#include <vector>

#include "api/synthor.h"

namespace py = pybind11;
namespace sy = synthor::api;

namespace {

// Text crosses as UTF-8, other bytes as Python's "surrogateescape" makes them.
py::str text(const std::string& bytes) {
  // The length is passed explicitly, so a zero byte inside the text does not end it. A byte that
  // is not valid UTF-8, say 0xE9 on its own, becomes the lone surrogate U+DCE9, which bytes()
  // below turns back into 0xE9.
  py::object decoded = py::reinterpret_steal<py::object>(
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape"));
  // A null result means Python has already set an error; error_already_set picks up that pending
  // error and carries it through the C++ frames.
  if (!decoded) throw py::error_already_set();
  return decoded;
}

// The inverse of text(). The value first goes through str(), so a number 5 gives "5"; a surrogate
// that stands for no escaped byte cannot be encoded and raises.
std::string bytes(const py::handle& value) {
  py::object encoded = py::reinterpret_steal<py::object>(
      PyUnicode_AsEncodedString(py::str(value).ptr(), "utf-8", "surrogateescape"));
  if (!encoded) throw py::error_already_set();
  return encoded.cast<std::string>();
}

py::tuple readingTuple(const sy::Reading& reading) {
  return py::make_tuple(text(reading.function), text(reading.form), text(reading.function2),
                        text(reading.form2), text(reading.wordForm), text(reading.baseForm));
}

// The cast makes a list of the positions and the tuple around it makes that immutable, so the
// whole bracket can be hashed. Callers add a third field with +.
py::tuple bracketTuple(const sy::Bracket& bracket) {
  return py::make_tuple(text(bracket.label), py::tuple(py::cast(bracket.positions)));
}

// A decision from Python: (label, positions, right).
sy::Decision decisionOf(const py::handle& item) {
  auto fields = py::reinterpret_borrow<py::sequence>(item);
  // Checked before any field is indexed; a list of three serves as well as a tuple.
  if (fields.size() != 3) throw py::value_error("a decision is (label, positions, right)");
  sy::Decision decision;
  decision.bracket.label = bytes(fields[0]);
  // A position such as -1 or 1.5 does not convert to std::size_t and throws cast_error, which
  // pybind11 would show as a RuntimeError. An error raised by the iteration itself is not caught
  // here and reaches Python unchanged.
  try {
    for (const py::handle position : py::reinterpret_borrow<py::iterable>(fields[1])) {
      decision.bracket.positions.push_back(position.cast<std::size_t>());
    }
  } catch (const py::cast_error&) {
    throw py::type_error("a decision's positions are word positions: whole numbers from 0");
  }
  // Takes the truth value, as Python's bool() does: 0 and None give false, 1 gives true.
  decision.right = py::bool_(fields[2]);
  return decision;
}

// Keeps the order and any duplicates. The first malformed item throws, so a caller gets every
// decision or none.
std::vector<sy::Decision> decisionsOf(const py::iterable& items) {
  std::vector<sy::Decision> decisions;
  for (const py::handle item : items) decisions.push_back(decisionOf(item));
  return decisions;
}

// The match is exact. Callers convert the name while building the arguments of evaluate, so an
// unknown name raises ValueError before any scoring starts.
sy::EvalLabels labelsOf(const std::string& name) {
  if (name == "function:form") return sy::EvalLabels::functionForm;
  if (name == "form") return sy::EvalLabels::form;
  throw py::value_error("labels must be \"function:form\" or \"form\", not \"" + name + "\"");
}

// A file of trees that cannot be read raises the package's TreeFileError with its line.
template <typename Read>
std::vector<sy::GoldSentence> readOrRaise(Read read) {
  // The reader is passed in as a callable so that reading from a path and from a string share one
  // translation of the error.
  try {
    return read();
  } catch (const sy::TreeFileError& error) {
    // Looked up only when a read fails, so loading the bindings does not depend on the package
    // being importable yet.
    py::object type = py::module_::import("synthor").attr("TreeFileError");
    py::object raised = type(text(error.what()), error.line());
    // The error must be set before the throw, because error_already_set takes over whatever error
    // is pending.
    PyErr_SetObject(type.ptr(), raised.ptr());
    throw py::error_already_set();
  }
}

// Fields of these tuples are told apart by place alone, so a change of order or length here must
// be matched where Python unpacks them.
py::tuple countsTuple(const sy::BracketCounts& counts) {
  return py::make_tuple(counts.matched, counts.gold, counts.test, counts.crossing);
}

py::tuple figuresTuple(const sy::Figures& figures) {
  return py::make_tuple(figures.recall, figures.precision, figures.fMeasure, figures.completeMatch,
                        figures.averageCrossing);
}

py::tuple scoresTuple(const sy::SentenceScores& scores) {
  // Tests whether a value is present, not whether it is nonzero: an index of 0 arrives as 0, and
  // only an absent one as None.
  py::object goldAt = scores.goldAt ? py::cast(*scores.goldAt) : py::none();
  py::object problem = scores.problem.empty() ? py::object(py::none()) : text(scores.problem);
  return py::make_tuple(scores.trees, problem, goldAt, countsTuple(scores.first),
                        countsTuple(scores.best), scores.bestTree, scores.goldPartial);
}

py::tuple summaryTuple(const sy::EvaluationSummary& summary) {
  return py::make_tuple(summary.sentences, summary.errors, summary.valid,
                        figuresTuple(summary.first), figuresTuple(summary.best), summary.goldFound,
                        summary.averageTrees, summary.skipped);
}

// No constructor is bound, so Python gets these objects from the reading functions and cannot
// build its own. Vector members are converted on access: each read makes a new list, and changing
// that list leaves the tree as it was.
void bindGoldClasses(py::module_& m) {
  py::class_<sy::GoldNode>(m, "GoldNode", "A node of a tree read from a file (read-only).")
      .def_property_readonly("_strings",
                             [](const sy::GoldNode& node) { return readingTuple(node.strings); })
      .def_property_readonly("kept_tags",
                             [](const sy::GoldNode& node) { return text(node.keptTags); })
      .def_readonly("word", &sy::GoldNode::word, "Whether the node is a word.")
      .def_readonly("position", &sy::GoldNode::position,
                    "A word's position among the sentence's words, from 0.")
      .def_readonly("children", &sy::GoldNode::children,
                    "The children: indexes into the tree's nodes.");
  py::class_<sy::GoldTree>(m, "GoldTree", "A tree read from a file: nodes[0] is the root.")
      .def_readonly("nodes", &sy::GoldTree::nodes,
                    "Every node, each before its children: a list of GoldNode.")
      .def_readonly("partial", &sy::GoldTree::partial);
  py::class_<sy::GoldSentence>(m, "GoldSentence", "A sentence of a file of trees (read-only).")
      .def_readonly("number", &sy::GoldSentence::number, "Its number, as its record names it.")
      .def_property_readonly("id",
                             [](const sy::GoldSentence& sentence) { return text(sentence.id); })
      .def_property_readonly("_words",
                             [](const sy::GoldSentence& sentence) {
                               py::list words;
                               for (const auto& word : sentence.words) {
                                 words.append(readingTuple(word));
                               }
                               return words;
                             })
      .def_readonly("words_listed", &sy::GoldSentence::wordsListed)
      .def_readonly("trees", &sy::GoldSentence::trees,
                    "Its trees, the gold tree first: a list of GoldTree.")
      .def_property_readonly("_decisions", [](const sy::GoldSentence& sentence) {
        py::list decisions;
        for (const auto& decision : sentence.decisions) {
          // (label, positions) + (right,) gives the three fields decisionOf expects, so decisions
          // read from a file can be passed straight back to the functions below.
          decisions.append(bracketTuple(decision.bracket) + py::make_tuple(decision.right));
        }
        return decisions;
      });
}

}  // namespace

// Gives decisionsOf, which is local to this source, a name that other sources can link to.
std::vector<sy::Decision> pythonDecisions(const py::iterable& items) { return decisionsOf(items); }

py::int_ exactInt(const std::string& decimal) {
  // With no end pointer the whole string must be a base 10 number, otherwise the result is null
  // with an error set. Going through text keeps a count such as 18446744073709551616, one more
  // than 64 bits hold, exact.
  PyObject* number = PyLong_FromString(decimal.c_str(), nullptr, 10);
  if (!number) throw py::error_already_set();
  return py::reinterpret_steal<py::int_>(number);
}

// (label, positions, trees) tuples, the count an exact int however large.
py::list discriminantTuples(const std::vector<sy::Discriminant>& found) {
  py::list tuples;
  for (const sy::Discriminant& discriminant : found) {
    tuples.append(bracketTuple(discriminant.bracket) +
                  py::make_tuple(exactInt(discriminant.decimal)));
  }
  return tuples;
}

namespace {

void bindTreebankFunctions(py::module_& m) {
  m.def("_read_tree_file", [](const std::string& path) {
    return readOrRaise([&] { return sy::readTreeFile(path); });
  });
  m.def("_read_trees", [](const py::str& source) {
    // Named so that it outlives the call: the lambda captures it by reference.
    const std::string content = bytes(source);
    return readOrRaise([&] { return sy::readTrees(content); });
  });
  m.def("_evaluate",
        [](const sy::Parse& parse, const sy::GoldSentence& gold, const std::string& labels) {
          return scoresTuple(sy::evaluate(parse, gold, labelsOf(labels)));
        });
  m.def("_evaluate_corpus",
        [](const std::vector<sy::Parse>& parses, const std::vector<sy::GoldSentence>& gold,
           const std::string& labels) {
          return summaryTuple(sy::evaluate(parses, gold, labelsOf(labels)));
        });
  m.def("_discriminants", [](const sy::Parse& parse, const py::iterable& decisions) {
    return discriminantTuples(sy::discriminants(parse, pythonDecisions(decisions)));
  });
  m.def("_trees_after", [](const sy::Parse& parse, const py::iterable& decisions) {
    return sy::treesAfter(parse, decisionsOf(decisions));
  });
  m.def("_record_gold", [](const std::string& path, const sy::Parse& parse, std::size_t tree,
                           const py::iterable& decisions, const py::str& id) {
    // The decisions and the id are converted before recordGoldTree is entered, so a malformed
    // decision raises with nothing recorded.
    sy::recordGoldTree(path, parse, tree, decisionsOf(decisions), bytes(id));
  });
}

}  // namespace

// Classes come first so that the signatures pybind11 writes for the functions show GoldSentence by
// its Python name.
void bindTreebank(py::module_& m) {
  bindGoldClasses(m);
  bindTreebankFunctions(m);
}
