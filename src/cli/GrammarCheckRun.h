// synthor --check: the grammar check of the grammar file, instead of a parse.
#pragma once

#include <ostream>

#include "cli/Options.h"

namespace synthor::cli {

// Writes every error and warning of the grammar file to `out`, one a line as
// "file:line:column: error|warning: message"; with --sample, also the synonyms that fit no
// reading of the sample's words. Returns 0 when the grammar has no error (warnings
// alone leave it 0), 1 when it has one; failures to open or read as a normal run.
int runGrammarCheck(const Options& options, std::ostream& out, std::ostream& errors);

}  // namespace synthor::cli
