// The run of the program over a corpus: many sentences on standard input, separated by empty
// lines, each parsed on its own and written out in input order.
#pragma once

#include <ostream>

#include "cli/Options.h"

namespace synthor::cli {

// Reads the grammar file once, then streams the sentences of standard input through the
// parser. Each sentence's output follows its comment lines and a header line and ends with an
// empty line; messages go to `errors`. Returns the exit status.
int runCorpus(const Options& options, std::ostream& out, std::ostream& errors);

}  // namespace synthor::cli
