#include "cli/GrammarFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "api/SentenceParse.h"
#include "cli/Abandonment.h"
#include "cli/ExitStatus.h"
#include "cli/Files.h"

namespace synthor::cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int readFailed(const char* what, int error, std::ostream& out, std::ostream& errors) {
  out.flush();
  errors << "synthor: cannot read " << what << ": " << std::strerror(error) << "\n";
  return kReadError;
}

int readPastBudget(const char* what, std::size_t limit, std::ostream& out, std::ostream& errors) {
  out.flush();
  errors << "synthor: " << what << " is larger than the memory budget of " << describeBytes(limit)
         << "; raise it with --max-memory=SIZE\n";
  return kInputPastBudget;
}

int readNotDone(const char* what, int result, std::size_t limit, std::ostream& out,
                std::ostream& errors) {
  if (result == kReadPastLimit) return readPastBudget(what, limit, out, errors);
  return readFailed(what, result, out, errors);
}

LoadedGrammar loadGrammar(const Options& options, std::ostream& out, std::ostream& errors) {
  LoadedGrammar loaded;
  // A corpus run's output is trees, mostly sent to a file: its mistakes go where they are seen.
  std::ostream& mistakes = options.corpus ? errors : out;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.grammarFile.c_str(), "rb"));
  if (!file) {
    out.flush();
    mistakes << "Could not open file " << options.grammarFile << "\n";
    loaded.status = kGrammarError;
    return loaded;
  }
  if (Trace(options.debugLevel, out).on(kDebugRun)) out << "Compiled Rules:\n";
  std::string text;
  const std::size_t limit = options.budget.maxBytes;
  if (int result = readAll(file.get(), text, limit)) {
    loaded.status = readNotDone("the grammar file", result, limit, out, errors);
    return loaded;
  }
  file.reset();

  GrammarOptions grammarOptions;
  grammarOptions.debugLevel = options.debugLevel;
  grammarOptions.traceReductions = options.traceReductions;
  if (options.corpus) grammarOptions.mistakes = &errors;
  loaded.grammar = readGrammar(text, grammarOptions, out, errors);
  if (!loaded.grammar) {
    out.flush();
    mistakes << "Failed to parse rules!\n";
    loaded.status = kGrammarError;
  }
  return loaded;
}

}  // namespace synthor::cli
