/*
 * Keeps one table of the long options, each with its help text and the function that stores its
 * value in Options. findLongOption looks a name up for the caller to apply, and
 * writeLongOptionHelp prints the same table, so a new entry is recognised and documented at once.
 * The handlers check only their own value; whether options fit together is decided elsewhere,
 * after all are read.
 */
#include "cli/LongOptions.h"

#include <iomanip>
#include <string>

#include "cli/InputOptions.h"
#include "cli/OptionValues.h"
#include "cli/TerminalWidth.h"

namespace synthor::cli {

namespace {

// The bound also keeps the digit loop in setJobs from overflowing, and it appears in that
// function's message.
constexpr unsigned kMostJobs = 1024;

bool setCorpus(Options& options, std::string_view, std::string&) {
  options.corpus = true;
  return true;
}

bool setJobs(Options& options, std::string_view value, std::string& error) {
  unsigned jobs = 0;
  for (const char c : value) {
    // Stopping once jobs is past the limit keeps it at 10249 or less, however many digits follow:
    // "99999" stops at 9999, which is still refused below.
    if (c < '0' || c > '9' || jobs > kMostJobs) break;
    jobs = jobs * 10 + static_cast<unsigned>(c - '0');
  }
  // The whole text is checked again because the loop just stops at a wrong character: "12x" leaves
  // 12 in jobs, which would pass the range test. 0 is refused too, though it is the value that
  // stands for the default in Options.
  if (value.empty() || value.find_first_not_of("0123456789") != std::string_view::npos ||
      jobs < 1 || jobs > kMostJobs) {
    error = "needs a whole number from 1 to " + std::to_string(kMostJobs) + ", not \"" +
            std::string(value) + "\"";
    return false;
  }
  options.jobs = jobs;
  return true;
}

bool setQuiet(Options& options, std::string_view, std::string&) {
  options.quiet = true;
  return true;
}

bool applyFormat(Options& options, std::string_view value, std::string& error) {
  // The format field is handed over to be filled in; the result only says whether the name is
  // known.
  if (!treeFormatNamed(value, options.treeOutput.format)) {
    error = "unknown format \"" + std::string(value) +
            "\" (default, penn, json, svg, text, conllu, export or cg)";
    return false;
  }
  // The width is measured only when --format is given; without it the field keeps its initial
  // value.
  options.treeOutput.width = terminalWidth();
  return true;
}

// Shared by the options that take a file or folder. An empty value is refused because an empty
// string in Options means that the option was not given, so "--output=" would otherwise be ignored
// without a word.
bool setPath(std::string_view value, std::string& path, std::string& error) {
  if (value.empty()) {
    error = "needs a file name";
    return false;
  }
  path = std::string(value);
  return true;
}

bool applyEvalLabels(Options& options, std::string_view value, std::string& error) {
  if (value == "function:form") {
    // This is also the value that Options starts with, so naming it changes nothing unless an
    // earlier --eval-labels chose form.
    options.evalLabels = BracketLabels::kFunctionForm;
  } else if (value == "form") {
    options.evalLabels = BracketLabels::kForm;
  } else {
    error = "needs function:form or form, not \"" + std::string(value) + "\"";
    return false;
  }
  return true;
}

bool applyAscii(Options& options, std::string_view, std::string&) {
  options.treeOutput.ascii = true;
  return true;
}

}  // namespace

// The order of the entries is the order of the help text. The table lives until the program ends,
// so pointers from findLongOption stay valid. The short lambdas for flags return the value of
// their assignment, which is true and so also reports success.
const std::vector<LongOption>& longOptions() {
  // The program's only function-local static: a constant table, built once on first use
  // (which C++ makes safe across threads) and never changed after.
  static const std::vector<LongOption> options = {
      {"help", nullptr, "Print this help text, with the long options, and exit.", nullptr},
      {"version", nullptr, "Print the program's version and exit.", nullptr},
      {"corpus", nullptr, "Parse many sentences, separated by empty lines.", setCorpus},
      {"jobs", "N", "With --corpus: parse on N threads (default: one a processor it may use).",
       setJobs},
      {"quiet", nullptr, "With --corpus: no progress line on a terminal.", setQuiet},
      {"format", "NAME", "Write trees as default, penn, json, svg, text, conllu, export or cg.",
       applyFormat},
      {"ascii", nullptr, "Draw --format=text trees with ASCII characters only.", applyAscii},
      {"input", "FORMAT", "Read words as line (one a line) or cohort (a cohort stream).",
       applyInput},
      {"form-tag", "WHICH",
       "A reading's first or last plain tag is its form tag (cohort input: or the first in LIST).",
       applyFormTag},
      {"punctuation-tags", "LIST", "With --input=cohort: tags of punctuation (default: PU,PUNCT).",
       applyPunctuationTags},
      {"delimiters", "LIST",
       "With --corpus --input=cohort: end a sentence after each cohort of these \"<forms>\" or "
       "tags.",
       applyDelimiters},
      {"ud-map", "FILE", "With --format=conllu: tags to UPOS and features, a line a tag.",
       [](Options& o, std::string_view v, std::string& e) { return setPath(v, o.udMapFile, e); }},
      {"heads", "LIST", "With --format=conllu: head functions (default: H,P,MV).", applyHeads},
      {"max-memory", "SIZE",
       "The most memory the whole run may use (K, M, G; default: half of what it may use).",
       [](Options& o, std::string_view v, std::string& e) {
         // The reader gets the budget's own field, so the default set in Options stands until this
         // option is read.
         return readSize(v, o.budget.maxBytes, e);
       }},
      {"max-time", "SECONDS", "The most time one sentence's parse may take (default: no limit).",
       [](Options& o, std::string_view v, std::string& e) {
         return readSeconds(v, o.budget.maxSeconds, e);
       }},
      {"max-trees", "N", "Print at most N complete trees, then how many more there were.",
       [](Options& o, std::string_view v, std::string& e) {
         // emplace() makes the optional hold 0 and passes a reference to it. From then on it has a
         // value, which keeps --max-trees=0 (print none) apart from no limit at all.
         return readCount(v, o.maxTrees.emplace(), e);
       }},
      {"count", nullptr, "Print only the number of complete trees.",
       [](Options& o, std::string_view, std::string&) { return o.countTrees = true; }},
      {"output", "FILE", "With --corpus: write to FILE instead of standard output.",
       [](Options& o, std::string_view v, std::string& e) { return setPath(v, o.outputFile, e); }},
      {"output-dir", "DIR", "With --corpus: write each sentence to a file of its own in DIR.",
       [](Options& o, std::string_view v, std::string& e) { return setPath(v, o.outputDir, e); }},
      {"resume", nullptr, "Continue the --output or --output-dir of a run that was stopped.",
       [](Options& o, std::string_view, std::string&) { return o.resume = true; }},
      {"overwrite", nullptr, "Replace the files that --output-dir finds.",
       [](Options& o, std::string_view, std::string&) { return o.overwrite = true; }},
      {"gold", "FILE", "With --corpus: score the trees against FILE's; write the scores.",
       [](Options& o, std::string_view v, std::string& e) { return setPath(v, o.goldFile, e); }},
      {"eval-labels", "WHICH", "With --gold: compare labels as function:form or form.",
       applyEvalLabels},
      {"check", nullptr, "Check the grammar file: each error and warning with line and column.",
       [](Options& o, std::string_view, std::string&) { return o.checkGrammar = true; }},
      {"sample", "FILE", "With --check: warn of synonyms that fit no reading of FILE's words.",
       [](Options& o, std::string_view v, std::string& e) { return setPath(v, o.sampleFile, e); }},
  };
  return options;
}

// Only the full name matches; a shortened one such as "out" gives null. A search from front to
// back is enough for a table this small, read once per argument.
const LongOption* findLongOption(std::string_view name) {
  for (const LongOption& option : longOptions()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

void writeLongOptionHelp(std::ostream& out) {
  for (const LongOption& option : longOptions()) {
    std::string synopsis = std::string("--") + option.name;
    if (option.valueName) synopsis += std::string("=") + option.valueName;
    // setw pads a short synopsis to 22 columns but never cuts a long one. "--form-tag=WHICH" has
    // 16 characters and gets 6 blanks; "--punctuation-tags=LIST" has 23, so two blanks are added
    // to keep it apart from its help text.
    out << "  " << std::left << std::setw(22) << synopsis << (synopsis.size() < 22 ? "" : "  ")
        << option.help << "\n";
  }
}

}  // namespace synthor::cli
