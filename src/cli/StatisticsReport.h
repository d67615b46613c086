// The block of statistics that -s prints at the end of a run.
#pragma once

#include <cstddef>
#include <ostream>

#include "base/Statistics.h"

namespace synthor::cli {

struct RunFigures {
  std::size_t rules = 0;
  std::size_t synonyms = 0;
  std::size_t inputTokens = 0;
  std::size_t outputTrees = 0;  // the trees printed
  Statistics counters;
};

void writeStatistics(std::ostream& out, const RunFigures& figures);

}  // namespace synthor::cli
