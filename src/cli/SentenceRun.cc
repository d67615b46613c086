/*
 * Runs the program once on a single sentence: loads the grammar, reads all of standard input,
 * parses it, then writes a count, trees or the record of an abandoned parse, and statistics if
 * asked. The notes gather what went wrong and go along with the output, while the status starts
 * from the malformed lines and is worsened by an abandoned parse. The input must be read before
 * the parse, and the parse run before its results are asked for.
 */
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
  // Borrowed from `loaded`, which is declared before the sentence and so outlives it.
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
  SentenceNotes notes;
  sentence.read(words, [&](const char* message, std::size_t line) {
    // Flushed first, so that the message comes after the output already written when both streams
    // share a terminal.
    out.flush();
    errors << message << "\n";
    notes.malformed.push_back({line, message});
  });
  int status = sentence.malformedLines() > 0 ? kMalformedInput : kSuccess;
  std::size_t printed = 0;
  // A count alone, or a parse that prints no trees (-t), needs no tree built: the statistics
  // count the enumerating engine's work.
  const bool countOnly = (options.countTrees || !options.printTrees) && !options.statistics;
  // The first few trees need not all be built either.
  const bool firstOnly =
      options.maxTrees && options.printTrees && !options.countTrees && !options.statistics;
  // With --max-trees=3 and neither --count nor statistics, parseForTrees(3) runs; with statistics
  // the full parse() runs whatever else is asked.
  const auto parse = [&] {
    if (countOnly) return sentence.parseForCount();
    return firstOnly ? sentence.parseForTrees(*options.maxTrees) : sentence.parse();
  };
  const auto abandoned = [&] {
    out.flush();
    errors << "synthor: sentence " << describeAbandonment(*sentence.abandonment()) << "\n";
    status = worseStatus(status, kAbandoned);
    // Set before the record is written, since the notes are handed to it.
    notes.abandoned = abandonedNote(*sentence.abandonment());
    writeAbandonedRecord(out, options, sentence.words(), nullptr, notes);
  };
  // The order matters: an abandoned parse is handled first, then results that need no tree
  // selection, and selectTrees() is left for the rest.
  if (options.parse && !parse()) {
    abandoned();
  } else if (options.parse && sentence.packedCount()) {
    // With -t and no --count the parse has still run, but its count is not shown.
    if (options.countTrees) writeCount(out, options, *sentence.packedCount(), nullptr, notes);
  } else if (options.parse && sentence.packedTrees()) {
    const SentenceParse::PackedTrees& trees = *sentence.packedTrees();
    const bool written = sentence.withinBudget([&] {
      printed = writeUnpackedTrees(out, errors, options, sentence.words(), trees.first, trees.total,
                                   nullptr, notes, &sentence.context().budget)
                    .printed;
    });
    if (!written) abandoned();
  } else if (options.parse && (options.printTrees || options.countTrees)) {
    // Selecting and drawing the trees is charged to the sentence's budget, as its parse was.
    const TreeSelection selection = sentence.selectTrees();
    // selectTrees() can itself end in abandonment; writing is then skipped and `written` is false,
    // so both cases reach abandoned().
    const bool written = !sentence.abandonment() && sentence.withinBudget([&] {
      printed = writeTrees(out, errors, options, sentence.words(), selection, nullptr, &notes,
                           &sentence.context().budget)
                    .printed;
    });
    if (!written) abandoned();
  }

  if (options.statistics) {
    RunFigures figures;
    figures.rules = grammar->rules().size();
    figures.synonyms = grammar->synonyms().size();
    figures.inputTokens = sentence.inputTokens();
    figures.outputTrees = printed;
    figures.counters = sentence.statistics();
    // A statistics block would spoil a JSON, SVG or CoNLL-U document.
    if (writesDocuments(options.treeOutput.format)) out.flush();
    writeStatistics(writesDocuments(options.treeOutput.format) ? errors : out, figures);
  }
  return status;
}

}  // namespace synthor::cli
