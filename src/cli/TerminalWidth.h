// How wide the terminal that shows the output is.
#pragma once

namespace synthor::cli {

// The columns of standard output when it is a terminal; otherwise $COLUMNS when it holds a
// positive number; otherwise 80.
int terminalWidth();

}  // namespace synthor::cli
