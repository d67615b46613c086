// Reading the grammar file: the first step of every run, one sentence or a corpus.
#pragma once

#include <cstddef>
#include <cstdio>
#include <memory>
#include <ostream>
#include <string>

#include "base/MemoryPool.h"
#include "cli/Options.h"
#include "grammar/Grammar.h"

namespace synthor::cli {

struct LoadedGrammar {
  std::unique_ptr<Grammar> grammar;  // null when the run ends here
  int status = 0;                    // the exit status when it does
  PoolShare held;                    // what the grammar holds of the run's memory
};

// Opens, reads and compiles the grammar file, writing what a run writes before it reads its
// input: the rule listing at debug level 1, the reductions of -r, and every failure. The text
// and then the grammar are held within `pool`: when they do not fit, the run ends (status 5).
LoadedGrammar loadGrammar(const Options& options, MemoryPool& pool, std::ostream& out,
                          std::ostream& errors);

// Reads the rest of `file` into `text` within what `pool` has left, and holds it in `share`;
// returns 0, an errno, or kReadPastLimit.
int readWithin(std::FILE* file, MemoryPool& pool, std::string& text, PoolShare& share);

// Reports a failed read of `what` (with the errno of the failure); returns the exit status.
int readFailed(const char* what, int error, std::ostream& out, std::ostream& errors);

// Reports `what` ("the grammar file") as larger than the memory budget `limit` (or, after
// `besides`, than what the budget leaves beside it); returns the exit status.
int readPastBudget(const char* what, std::size_t limit, std::ostream& out, std::ostream& errors,
                   const char* besides = nullptr);

// readFailed or readPastBudget, as readAll's `result` says.
int readNotDone(const char* what, int result, std::size_t limit, std::ostream& out,
                std::ostream& errors, const char* besides = nullptr);

}  // namespace synthor::cli
