#include "cli/SentenceRun.h"

#include <cstdio>
#include <string>

#include "api/SentenceParse.h"
#include "cli/Abandonment.h"
#include "cli/Files.h"
#include "cli/GrammarFile.h"
#include "cli/StatisticsReport.h"
#include "cli/TreeWriting.h"

namespace synthor::cli {

int runSentence(const Options& options, MemoryPool& pool, std::ostream& out, std::ostream& errors) {
  const bool listing = Trace(options.debugLevel, out).on(kDebugRun);
  LoadedGrammar loaded = loadGrammar(options, pool, out, errors);
  if (!loaded.grammar) return loaded.status;
  const Grammar* grammar = loaded.grammar.get();

  if (listing) out << "\nInput Tokens:\n";
  std::string words;
  PoolShare wordsShare(&pool);
  if (int result = readWithin(stdin, pool, words, wordsShare)) {
    return readNotDone("standard input", result, pool.limit(), out, errors, "the grammar");
  }

  ParseOptions parseOptions;
  parseOptions.debugLevel = options.debugLevel;
  parseOptions.budget = options.budget;
  parseOptions.pool = &pool;
  parseOptions.reader = options.reader;
  // Only the exact engine traces its steps.
  if (options.debugLevel == 0) parseOptions.engine = options.engine;
  SentenceParse sentence(*grammar, parseOptions, out, errors);
  sentence.read(words);
  int status = sentence.malformedLines() > 0 ? kMalformedInput : kSuccess;
  std::size_t printed = 0;
  if (options.parse && !sentence.parse()) {
    out.flush();
    errors << "synthor: sentence " << describeAbandonment(*sentence.abandonment()) << "\n";
    status = worseStatus(status, kAbandoned);
  } else if (options.parse && options.printTrees) {
    printed = writeTrees(out, errors, options, sentence.words(), sentence.selectTrees());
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
  return status;
}

}  // namespace synthor::cli
