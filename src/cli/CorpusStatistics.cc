/*
 * Folds each sentence's outcome into the run's totals, then prints those totals as the closing
 * reports. The writers only read the counts, so the figures are final once add has taken the last
 * outcome, and adding one outcome twice counts it twice.
 */
#include "cli/CorpusStatistics.h"

namespace synthor::cli {

void CorpusStatistics::add(const SentenceOutcome& outcome) {
  ++sentences;
  totals.inputTokens += outcome.inputTokens;
  totals.outputTrees += outcome.treesPrinted;
  totals.counters += outcome.counters;
  if (outcome.parsed) ++parsed;
  treesLeftOut += outcome.treesLeftOut;
  if (!outcome.treesLeftOut.isZero()) ++sentencesWithLeftOut;
  // The order decides the class: a sentence abandoned after 2 malformed lines raises `abandoned`
  // alone. One that is neither abandoned, malformed nor parsed raises none of the four.
  if (outcome.abandoned) {
    ++abandoned;
  } else if (outcome.malformedLines > 0) {
    ++malformed;
  } else if (outcome.parsed) {
    // The conditional yields the counter itself, not a copy, so the increment lands in the chosen
    // field.
    ++(outcome.complete ? complete : partialOnly);
  }
}

void writeCorpusStatistics(std::ostream& out, const CorpusStatistics& statistics) {
  out << "# statistics\n";
  writeStatistics(out, statistics.totals);
  out << statistics.sentences << " sentences.\n"
      << statistics.parsed << " sentences parsed.\n"
      << statistics.complete << " sentences with complete trees.\n"
      << statistics.partialOnly << " sentences with partial trees only.\n"
      << statistics.malformed << " sentences with malformed lines.\n"
      << statistics.abandoned << " sentences abandoned.\n";
}

void writeLeftOutSummary(std::ostream& errors, const CorpusStatistics& statistics,
                         std::size_t maxTrees) {
  if (statistics.treesLeftOut.isZero()) return;
  const std::size_t sentences = statistics.sentencesWithLeftOut;
  errors << "synthor: " << statistics.treesLeftOut.decimal() << " more complete "
         << (statistics.treesLeftOut == Natural(1) ? "tree" : "trees") << " not printed in "
         << sentences << (sentences == 1 ? " sentence" : " sentences")
         << " (--max-trees=" << maxTrees << ")\n";
}

}  // namespace synthor::cli
