// The statistics of a corpus run: the counters of -s summed over its sentences, and how the
// sentences fared.
#pragma once

#include <cstddef>
#include <ostream>

#include "cli/CorpusSentence.h"
#include "cli/StatisticsReport.h"

namespace synthor::cli {

struct CorpusStatistics {
  RunFigures totals;  // rules and synonyms once, the rest summed
  std::size_t sentences = 0;
  std::size_t parsed = 0;
  // Each sentence counts in at most one of the four below: an abandoned one there, else one
  // with malformed lines there (no tree of it covers its words), else by its trees.
  std::size_t complete = 0;     // parsed, with complete trees
  std::size_t partialOnly = 0;  // parsed, with no complete tree
  std::size_t malformed = 0;    // with malformed lines
  std::size_t abandoned = 0;
  Natural treesLeftOut;                  // complete trees beyond --max-trees, over the run
  std::size_t sentencesWithLeftOut = 0;  // the sentences they belong to

  void add(const SentenceOutcome& outcome);
};

// "# statistics", the lines of a run on one sentence with the totals, then the sentence counts.
void writeCorpusStatistics(std::ostream& out, const CorpusStatistics& statistics);

// "synthor: 5 more complete trees not printed in 3 sentences (--max-trees=1)", or nothing when
// none was left out.
void writeLeftOutSummary(std::ostream& errors, const CorpusStatistics& statistics,
                         std::size_t maxTrees);

}  // namespace synthor::cli
