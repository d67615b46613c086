/*
 * Turns the arguments into Options, or into an exit status when the command line alone settles the
 * run. A first pass looks for help and version; a second applies the options from left to right,
 * each changing the same Options, and stops at the first that yields a status. An empty optional
 * from a helper means carry on.
 */
#include "cli/CommandLine.h"

#include <string>
#include <string_view>

#include "base/Trace.h"
#include "cli/LongOptions.h"
#include "cli/Usage.h"

namespace synthor::cli {

namespace {

constexpr int kUsageError = 1;

// --help and --version answer wherever they stand, before anything else happens.
std::optional<int> answerHelpOrVersion(int argc, const char* const* argv, std::ostream& out) {
  // Looks at every argument, the last included, so a request for help wins over errors elsewhere
  // on the line.
  for (int i = 1; i < argc; ++i) {
    const std::string_view argument = argv[i];
    if (argument == "--help") {
      writeHelp(out);
      return 0;
    }
    if (argument == "--version") {
      writeVersion(out);
      return 0;
    }
  }
  return std::nullopt;
}

std::optional<int> unknownOption(const char* option, std::ostream& out) {
  out << "Unknown option " << option << "\n";
  writeUsage(out);
  return kUsageError;
}

// Only the letter after the "-" counts (and for -d the one after it).
std::optional<int> applyShortOption(const char* option, Options& options, std::ostream& out,
                                    std::ostream& errors) {
  // A lone "-" has the terminating zero here and ends up as an unknown option.
  switch (option[1]) {
    case 'b':
      options.parse = false;
      options.debugLevel |= kDebugRun;
      break;
    case 'c':
      errors << "warning: code generation not implemented (-c)\n";
      break;
    case 'd':
      if (option[2] == '\0') {
        errors << "-d : missing argument. Assuming level 1.\n";
        options.debugLevel |= 1;
      } else {
        // Bytes above 127 count as negative, like any other character below '0'.
        options.debugLevel |= static_cast<signed char>(option[2]) - '0';
      }
      errors << "Debug level = " << options.debugLevel << "\n";
      break;
    case 'h':
      writeUsage(out);
      return 0;
    case 'r':
      options.traceReductions = true;
      break;
    case 's':
      options.statistics = true;
      break;
    case 't':
      options.printTrees = false;
      break;
    // Accepted without effect.
    case 'C':
    case 'I':
    case 'S':
    case 'T':
    case 'x':
      break;
    default:
      return unknownOption(option, out);
  }
  return std::nullopt;
}

std::optional<int> applyLongOption(const char* argument, Options& options, std::ostream& out,
                                   std::ostream& errors) {
  const std::string_view text = argument + 2;
  const std::size_t equals = text.find('=');
  // Without "=", equals is npos and substr takes the whole text as the name.
  const LongOption* option = findLongOption(text.substr(0, equals));
  if (!option || !option->apply) return unknownOption(argument, out);
  // "--name=" counts as having a value, an empty one, which is left to the option's apply to
  // judge.
  const bool hasValue = equals != std::string_view::npos;
  // A null valueName marks an option that takes no value; a mismatch either way is an error.
  if (hasValue != (option->valueName != nullptr)) {
    errors << "synthor: --" << option->name
           << (hasValue
                   ? " takes no value"
                   : std::string(" needs a value: --") + option->name + "=" + option->valueName)
           << "\n";
    return kUsageError;
  }
  std::string error;
  if (!option->apply(options, hasValue ? text.substr(equals + 1) : std::string_view(), error)) {
    errors << "synthor: --" << option->name << ": " << error << "\n";
    return kUsageError;
  }
  return std::nullopt;
}

}  // namespace

CommandLine readCommandLine(int argc, const char* const* argv, std::ostream& out,
                            std::ostream& errors) {
  CommandLine line;
  // Tests whether a status is set, not its value, so the 0 from help ends the run too.
  if ((line.exitStatus = answerHelpOrVersion(argc, argv, out))) return line;
  if (argc < 2) {
    writeUsage(out);
    line.exitStatus = kUsageError;
    return line;
  }
  // Stops before the last argument, which is kept for the grammar file and never read as an option
  // here.
  for (int i = 1; i < argc - 1; ++i) {
    const char* argument = argv[i];
    if (argument[0] != '-') {
      writeUsage(out);
      line.exitStatus = kUsageError;
      return line;
    }
    line.exitStatus = argument[1] == '-' ? applyLongOption(argument, line.options, out, errors)
                                         : applyShortOption(argument, line.options, out, errors);
    if (line.exitStatus) return line;
  }
  line.options.grammarFile = argv[argc - 1];
  return line;
}

}  // namespace synthor::cli
