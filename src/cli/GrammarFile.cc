#include "cli/GrammarFile.h"

#include <cstdio>
#include <cstring>
#include <string>

#include "api/SentenceParse.h"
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

LoadedGrammar loadGrammar(const Options& options, std::ostream& out, std::ostream& errors) {
  LoadedGrammar loaded;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.grammarFile.c_str(), "rb"));
  if (!file) {
    out << "Could not open file " << options.grammarFile << "\n";
    loaded.status = kGrammarError;
    return loaded;
  }
  if (Trace(options.debugLevel, out).on(kDebugRun)) out << "Compiled Rules:\n";
  std::string text;
  if (int error = readAll(file.get(), text)) {
    loaded.status = readFailed("the grammar file", error, out, errors);
    return loaded;
  }
  file.reset();

  GrammarOptions grammarOptions;
  grammarOptions.debugLevel = options.debugLevel;
  grammarOptions.traceReductions = options.traceReductions;
  loaded.grammar = readGrammar(text, grammarOptions, out, errors);
  if (!loaded.grammar) {
    out << "Failed to parse rules!\n";
    loaded.status = kGrammarError;
  }
  return loaded;
}

}  // namespace synthor::cli
