// --ud-map: the table of tags to UD's parts of speech and features that CoNLL-U output uses.
#pragma once

#include <ostream>

#include "cli/Options.h"

namespace synthor::cli {

// Reads the file --ud-map names into the CoNLL-U options, within the memory budget. Returns 0,
// or the exit status after a message on `errors`: kReadError when the file cannot be read,
// kGrammarError when a line of it is wrong.
int loadUdMap(Options& options, std::ostream& out, std::ostream& errors);

}  // namespace synthor::cli
