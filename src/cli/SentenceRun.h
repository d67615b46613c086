// The run of the program on one sentence: the whole of standard input.
#pragma once

#include <ostream>

#include "cli/Options.h"

namespace synthor::cli {

// Exit statuses.
enum Status {
  kSuccess = 0,
  kGrammarError = 1,  // also for usage errors and a grammar file that cannot be opened
  kReadError = 2,     // the grammar file or standard input could not be read
};

// Reads the grammar file, then the sentence from standard input; parses it and writes the
// trees, traces and statistics to `out`, messages to `errors`. Returns the exit status.
int runSentence(const Options& options, std::ostream& out, std::ostream& errors);

}  // namespace synthor::cli
