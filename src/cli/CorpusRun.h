// The run of the program over a corpus: many sentences on standard input, separated by empty
// lines, each parsed on its own and written out in input order.
#pragma once

#include <ostream>

#include "base/MemoryPool.h"
#include "cli/Options.h"

namespace synthor::cli {

// Reads the grammar file once, then streams the sentences of standard input through the
// parser. Each sentence's output follows its comment lines and a header line and ends with an
// empty line; messages go to `errors`. The grammar, the text read, the parses and the output
// waiting to be written are held within `pool`, the run's memory budget. Returns the exit status.
int runCorpus(const Options& options, MemoryPool& pool, std::ostream& out, std::ostream& errors);

}  // namespace synthor::cli
