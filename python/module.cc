// The binding of the public interface. Parsing runs with the interpreter's lock released, so
// that Python threads and the corpus parser's C++ threads parse side by side; everything that
// touches Python objects holds it.
#include <pybind11/pybind11.h>
#include <pybind11/stl.h>
#include <signal.h>

#include <array>
#include <atomic>
#include <chrono>
#include <cmath>
#include <deque>
#include <exception>
#include <iterator>
#include <limits>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "CorpusFeed.h"
#include "api/synthor.h"

namespace py = pybind11;
namespace sy = synthor::api;

// treebank.cc
void bindTreebank(py::module_& m);
std::vector<sy::Decision> pythonDecisions(const py::iterable& items);
py::list discriminantTuples(const std::vector<sy::Discriminant>& found);
py::int_ exactInt(const std::string& decimal);

namespace {

// Takes the interpreter's lock back. A daemon thread that asks for it while the interpreter exits
// is ended by the interpreter with pthread_exit, a forced unwind. Let through, that unwind would
// reach pybind11's dispatcher, whose catch of abi::__forced_unwind binds a reference to the null
// object libstdc++ gives every catch of a foreign unwind (undefined behaviour, which UBSan
// reports), and any noexcept frame on the way would call std::terminate. So the unwind ends here,
// and the thread waits, without the lock, for the process to end: what newer interpreters do
// with such a thread themselves. Returning from this catch would abort ("exception not
// rethrown"), which is why it never returns.
void relock(PyThreadState* state) {
  try {
    PyEval_RestoreThread(state);
  } catch (...) {
    for (;;) std::this_thread::sleep_for(std::chrono::hours(24));
  }
}

// Runs `work` without the interpreter's lock, which is taken back outside any destructor (see
// relock): pybind11's gil_scoped_release would take it back in a noexcept one.
template <typename Work>
auto unlocked(Work work) -> decltype(work()) {
  PyThreadState* state = PyEval_SaveThread();
  std::optional<decltype(work())> result;
  std::exception_ptr failed;
  try {
    result.emplace(work());
  } catch (...) {
    failed = std::current_exception();
  }
  relock(state);
  if (failed) std::rethrow_exception(failed);
  return std::move(*result);
}

// How long a thread waiting for corpus results waits between looks at Python's signals.
constexpr int kSignalSlice = 50;

// While a parse runs on the main thread, SIGINT also sets the parse's cancel flag, then goes on
// to Python's handler: that handler only notes the signal for the interpreter, which a parse in
// C++ would not look at until it ends. The flag a handler sets must be reachable from it: one
// pointer for the process, set only by the main thread (a handler Python has not installed,
// SIG_IGN or SIG_DFL, is left alone).
class InterruptWatch {
 public:
  explicit InterruptWatch(std::atomic<bool>& cancel) {
    if (!onMainThread() || watched_.load() != nullptr) return;
    struct sigaction current {};
    if (sigaction(SIGINT, nullptr, &current) != 0) return;
    const bool function = (current.sa_flags & SA_SIGINFO) != 0 ||
                          (current.sa_handler != SIG_DFL && current.sa_handler != SIG_IGN);
    if (!function) return;
    python_ = current;
    watched_.store(&cancel);
    struct sigaction ours = current;
    ours.sa_flags &= ~SA_SIGINFO;
    ours.sa_handler = &InterruptWatch::onInterrupt;
    installed_ = sigaction(SIGINT, &ours, nullptr) == 0;
    if (!installed_) watched_.store(nullptr);
  }
  ~InterruptWatch() {
    if (!installed_) return;
    sigaction(SIGINT, &python_, nullptr);
    watched_.store(nullptr);
  }
  InterruptWatch(const InterruptWatch&) = delete;
  InterruptWatch& operator=(const InterruptWatch&) = delete;

  static void rememberMainThread() { mainThread_ = PyThread_get_thread_ident(); }

 private:
  static bool onMainThread() { return PyThread_get_thread_ident() == mainThread_; }

  static void onInterrupt(int signal) {
    if (std::atomic<bool>* cancel = watched_.load()) cancel->store(true);
    if ((python_.sa_flags & SA_SIGINFO) != 0) {
      python_.sa_sigaction(signal, nullptr, nullptr);
    } else {
      python_.sa_handler(signal);
    }
  }

  bool installed_ = false;
  static inline std::atomic<std::atomic<bool>*> watched_{nullptr};
  static inline struct sigaction python_ {};
  static inline unsigned long mainThread_ = 0;
};

// A parse stopped by Ctrl-C: Python's handler has noted the signal, and raises its
// KeyboardInterrupt (or whatever a handler of the user's raises) when asked.
[[noreturn]] void raiseInterrupt() {
  if (PyErr_CheckSignals() != 0) throw py::error_already_set();
  PyErr_SetNone(PyExc_KeyboardInterrupt);
  throw py::error_already_set();
}

// Text crosses as UTF-8; bytes that are not (a Latin-1 file read with "surrogateescape") go
// through as the lone surrogates Python makes of them, and come back the same way.
std::string bytesOf(const py::str& text) {
  // The encoder returns a new reference, which reinterpret_steal takes over without counting it
  // again. A byte 0xE9 that Python read as U+DCE9 leaves here as the single byte 0xE9, not as an
  // encoded surrogate.
  py::object encoded = py::reinterpret_steal<py::object>(
      PyUnicode_AsEncodedString(text.ptr(), "utf-8", "surrogateescape"));
  if (!encoded) throw py::error_already_set();
  return encoded.cast<std::string>();
}

// The inverse of bytesOf. The length is passed along, so a zero byte inside the string does not
// end the text. It makes a Python object, so the lock must be held.
py::str textOf(const std::string& bytes) {
  py::object decoded = py::reinterpret_steal<py::object>(
      PyUnicode_DecodeUTF8(bytes.data(), static_cast<Py_ssize_t>(bytes.size()), "surrogateescape"));
  if (!decoded) throw py::error_already_set();
  return decoded;
}

// A string member of a view, as Python text.
template <typename View, const std::string& (View::*member)() const>
py::str textMember(const View& view) {
  // The member pointer is a template argument, so each instantiation is an ordinary function that
  // can be bound as a getter. Binding the std::string getter directly would decode strictly and
  // fail on bytes that are not UTF-8.
  return textOf((view.*member)());
}

// pybind11 gives an object made by __new__ without __init__ fresh storage with nothing built in
// it; a grammar is checked before use, as its methods take it from Python (Tree, Parse and
// MalformedLine have no __new__ at all: see synthor/_trees.py).
const sy::Grammar& grammarOf(const py::handle& self) {
  // This test has to come first: the cast below to pybind11's instance record makes sense only for
  // an object whose type pybind11 laid out.
  if (!py::isinstance<sy::Grammar>(self)) {
    throw py::type_error("expected a synthor.Grammar, not " +
                         py::str(self.get_type().attr("__name__")).cast<std::string>());
  }
  auto* instance = reinterpret_cast<py::detail::instance*>(self.ptr());
  // The holder is marked as constructed once __init__ has built the C++ object;
  // Grammar.__new__(Grammar) alone leaves the mark unset and ends in this TypeError.
  if (!instance->get_value_and_holder().holder_constructed()) {
    throw py::type_error("this Grammar was made without __init__: use Grammar(text)");
  }
  // The reference points into the Python object, so the caller must keep self alive for the whole
  // use, including the stretch where the lock is released.
  return self.cast<const sy::Grammar&>();
}

// The exceptions are Python classes (synthor/__init__.py), raised here with their arguments.
[[noreturn]] void raise(const char* name, const py::tuple& args) {
  // The class is looked up at each raise, not when this module loads, so loading does not depend
  // on the package having defined its exceptions yet.
  py::object type = py::module_::import("synthor").attr(name);
  py::object error = type(*args);
  // PyErr_SetObject makes this the interpreter's current error and error_already_set then fetches
  // it, so the two belong together. If the constructor above fails, its own exception goes out
  // instead.
  PyErr_SetObject(type.ptr(), error.ptr());
  throw py::error_already_set();
}

// A whole number from 0 (or 1) up, or nothing for None; `what` names it in the errors.
std::optional<std::size_t> count(const py::object& value, const char* what, std::size_t least) {
  if (value.is_none()) return std::nullopt;
  // bool is a subclass of int in Python, so without the second test True would pass as 1.
  if (!py::isinstance<py::int_>(value) || py::isinstance<py::bool_>(value)) {
    throw py::type_error(std::string(what) + " must be an int or None, not " +
                         py::str(value.get_type().attr("__name__")).cast<std::string>());
  }
  int overflow = 0;
  // A number outside the range of long long sets overflow to 1 or -1 and returns -1 without a
  // Python error. For 2**70 that gives overflow 1 and number -1, which is why number is compared
  // only when overflow is 0; otherwise a huge value would be reported as too small.
  const long long number = PyLong_AsLongLongAndOverflow(value.ptr(), &overflow);
  if (overflow < 0 || (overflow == 0 && number < static_cast<long long>(least))) {
    throw py::value_error(std::string(what) + " must be at least " + std::to_string(least));
  }
  if (overflow > 0) throw py::value_error(std::string(what) + " is too large");
  // The number is at least `least` here, so the conversion to an unsigned type loses no sign.
  return static_cast<std::size_t>(number);
}

// None gives nullopt, while 0 is refused with a ValueError: a budget starts at one byte.
std::optional<std::size_t> memoryLimit(const py::object& value) {
  return count(value, "max_memory (bytes)", 1);
}

// None becomes 0. As a 0 from the caller is refused below, the two cannot be confused in the
// options.
double timeLimit(const py::object& value) {
  if (value.is_none()) return 0;
  if (!(py::isinstance<py::int_>(value) || py::isinstance<py::float_>(value)) ||
      py::isinstance<py::bool_>(value)) {
    throw py::type_error("max_time must be a number of seconds or None");
  }
  const double seconds = value.cast<double>();
  // The comparison is negated so that NaN, which is not greater than 0, is refused too; infinity
  // passes it and is caught by isfinite.
  if (!(seconds > 0) || !std::isfinite(seconds)) {
    throw py::value_error("max_time must be a positive number of seconds");
  }
  return seconds;
}

// A list of tags from Python: any iterable of str but a str itself, or None for `otherwise`.
std::vector<std::string> tagList(const py::object& value, const char* what,
                                 std::vector<std::string> otherwise) {
  // Only None selects the fallback: an empty list gives an empty list of tags.
  if (value.is_none()) return otherwise;
  // A str is itself iterable, so without the first test "SUBJ" would be taken as the four tags S,
  // U, B and J.
  if (py::isinstance<py::str>(value) || !py::isinstance<py::iterable>(value)) {
    throw py::type_error(std::string(what) + " must be a list of str, or None");
  }
  std::vector<std::string> tags;
  // Each element is checked as it comes, so a generator is consumed up to the first wrong one
  // before the TypeError is raised.
  for (const py::handle& tag : value) {
    if (!py::isinstance<py::str>(tag)) {
      throw py::type_error(std::string(what) + " must be a list of str, or None");
    }
    tags.push_back(bytesOf(py::reinterpret_borrow<py::str>(tag)));
  }
  return tags;
}

// How the words are written: the arguments input, form_tag and punctuation_tags.
struct InputArgs {
  // Callers fill these by position, and the three have the same type: a swapped pair would compile
  // and show up only as a wrong error or a wrong reading of the words.
  py::object input, formTag, punctuationTags;
};

// Checks the three arguments in turn and writes them into the options. None for formTag or
// punctuationTags leaves what ParseOptions started with; input has no such default and must be one
// of the two names.
void applyReading(sy::ParseOptions& options, const InputArgs& reading) {
  // py::str converts as Python's str() does, whatever the type, so the type test below is still
  // needed: an object that merely prints as "line" is refused.
  const std::string input = py::str(reading.input);
  if (!py::isinstance<py::str>(reading.input) || (input != "line" && input != "cohort")) {
    throw py::value_error("input must be 'line' or 'cohort'");
  }
  options.input = input == "cohort" ? sy::Input::cohort : sy::Input::line;
  if (!reading.formTag.is_none()) {
    const std::string formTag = py::str(reading.formTag);
    if (!py::isinstance<py::str>(reading.formTag) || (formTag != "first" && formTag != "last")) {
      throw py::value_error("form_tag must be 'first', 'last' or None");
    }
    options.formTag = formTag == "first" ? sy::FormTag::first : sy::FormTag::last;
  }
  // The present value goes in as the fallback, so None puts it back unchanged.
  options.punctuationTags =
      tagList(reading.punctuationTags, "punctuation_tags", options.punctuationTags);
}

// Checks the arguments in the order memory, time, reading, and the first bad one raises. The
// result holds plain C++ values and no Python objects, so it can be used after the lock is
// released.
sy::ParseOptions parseOptions(const py::object& maxMemory, const py::object& maxTime,
                              const InputArgs& reading) {
  sy::ParseOptions options;
  options.maxMemory = memoryLimit(maxMemory);
  options.maxSeconds = timeLimit(maxTime);
  applyReading(options, reading);
  return options;
}

// Builds the options for every writer bound here. It reads Python objects and can raise, so
// callers run it before they release the lock.
sy::WriteOptions writeOptions(const std::string& format, bool ascii, int width,
                              const py::object& maxTrees, const py::object& heads) {
  // An unknown name yields nullopt, which becomes a ValueError listing the choices; the
  // dereference below relies on this check.
  std::optional<sy::Format> named = sy::formatNamed(format);
  if (!named) {
    throw py::value_error("unknown format '" + format +
                          "': choose default, penn, json, svg, text or conllu");
  }
  sy::WriteOptions options(*named);
  options.ascii = ascii;
  options.width = width;
  // The least value is 0 here, unlike for the memory budget, so max_trees=0 is accepted and
  // differs from None, which leaves the limit unset.
  options.maxTrees = count(maxTrees, "max_trees", 0);
  options.heads = tagList(heads, "heads", options.heads);
  return options;
}

// The findings of the grammar check as tuples, which the package makes Diagnostics of.
py::list diagnosticList(const std::vector<sy::Diagnostic>& found) {
  py::list diagnostics;
  for (const sy::Diagnostic& each : found) {
    const char* severity = each.severity == sy::Diagnostic::Severity::error ? "error" : "warning";
    diagnostics.append(py::make_tuple(severity, each.line, each.column, textOf(each.message)));
  }
  return diagnostics;
}

// A grammar error carries the command line's message and every finding of the grammar check.
[[noreturn]] void raiseGrammarError(const sy::GrammarError& error, const std::string& text) {
  raise("GrammarError", py::make_tuple(textOf(error.message()), error.line(),
                                       diagnosticList(sy::checkGrammar(text))));
}

sy::Grammar compileGrammar(const py::str& source) {
  const std::string text = bytesOf(source);
  try {
    return unlocked([&] { return sy::Grammar::compile(text); });
  } catch (const sy::GrammarError& error) {
    raiseGrammarError(error, text);
  }
}

py::list checkText(const py::str& source, const py::object& sample) {
  const std::string text = bytesOf(source);
  std::vector<sy::Diagnostic> found;
  if (sample.is_none()) {
    found = unlocked([&] { return sy::checkGrammar(text); });
  } else {
    if (!py::isinstance<py::str>(sample)) throw py::type_error("sample must be a str or None");
    const std::string words = bytesOf(sample);
    found = unlocked([&] { return sy::checkGrammar(text, words); });
  }
  return diagnosticList(found);
}

const char* reasonName(sy::Abandonment::Reason reason) {
  switch (reason) {
    case sy::Abandonment::Reason::memoryBudget:
      return "memory";
    case sy::Abandonment::Reason::timeBudget:
      return "time";
    case sy::Abandonment::Reason::cancelled:
      return "cancelled";
    case sy::Abandonment::Reason::outOfMemory:
      break;
  }
  return "out of memory";
}

// Runs work(options) without the interpreter's lock, with Ctrl-C setting the options' cancel
// flag; a run so stopped raises KeyboardInterrupt.
template <typename Work>
auto watchedRun(const sy::ParseOptions& options, Work work) -> decltype(work(options)) {
  std::atomic<bool> cancel{false};
  sy::ParseOptions watched = options;
  watched.cancel = &cancel;
  std::optional<decltype(work(options))> result;
  {
    const InterruptWatch watch(cancel);
    result = unlocked([&] { return work(watched); });
  }
  if (cancel.load()) raiseInterrupt();
  return std::move(*result);
}

void raiseIfAbandoned(const std::optional<sy::Abandonment>& abandonment) {
  if (!abandonment) return;
  raise("SentenceAbandoned", py::make_tuple(abandonment->message, reasonName(abandonment->reason),
                                            abandonment->word, abandonment->words));
}

// The number of complete trees of one sentence (Grammar::count), as an exact int; a count given
// up raises SentenceAbandoned, as a parse does.
py::int_ countSentence(const sy::Grammar& grammar, const std::string& text,
                       const sy::ParseOptions& options) {
  const sy::TreeCount counted = watchedRun(
      options, [&](const sy::ParseOptions& watched) { return grammar.count(text, watched); });
  raiseIfAbandoned(counted.abandonment);
  return exactInt(counted.decimal);
}

// The discriminants of one sentence (Grammar::discriminants) as Parse.discriminants gives them,
// with exact counts; a parse given up raises SentenceAbandoned.
py::list sentenceDiscriminants(const sy::Grammar& grammar, const std::string& text,
                               const py::iterable& decisionItems, const sy::ParseOptions& options) {
  const std::vector<sy::Decision> decisions = pythonDecisions(decisionItems);
  std::optional<sy::Abandonment> abandonment;
  const std::vector<sy::Discriminant> found =
      watchedRun(options, [&](const sy::ParseOptions& watched) {
        return grammar.discriminants(text, decisions, watched, abandonment);
      });
  raiseIfAbandoned(abandonment);
  return discriminantTuples(found);
}

sy::Parse parseSentence(const sy::Grammar& grammar, const std::string& text,
                        const sy::ParseOptions& options) {
  sy::Parse parse = watchedRun(
      options, [&](const sy::ParseOptions& watched) { return grammar.parse(text, watched); });
  raiseIfAbandoned(parse.abandonment());
  return parse;
}

// Builds a new dict at each access. Should a counter's name occur twice, the later value would
// stand.
py::dict statisticsOf(const sy::Parse& parse) {
  py::dict counters;
  for (const sy::Counter& counter : parse.statistics())
    counters[counter.name.c_str()] = counter.value;
  return counters;
}

// The names of a reading's six strings: in Python's manner, and as the JSON format has them.
// Each call that makes dicts makes its names once, as Python strings.
using StringNames = std::array<py::str, 6>;

// The order is that of the array of pointers in readingDict, which pairs names and strings by
// index alone; change one of the three lists and the others must follow.
StringNames pythonNames() {
  return {"function", "form", "function2", "form2", "word_form", "base_form"};
}

// The dicts of to_dict() are made by `dictType`, the package's TreeDict, which still answers
// to the JSON format's names of the two forms (wordForm, baseForm), with a DeprecationWarning.
py::dict readingDict(const sy::Reading& reading, const StringNames& names,
                     const py::object* dictType = nullptr) {
  const std::array<const std::string*, 6> strings = {&reading.function,  &reading.form,
                                                     &reading.function2, &reading.form2,
                                                     &reading.wordForm,  &reading.baseForm};
  py::dict tags =
      dictType ? py::reinterpret_steal<py::dict>(PyObject_CallNoArgs(dictType->ptr())) : py::dict();
  if (!tags) throw py::error_already_set();
  for (std::size_t i = 0; i < names.size(); ++i) tags[names[i]] = textOf(*strings[i]);
  return tags;
}

// Puts a node's own strings into a Reading, so that nodes and the readings of ambiguous words
// share readingDict.
sy::Reading stringsOf(const sy::Tree& tree) {
  return {tree.function(), tree.form(),     tree.function2(),
          tree.form2(),    tree.wordForm(), tree.baseForm()};
}

// A tree as the JSON format writes it, made of dicts and lists at once, with a stack of the
// nodes still to make, each with the list its dict goes into.
py::dict treeDict(const sy::Tree& root) {
  const StringNames names = pythonNames();
  const py::object dictType = py::module_::import("synthor._trees").attr("TreeDict");
  const py::str start("start"), end("end"), readingsName("readings"), childrenName("children");
  py::list top;
  std::vector<std::pair<sy::Tree, py::list>> pending;
  pending.emplace_back(root, top);
  while (!pending.empty()) {
    auto [node, into] = std::move(pending.back());
    pending.pop_back();
    py::dict made = readingDict(stringsOf(node), names, &dictType);
    made[start] = node.start();
    made[end] = node.end();
    if (!node.readings().empty()) {
      py::list readings;
      for (const sy::Reading& reading : node.readings())
        readings.append(readingDict(reading, names, &dictType));
      made[readingsName] = readings;
    }
    if (!node.isWord()) {
      py::list children;
      made[childrenName] = children;
      const std::vector<sy::Tree> below = node.children();
      for (auto child = below.rbegin(); child != below.rend(); ++child)
        pending.emplace_back(*child, children);
    }
    into.append(made);
  }
  return top[0];
}

std::string writtenTree(const sy::Tree& tree, const sy::WriteOptions& options) {
  return unlocked([&] { return tree.text(options); });
}

// A child by its Python index (negative from the end), or IndexError in plain words.
sy::Tree childAt(const sy::Tree& tree, std::ptrdiff_t index) {
  const auto count = static_cast<std::ptrdiff_t>(tree.childCount());
  const std::ptrdiff_t at = index < 0 ? index + count : index;
  if (at < 0 || at >= count) {
    throw py::index_error("child index " + std::to_string(index) + " is out of range: " +
                          (count == 0 ? std::string("a word has no children")
                                      : "this node has " + std::to_string(count) +
                                            (count == 1 ? " child" : " children")));
  }
  return tree.child(static_cast<std::size_t>(at));
}

bool sameNode(const sy::Tree& a, const sy::Tree& b) {
  if (a.isWord() != b.isWord() || a.childCount() != b.childCount()) return false;
  if (a.function() != b.function() || a.form() != b.form() || a.function2() != b.function2() ||
      a.form2() != b.form2() || a.wordForm() != b.wordForm() || a.baseForm() != b.baseForm()) {
    return false;
  }
  const std::vector<sy::Reading>& ra = a.readings();
  const std::vector<sy::Reading>& rb = b.readings();
  if (ra.size() != rb.size()) return false;
  for (std::size_t i = 0; i < ra.size(); ++i) {
    if (ra[i].function != rb[i].function || ra[i].form != rb[i].form ||
        ra[i].function2 != rb[i].function2 || ra[i].form2 != rb[i].form2 ||
        ra[i].wordForm != rb[i].wordForm || ra[i].baseForm != rb[i].baseForm) {
      return false;
    }
  }
  return true;
}

// Trees are equal when their nodes are, in the same shape: labels, tags, words and readings,
// wherever in a sentence they stand.
bool sameTree(const sy::Tree& a, const sy::Tree& b) {
  std::vector<std::pair<sy::Tree, sy::Tree>> pending{{a, b}};
  while (!pending.empty()) {
    auto [x, y] = std::move(pending.back());
    pending.pop_back();
    if (!sameNode(x, y)) return false;
    for (std::size_t i = 0; i < x.childCount(); ++i) pending.emplace_back(x.child(i), y.child(i));
  }
  return true;
}

std::size_t treeHash(const sy::Tree& root) {
  std::size_t hash = 0;
  const auto mix = [&hash](std::size_t value) {
    hash ^= value + 0x9e3779b97f4a7c15ull + (hash << 6) + (hash >> 2);
  };
  std::vector<sy::Tree> pending{root};
  const std::hash<std::string> text;
  while (!pending.empty()) {
    const sy::Tree node = std::move(pending.back());
    pending.pop_back();
    mix(text(node.function()));
    mix(text(node.form()));
    mix(text(node.wordForm()));
    mix(node.childCount());
    for (std::size_t i = node.childCount(); i-- > 0;) pending.push_back(node.child(i));
  }
  return hash;
}

// The words under a node, left to right.
py::list leavesOf(const sy::Tree& root) {
  py::list leaves;
  std::vector<sy::Tree> pending{root};
  while (!pending.empty()) {
    const sy::Tree node = std::move(pending.back());
    pending.pop_back();
    if (node.isWord()) leaves.append(py::cast(node));
    for (std::size_t i = node.childCount(); i-- > 0;) pending.push_back(node.child(i));
  }
  return leaves;
}

void bindRule(py::module_& m) {
  py::class_<sy::GrammarRule>(m, "Rule", "A rule of a grammar: its number, place and text.")
      .def_readonly("index", &sy::GrammarRule::index, "Its number among the rules, from 0.")
      .def_readonly("line", &sy::GrammarRule::line, "The line of its left-hand side, from 1.")
      .def_readonly("column", &sy::GrammarRule::column, "The column there, from 1.")
      .def_property_readonly(
          "text", [](const sy::GrammarRule& rule) { return textOf(rule.text); },
          "Its text up to ';', comments left out and blanks squeezed.")
      .def(
          "__eq__",
          [](const sy::GrammarRule& rule, const py::object& other) -> py::object {
            if (!py::isinstance<sy::GrammarRule>(other)) {
              return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            }
            const auto& that = other.cast<const sy::GrammarRule&>();
            return py::bool_(rule.index == that.index && rule.line == that.line &&
                             rule.column == that.column && rule.text == that.text);
          },
          py::is_operator())
      .def("__hash__",
           [](const sy::GrammarRule& rule) {
             return std::hash<std::string>()(rule.text) ^ (rule.index * 0x9e3779b97f4a7c15ull);
           })
      .def("__repr__", [](const sy::GrammarRule& rule) {
        return "Rule(index=" + std::to_string(rule.index) + ", line=" + std::to_string(rule.line) +
               ", text=" + py::repr(textOf(rule.text)).cast<std::string>() + ")";
      });
}

// The getters compute their value at each access: tags, readings and children make new Python
// objects every time, so code that walks a large tree does well to keep them in variables.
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
          "rule",
          [](const sy::Tree& tree) -> py::object {
            const sy::GrammarRule* rule = tree.rule();
            return rule ? py::cast(*rule) : py::none();
          },
          "The Rule that built this constituent (a relabelled child names the rule that built\n"
          "its original); None for a word and a partial tree's root.")
      .def_property_readonly(
          "tags", [](const sy::Tree& tree) { return readingDict(stringsOf(tree), pythonNames()); },
          "The node's six strings as a dict.")
      .def_property_readonly(
          "readings",
          [](const sy::Tree& tree) {
            const StringNames names = pythonNames();
            py::list readings;
            for (const sy::Reading& reading : tree.readings())
              readings.append(readingDict(reading, names));
            return readings;
          },
          "An ambiguous word's readings, each a dict of its tags; [] otherwise.")
      .def_property_readonly(
          "children", [](const sy::Tree& tree) { return py::tuple(py::cast(tree.children())); },
          "The child nodes, left to right (a tuple; () for a word).")
      .def("__len__", &sy::Tree::childCount, "The number of children (0 for a word).")
      .def("__getitem__", &childAt, py::arg("index"), "The child at `index`.")
      .def(
          "__getitem__",
          [](const sy::Tree& tree, const py::slice& range) -> py::object {
            const py::tuple children(py::cast(tree.children()));
            return children[range];
          },
          py::arg("range"), "The children in `range`, a tuple.")
      .def(
          "__iter__",
          [](const sy::Tree& tree) { return py::iter(py::tuple(py::cast(tree.children()))); },
          "The children, left to right.")
      .def(
          "__contains__",
          [](const sy::Tree& tree, const py::object& item) {
            if (!py::isinstance<sy::Tree>(item)) return false;
            const sy::Tree& wanted = item.cast<const sy::Tree&>();
            for (const sy::Tree& child : tree.children()) {
              if (sameTree(child, wanted)) return true;
            }
            return false;
          },
          py::arg("item"))
      .def(
          "__eq__",
          [](const sy::Tree& tree, const py::object& other) -> py::object {
            if (!py::isinstance<sy::Tree>(other))
              return py::reinterpret_borrow<py::object>(Py_NotImplemented);
            return py::bool_(sameTree(tree, other.cast<const sy::Tree&>()));
          },
          py::arg("other"), py::is_operator())
      .def("__hash__", &treeHash)
      .def_property_readonly(
          "parent",
          [](const sy::Tree& tree) -> py::object {
            std::optional<sy::Tree> parent = tree.parent();
            return parent ? py::cast(*parent) : py::none();
          },
          "The constituent this node is a child of; None for a tree's root.")
      .def_property_readonly("index", &sy::Tree::index,
                             "The node's number in its parse (Parse.node), depth first.")
      .def_property_readonly("parse", &sy::Tree::parse, "The Parse this node belongs to.")
      .def_property_readonly(
          "is_partial",
          [](const sy::Tree& tree) { return !tree.parent() && !tree.parse().complete(); },
          "True for the root of a partial tree (what the rules could build, side by side).")
      .def("leaves", &leavesOf, "The words under this node, left to right: a list of Tree.")
      .def("to_dict", &treeDict,
           R"(This tree in the shape of the JSON format's trees: dicts of the six strings,
``start`` and ``end``, ``children`` for a constituent and ``readings`` for an
ambiguous word. Bytes that are not UTF-8 come as "surrogateescape" makes them
(where the JSON format writes U+FFFD).)")
      .def(
          "write",
          [](const sy::Tree& tree, const std::string& format, bool ascii, int width,
             const py::object& heads) {
            return textOf(writtenTree(tree, writeOptions(format, ascii, width, py::none(), heads)));
          },
          py::arg("format") = "default", py::kw_only(), py::arg("ascii") = false,
          py::arg("width") = 80, py::arg("heads") = py::none(),
          "This tree alone in a --format of the command line: default, penn, json, svg, text,\n"
          "conllu (``heads``: the functions of head children, as --heads).")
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

// The constituents of every tree as columns, one row a constituent, for pandas.DataFrame.
py::dict constituentColumns(const sy::Parse& parse) {
  py::list labels, starts, ends, rules, sentences, trees;
  const py::int_ sentence(parse.sentenceNumber());
  const std::vector<sy::Tree> roots = parse.trees();
  std::vector<sy::Tree> pending;
  for (std::size_t t = 0; t < roots.size(); ++t) {
    const py::int_ tree(t);
    pending.push_back(roots[t]);
    while (!pending.empty()) {
      const sy::Tree node = std::move(pending.back());
      pending.pop_back();
      if (node.isWord()) continue;
      labels.append(textOf(node.label()));
      starts.append(node.start());
      ends.append(node.end());
      const sy::GrammarRule* rule = node.rule();
      rules.append(rule ? py::object(py::int_(rule->index)) : py::object(py::none()));
      sentences.append(sentence);
      trees.append(tree);
      for (std::size_t i = node.childCount(); i-- > 0;) pending.push_back(node.child(i));
    }
  }
  py::dict columns;
  columns["label"] = labels;
  columns["start"] = starts;
  columns["end"] = ends;
  columns["rule"] = rules;
  columns["sentence"] = sentences;
  columns["tree"] = trees;
  return columns;
}

py::bytes parseBytes(const sy::Parse& parse) {
  return py::bytes(unlocked([&] { return parse.toBytes(); }));
}

void bindParse(py::module_& m) {
  // Bound before Parse, because pybind11 writes signatures when a getter is defined: with the
  // class already known, that of `warnings` shows the Python name and not the C++ one.
  py::class_<sy::MalformedLine>(m, "MalformedLine",
                                "A word line that could not be read: its line and the message.")
      .def_readonly("line", &sy::MalformedLine::line, "The line in the sentence, from 1.")
      .def_property_readonly(
          "message", [](const sy::MalformedLine& malformed) { return textOf(malformed.message); })
      .def("__repr__", [](const sy::MalformedLine& malformed) {
        return "MalformedLine(line=" + std::to_string(malformed.line) +
               ", message=" + py::repr(textOf(malformed.message)).cast<std::string>() + ")";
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
      .def(
          "__iter__", [](const sy::Parse& parse) { return py::iter(py::cast(parse.trees())); },
          "The trees, as ``trees`` holds them.")
      .def(
          "__len__", [](const sy::Parse& parse) { return parse.trees().size(); },
          "The number of trees (complete, or the two partial ones).")
      .def(
          "__getitem__",
          [](const sy::Parse& parse, std::ptrdiff_t index) {
            std::vector<sy::Tree> trees = parse.trees();
            const auto count = static_cast<std::ptrdiff_t>(trees.size());
            const std::ptrdiff_t at = index < 0 ? index + count : index;
            if (at < 0 || at >= count) {
              throw py::index_error("tree index " + std::to_string(index) +
                                    " is out of range: the parse has " + std::to_string(count) +
                                    (count == 1 ? " tree" : " trees"));
            }
            return trees[static_cast<std::size_t>(at)];
          },
          py::arg("index"), "The tree at `index`.")
      .def_property_readonly(
          "_words",
          [](const sy::Parse& parse) {
            // An ambiguous word has no strings of its own but its word form.
            const std::vector<std::string> forms = parse.wordForms();
            const std::vector<sy::Reading> readings = parse.words();
            py::list words;
            for (std::size_t i = 0; i < readings.size(); ++i) {
              const sy::Reading& word = readings[i];
              words.append(py::make_tuple(textOf(word.function), textOf(word.form),
                                          textOf(word.function2), textOf(word.form2),
                                          textOf(forms[i]), textOf(word.baseForm)));
            }
            return words;
          })
      .def_property_readonly("node_count", &sy::Parse::nodeCount,
                             "The number of nodes of all the trees.")
      .def(
          "node",
          [](const sy::Parse& parse, std::size_t index) {
            if (index >= parse.nodeCount()) {
              throw py::index_error("node " + std::to_string(index) + " is out of range: the " +
                                    "parse has " + std::to_string(parse.nodeCount()) + " nodes");
            }
            return parse.node(index);
          },
          py::arg("index"), "The node numbered `index` (Tree.index), depth first, tree by tree.")
      .def_property_readonly("grammar", &sy::Parse::grammar, "The Grammar that parsed it.")
      .def("constituents", &constituentColumns,
           R"(The constituents of every tree as columns, ready for ``pandas.DataFrame``:
a dict of equal-length lists ``label``, ``start``, ``end`` (the words spanned, end
excluded), ``rule`` (the Rule's index, or None for a partial tree's root),
``sentence`` (the sentence's number in its corpus; 0 when parsed alone) and
``tree`` (the tree's index in the parse).)")
      .def("_to_bytes", &parseBytes)
      .def_property_readonly("warnings", &sy::Parse::malformedLines,
                             "The malformed lines: a list of MalformedLine.")
      .def_property_readonly("statistics", &statisticsOf,
                             "The counters of -s, by name: a dict of int.")
      .def_property_readonly(
          "rule_counts", [](const sy::Parse& parse) { return py::cast(parse.ruleCounts()); },
          "By rule: the distinct constituents it built that the parse kept (a list of int).")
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
             const py::object& maxTrees, const py::object& heads) {
            const sy::WriteOptions options = writeOptions(format, ascii, width, maxTrees, heads);
            return textOf(unlocked([&] { return parse.text(options); }));
          },
          py::arg("format") = "default", py::kw_only(), py::arg("ascii") = false,
          py::arg("width") = 80, py::arg("max_trees") = py::none(), py::arg("heads") = py::none(),
          "The trees as the command line writes them with --format=FORMAT (default, penn, json,\n"
          "svg, text, conllu), --ascii, --max-trees and --heads.")
      .def(
          "corpus_text",
          [](const sy::Parse& parse, const std::string& format, const py::object& heads) {
            const sy::WriteOptions options = writeOptions(format, false, 80, py::none(), heads);
            return textOf(unlocked([&] {
              std::ostringstream out;
              sy::writeCorpusSentence(out, parse, options);
              return out.str();
            }));
          },
          py::arg("format") = "default", py::kw_only(), py::arg("heads") = py::none(),
          "What synthor --corpus writes for this sentence: comments, header, trees, empty line\n"
          "(with json and conllu, which name the sentence themselves, its line or block alone).");
}

// The methods take self as a bare handle and not as a Grammar reference, so that grammarOf can
// examine the object before it is converted. A method added here should do the same.
void bindGrammar(py::module_& m) {
  py::class_<sy::Grammar>(m, "Grammar", R"(A compiled grammar.

``Grammar(text)`` compiles the text of a grammar file; ``Grammar.from_file(path)``
reads one. A grammar error raises GrammarError. A grammar is immutable: share one
between threads freely.)")
      .def(py::init(&compileGrammar), py::arg("text"),
           "Compile the text of a grammar file; a grammar error raises GrammarError.")
      .def_property_readonly("_rule_count",
                             [](const py::handle& self) { return grammarOf(self).rules(); })
      .def_property_readonly(
          "text", [](const py::handle& self) { return textOf(grammarOf(self).text()); },
          "The text the grammar was compiled from.")
      .def(
          "_parse_from_bytes",
          [](const py::handle& self, const py::bytes& bytes) {
            const sy::Grammar& grammar = grammarOf(self);
            const std::string data = bytes;
            try {
              return unlocked([&] { return sy::Parse::fromBytes(grammar, data); });
            } catch (const std::invalid_argument& refused) {
              throw py::value_error(refused.what());
            }
          },
          py::arg("data"))
      .def_property_readonly(
          "synonyms", [](const py::handle& self) { return grammarOf(self).synonyms(); },
          "The number of synonym definitions.")
      .def(
          "rule",
          [](const py::handle& self, std::ptrdiff_t index) {
            const sy::Grammar& grammar = grammarOf(self);
            const auto count = static_cast<std::ptrdiff_t>(grammar.rules());
            const std::ptrdiff_t at = index < 0 ? index + count : index;
            if (at < 0 || at >= count) {
              throw py::index_error("rule " + std::to_string(index) +
                                    " is out of range: the grammar has " + std::to_string(count) +
                                    (count == 1 ? " rule" : " rules"));
            }
            return grammar.rule(static_cast<std::size_t>(at));
          },
          py::arg("index"), "The rule numbered `index`, from 0; IndexError past the last.")
      .def(
          "_parse",
          [](const py::handle& self, const py::str& text, const py::object& maxMemory,
             const py::object& maxTime, const py::object& input, const py::object& formTag,
             const py::object& punctuationTags) {
            const sy::ParseOptions options =
                parseOptions(maxMemory, maxTime, {input, formTag, punctuationTags});
            return parseSentence(grammarOf(self), bytesOf(text), options);
          },
          py::arg("text"), py::arg("max_memory"), py::arg("max_time"), py::arg("input"),
          py::arg("form_tag"), py::arg("punctuation_tags"))
      .def(
          "_count",
          [](const py::handle& self, const py::str& text, const py::object& maxMemory,
             const py::object& maxTime, const py::object& input, const py::object& formTag,
             const py::object& punctuationTags) {
            const sy::ParseOptions options =
                parseOptions(maxMemory, maxTime, {input, formTag, punctuationTags});
            return countSentence(grammarOf(self), bytesOf(text), options);
          },
          py::arg("text"), py::arg("max_memory"), py::arg("max_time"), py::arg("input"),
          py::arg("form_tag"), py::arg("punctuation_tags"))
      .def(
          "_discriminants",
          [](const py::handle& self, const py::str& text, const py::iterable& decisions,
             const py::object& maxMemory, const py::object& maxTime, const py::object& input,
             const py::object& formTag, const py::object& punctuationTags) {
            const sy::ParseOptions options =
                parseOptions(maxMemory, maxTime, {input, formTag, punctuationTags});
            return sentenceDiscriminants(grammarOf(self), bytesOf(text), decisions, options);
          },
          py::arg("text"), py::arg("decisions"), py::arg("max_memory"), py::arg("max_time"),
          py::arg("input"), py::arg("form_tag"), py::arg("punctuation_tags"));
}

// A corpus parse driven from Python: sentences go in one by one, results come out in batches
// (one wake-up of the interpreter's thread a batch). close() lets the workers go without the
// interpreter's lock, as a long sentence may still be in hand.
// With one job, each sentence is parsed as it is submitted, on the submitting thread, as the
// program's --jobs=1 does: no hand-over to a worker and back.
struct InlineRun {
  sy::SentenceParser parser;
  std::deque<sy::Parse> done;
};

struct CorpusRun {
  std::unique_ptr<std::atomic<bool>> cancel;   // the parses', set when closed or interrupted
  std::unique_ptr<sy::CorpusParser> parser;    // with several jobs
  std::unique_ptr<InlineRun> alone;            // with one
  std::optional<sy::CorpusSplitter> splitter;  // for corpus text fed in pieces, with one job
  std::unique_ptr<synthor::python::CorpusFeed> feeder;  // the same, with several

  // Sentences parsed or queued without the interpreter's lock; Ctrl-C stops a parse in hand.
  // The workers are handed the sentences in groups, one hand-over for each.
  template <typename Sentences>
  void submitAll(Sentences sentences) {
    if (!parser && !alone) throw py::value_error("this corpus parse is closed");
    {
      const InterruptWatch watch(*cancel);
      unlocked([&] {
        constexpr std::size_t kGroup = 64;
        std::vector<sy::CorpusSentence> group;
        sentences([&](sy::CorpusSentence sentence) {
          if (alone) {
            alone->done.push_back(alone->parser.parse(std::move(sentence)));
            return;
          }
          group.push_back(std::move(sentence));
          if (group.size() == kGroup) parser->submit(std::exchange(group, {}));
        });
        if (!group.empty()) parser->submit(std::move(group));
        return 0;
      });
    }
    if (alone && cancel->load()) raiseInterrupt();
  }

  // Corpus text, split here and each sentence submitted as it is complete: no Python object is
  // made for a sentence on its way in. With several jobs, it is split on a thread of its own,
  // while this one goes back to take results.
  void feed(std::string piece, sy::Input input) {
    if (parser) {
      if (!feeder) feeder = std::make_unique<synthor::python::CorpusFeed>(*parser, input);
      unlocked([&] {
        feeder->feed(std::move(piece));
        return 0;
      });
      return;
    }
    if (!splitter) splitter.emplace(input);
    submitAll([&](const auto& submit) {
      splitter->feed(piece);
      while (std::optional<sy::CorpusSentence> sentence = splitter->next())
        submit(std::move(*sentence));
    });
  }

  // The fed text has ended: its last sentence goes in; the comments after it are returned.
  std::string finish() {
    if (feeder) return unlocked([&] { return feeder->finish(); });
    if (!splitter) return "";
    submitAll([&](const auto& submit) {
      splitter->finish();
      while (std::optional<sy::CorpusSentence> sentence = splitter->next())
        submit(std::move(*sentence));
    });
    return splitter->trailingComments();
  }

  void submitOne(sy::CorpusSentence sentence) {
    submitAll([&](const auto& submit) { submit(std::move(sentence)); });
  }

  std::size_t inFlight() const {
    if (alone) return alone->done.size();
    return parser ? parser->inFlight() : 0;
  }

  unsigned jobs() const {
    if (!parser && !alone) throw py::value_error("this corpus parse is closed");
    return alone ? 1 : parser->jobs();
  }

  // At least `atLeast` results (or all in flight), waiting in slices so that Ctrl-C is seen. On
  // the main thread, Ctrl-C also cancels the parses in hand, so that their results (abandoned)
  // end the wait at once; they are not handed out, as the loop ends with KeyboardInterrupt.
  std::vector<sy::Parse> takeReady(std::size_t atLeast) {
    if (alone) return takeDone();
    sy::CorpusParser& running = open();
    const InterruptWatch watch(*cancel);
    for (;;) {
      std::vector<sy::Parse> ready = unlocked(
          [&] { return running.takeReady(atLeast, std::chrono::milliseconds(kSignalSlice)); });
      if (cancel->load()) raiseInterrupt();
      if (!ready.empty() || running.inFlight() == 0) return ready;
      if (PyErr_CheckSignals() != 0) throw py::error_already_set();
    }
  }

  // The results ready now, in order, without waiting: they need not wait for a batch when
  // the sentences come slowly.
  std::vector<sy::Parse> takeDone() {
    if (alone) {
      std::vector<sy::Parse> ready(std::make_move_iterator(alone->done.begin()),
                                   std::make_move_iterator(alone->done.end()));
      alone->done.clear();
      return ready;
    }
    return open().takeReady(1, std::chrono::milliseconds(0));
  }

  sy::CorpusParser& open() {
    if (!parser) throw py::value_error("this corpus parse is closed");
    return *parser;
  }

  // The workers stop at their next budget check. Sentences still in flight (a loop left early, by
  // Ctrl-C or an exception) are let go on a thread of its own, where giving back what a large
  // parse made may take a while, so that the loop's exception comes at once.
  void close() {
    alone.reset();
    unlocked([&] {
      feeder.reset();  // it submits to the parser, and so goes first
      return 0;
    });
    std::unique_ptr<sy::CorpusParser> closing = std::move(parser);
    if (!closing) return;
    cancel->store(true);
    if (closing->inFlight() > 0) {
      std::thread([closing = std::move(closing), cancel = std::move(cancel)]() mutable {
        closing.reset();
      }).detach();
      return;
    }
    unlocked([&] {
      closing.reset();
      return 0;
    });
  }
};

// Corpus text from Python: bytes as they are, text as UTF-8 with its escaped bytes restored.
std::string corpusBytes(const py::handle& piece) {
  // bytes are copied unchanged, with no check of their encoding.
  if (py::isinstance<py::bytes>(piece)) return piece.cast<std::string>();
  if (py::isinstance<py::str>(piece)) return bytesOf(py::reinterpret_borrow<py::str>(piece));
  throw py::type_error("corpus text must be str or bytes, not " +
                       py::str(piece.get_type().attr("__name__")).cast<std::string>());
}

void bindCorpusParser(py::module_& m) {
  py::class_<CorpusRun>(m, "_CorpusParser")
      .def(py::init([](const py::handle& grammar, unsigned jobs, const py::object& maxMemory,
                       const py::object& maxTime, const py::object& input,
                       const py::object& formTag, const py::object& punctuationTags) {
             sy::ParseOptions options =
                 parseOptions(maxMemory, maxTime, {input, formTag, punctuationTags});
             auto cancel = std::make_unique<std::atomic<bool>>(false);
             options.cancel = cancel.get();
             CorpusRun run{std::move(cancel), nullptr, nullptr, std::nullopt, nullptr};
             if (jobs == 1) {
               run.alone = std::unique_ptr<InlineRun>(
                   new InlineRun{sy::SentenceParser(grammarOf(grammar), options), {}});
             } else {
               run.parser = std::make_unique<sy::CorpusParser>(grammarOf(grammar), options, jobs);
             }
             return run;
           }),
           py::arg("grammar"), py::arg("jobs"), py::arg("max_memory"), py::arg("max_time"),
           py::arg("input"), py::arg("form_tag"), py::arg("punctuation_tags"))
      .def("submit",
           [](CorpusRun& run, std::size_t number, std::size_t line, const py::str& comments,
              const py::str& text) {
             run.submitOne({number, line, bytesOf(comments), bytesOf(text)});
           })
      .def(
          "feed",
          [](CorpusRun& run, const py::handle& piece, const py::object& input) {
            sy::ParseOptions options;
            applyReading(options, {input, py::none(), py::none()});
            run.feed(corpusBytes(piece), options.input);
          },
          py::arg("piece"), py::arg("input"))
      .def("finish", [](CorpusRun& run) { return textOf(run.finish()); })
      .def("take_ready", &CorpusRun::takeReady, py::arg("at_least"))
      .def("take_done", &CorpusRun::takeDone)
      .def("close", &CorpusRun::close)
      .def_property_readonly("in_flight", &CorpusRun::inFlight)
      .def_property_readonly("jobs", &CorpusRun::jobs);

  py::class_<sy::CorpusSplitter>(m, "_CorpusSplitter")
      .def(py::init([](const py::object& input) {
             sy::ParseOptions options;
             applyReading(options, {input, py::none(), py::none()});
             return sy::CorpusSplitter(options.input);
           }),
           py::arg("input"))
      .def("feed", [](sy::CorpusSplitter& splitter,
                      const py::handle& piece) { splitter.feed(corpusBytes(piece)); })
      .def("finish", [](sy::CorpusSplitter& splitter) { splitter.finish(); })
      .def("next",
           [](sy::CorpusSplitter& splitter) -> py::object {
             std::optional<sy::CorpusSentence> sentence = splitter.next();
             if (!sentence) return py::none();
             return py::make_tuple(sentence->number, sentence->line, textOf(sentence->comments),
                                   textOf(sentence->text));
           })
      .def_property_readonly("trailing_comments", [](const sy::CorpusSplitter& splitter) {
        return textOf(splitter.trailingComments());
      });
}

}  // namespace

PYBIND11_MODULE(_synthor, m) {
  m.doc() = "The compiled part of the synthor package; import synthor instead.";
  InterruptWatch::rememberMainThread();  // the package is imported on the main thread
  // The classes belong to the package, which is where help() and the signatures place them.
  m.attr("__name__") = "synthor";
  bindRule(m);
  bindTree(m);
  bindParse(m);
  bindGrammar(m);
  bindCorpusParser(m);
  bindTreebank(m);
  m.def(
      "corpus_end",
      [](const py::str& trailingComments, const std::string& format) {
        std::ostringstream out;
        sy::writeCorpusEnd(out, bytesOf(trailingComments),
                           writeOptions(format, false, 80, py::none(), py::none()));
        return textOf(out.str());
      },
      py::arg("trailing_comments"), py::arg("format") = "default",
      "What synthor --corpus writes after the last sentence: the comment lines that no\n"
      "sentence followed (read_corpus's trailing_comments), as the format carries them.");
  m.def("_check", &checkText, py::arg("text"), py::arg("sample"));
  m.def("default_max_memory", &sy::defaultMaxMemory,
        "Half the memory the process may use: the budget of a parse without max_memory.");
  m.def("default_jobs", &sy::defaultJobs,
        "The threads parse_corpus uses without jobs: one for each processor the process may\n"
        "use, as its affinity mask and its control group's CPU quota allow (synthor --corpus's\n"
        "default for --jobs).");
  m.attr("__name__") = "synthor._synthor";
}
