// The long options: "--name" or "--name=value".
#pragma once

#include <ostream>
#include <string>
#include <string_view>
#include <vector>

#include "cli/Options.h"

namespace synthor::cli {

struct LongOption {
  const char* name;       // without the leading "--"
  const char* valueName;  // shown in the help; null when the option takes no value
  const char* help;       // one line
  // Applies the option; false with a message in `error` when the value is not valid. Null for
  // the options that end the run before any other (--help, --version).
  bool (*apply)(Options& options, std::string_view value, std::string& error);
};

const std::vector<LongOption>& longOptions();

// The option named `name`, or null.
const LongOption* findLongOption(std::string_view name);

// One line per option, for --help.
void writeLongOptionHelp(std::ostream& out);

}  // namespace synthor::cli
