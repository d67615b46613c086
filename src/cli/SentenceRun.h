// The run of the program on one sentence: the whole of standard input.
#pragma once

#include <ostream>

#include "base/MemoryPool.h"
#include "cli/ExitStatus.h"
#include "cli/Options.h"

namespace synthor::cli {

// Reads the grammar file, then the sentence from standard input; parses it and writes the
// trees, traces and statistics to `out`, messages to `errors`. The grammar, the sentence's text
// and its parse are held within `pool`, the run's memory budget. Returns the exit status.
int runSentence(const Options& options, MemoryPool& pool, std::ostream& out, std::ostream& errors);

}  // namespace synthor::cli
