#include "cli/LongOptions.h"

#include <iomanip>

namespace synthor::cli {

const std::vector<LongOption>& longOptions() {
  static const std::vector<LongOption> options = {
      {"help", nullptr, "Print this help text, with the long options, and exit.", nullptr},
      {"version", nullptr, "Print the program's version and exit.", nullptr},
  };
  return options;
}

const LongOption* findLongOption(std::string_view name) {
  for (const LongOption& option : longOptions()) {
    if (name == option.name) return &option;
  }
  return nullptr;
}

void writeLongOptionHelp(std::ostream& out) {
  for (const LongOption& option : longOptions()) {
    std::string synopsis = std::string("--") + option.name;
    if (option.valueName) synopsis += std::string("=") + option.valueName;
    out << "  " << std::left << std::setw(22) << synopsis << option.help << "\n";
  }
}

}  // namespace synthor::cli
