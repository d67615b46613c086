// Reading the command line: options from left to right, the grammar file last.
#pragma once

#include <optional>
#include <ostream>

#include "cli/Options.h"

namespace synthor::cli {

struct CommandLine {
  Options options;
  // Set when the command line alone ends the run (help, version, a usage error).
  std::optional<int> exitStatus;
};

// Options take effect in order, and some write at once: -c and -d report on `errors`, a usage
// error writes its message and the usage text on `out`.
CommandLine readCommandLine(int argc, const char* const* argv, std::ostream& out,
                            std::ostream& errors);

}  // namespace synthor::cli
