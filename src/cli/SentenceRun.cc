#include "cli/SentenceRun.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "api/synthor.h"
#include "cli/Files.h"
#include "cli/StatisticsReport.h"

namespace synthor::cli {

namespace {

int readFailed(const char* what, int error, std::ostream& out, std::ostream& errors) {
  out.flush();
  errors << "synthor: cannot read " << what << ": " << std::strerror(error) << "\n";
  return kReadError;
}

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int runSentence(const Options& options, std::ostream& out, std::ostream& errors) {
  const bool listing = Trace(options.debugLevel, out).on(kDebugRun);
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.grammarFile.c_str(), "rb"));
  if (!file) {
    out << "Could not open file " << options.grammarFile << "\n";
    return kGrammarError;
  }
  if (listing) out << "Compiled Rules:\n";
  std::string grammarText;
  if (int error = readAll(file.get(), grammarText)) {
    return readFailed("the grammar file", error, out, errors);
  }
  file.reset();

  GrammarOptions grammarOptions;
  grammarOptions.debugLevel = options.debugLevel;
  grammarOptions.traceReductions = options.traceReductions;
  std::unique_ptr<Grammar> grammar = readGrammar(grammarText, grammarOptions, out, errors);
  if (!grammar) {
    out << "Failed to parse rules!\n";
    return kGrammarError;
  }

  if (listing) out << "\nInput Tokens:\n";
  std::string words;
  if (int error = readAll(stdin, words)) return readFailed("standard input", error, out, errors);

  ParseOptions parseOptions;
  parseOptions.debugLevel = options.debugLevel;
  SentenceParse sentence(*grammar, parseOptions, out, errors);
  sentence.read(words);
  std::size_t printed = 0;
  if (options.parse) {
    sentence.parse();
    if (options.printTrees) {
      TreeSelection selection = sentence.selectTrees();
      writeDorva(out, selection.trees);
      printed = selection.trees.size();
    }
  }

  if (options.statistics) {
    RunFigures figures;
    figures.rules = grammar->rules().size();
    figures.synonyms = grammar->synonyms().size();
    figures.inputTokens = sentence.inputTokens();
    figures.outputTrees = printed;
    figures.counters = sentence.statistics();
    writeStatistics(out, figures);
  }
  return sentence.malformedLines() > 0 ? kMalformedInput : kSuccess;
}

}  // namespace synthor::cli
