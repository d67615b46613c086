// The usage text and the help for the long options.
#pragma once

#include <ostream>

namespace synthor::cli {

// The text -h prints, and the command line's errors follow with.
void writeUsage(std::ostream& out);

// The program's help, for --help: what it does, its short options as they act, then the long
// options.
void writeHelp(std::ostream& out);

void writeVersion(std::ostream& out);

}  // namespace synthor::cli
