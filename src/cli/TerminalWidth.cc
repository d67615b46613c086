/*
 * Asks the terminal for its width, then the environment, then falls back to a default.
 */
#include "cli/TerminalWidth.h"

#include <sys/ioctl.h>
#include <unistd.h>

#include <cstdlib>

namespace synthor::cli {

namespace {

constexpr int kDefaultWidth = 80;

int widthFromEnvironment() {
  const char* columns = std::getenv("COLUMNS");
  if (!columns) return 0;
  char* end = nullptr;
  const long value = std::strtol(columns, &end, 10);
  // Rejects trailing text such as "80x", and an empty value, which strtol reads as 0.
  return *end == '\0' && value > 0 && value < 100000 ? static_cast<int>(value) : 0;
}

}  // namespace

int terminalWidth() {
  winsize size{};
  // A terminal may report 0 columns when its size is unknown.
  if (isatty(STDOUT_FILENO) && ioctl(STDOUT_FILENO, TIOCGWINSZ, &size) == 0 && size.ws_col > 0) {
    return size.ws_col;
  }
  const int columns = widthFromEnvironment();
  return columns > 0 ? columns : kDefaultWidth;
}

}  // namespace synthor::cli
