// Reading the grammar file: the first step of every run, one sentence or a corpus.
#pragma once

#include <cstddef>
#include <memory>
#include <ostream>

#include "cli/Options.h"
#include "grammar/Grammar.h"

namespace synthor::cli {

struct LoadedGrammar {
  std::unique_ptr<Grammar> grammar;  // null when the run ends here
  int status = 0;                    // the exit status when it does
};

// Opens, reads and compiles the grammar file, writing what a run writes before it reads its
// input: the rule listing at debug level 1, the reductions of -r, and every failure.
LoadedGrammar loadGrammar(const Options& options, std::ostream& out, std::ostream& errors);

// Reports a failed read of `what` (with the errno of the failure); returns the exit status.
int readFailed(const char* what, int error, std::ostream& out, std::ostream& errors);

// Reports `what` ("the grammar file") as larger than the memory budget `limit`; returns the
// exit status.
int readPastBudget(const char* what, std::size_t limit, std::ostream& out, std::ostream& errors);

// readFailed or readPastBudget, as readAll's `result` says.
int readNotDone(const char* what, int result, std::size_t limit, std::ostream& out,
                std::ostream& errors);

}  // namespace synthor::cli
