/*
 * Reads sizes, times and counts strictly: the whole text must be used up, and a number too large
 * for its type is refused. Sizes and counts share a digit reader that takes digits off the front
 * of the text, leaving its caller to judge what remains. Each reader sets its general error
 * message first, so every early return already has one; callers must therefore go by the result,
 * not by whether `error` is empty.
 */
#include "cli/OptionValues.h"

#include <cctype>
#include <cmath>
#include <cstdlib>
#include <limits>

namespace synthor::cli {

namespace {

bool isDigit(char c) { return std::isdigit(static_cast<unsigned char>(c)) != 0; }

// The leading digits of `text` as a number; false when there are none or they overflow.
bool readDigits(std::string_view& text, std::size_t& value) {
  constexpr std::size_t kMax = std::numeric_limits<std::size_t>::max();
  if (text.empty() || !isDigit(text.front())) return false;
  value = 0;
  for (; !text.empty() && isDigit(text.front()); text.remove_prefix(1)) {
    const std::size_t digit = static_cast<std::size_t>(text.front() - '0');
    // Tests before multiplying, since unsigned arithmetic would wrap silently. With a maximum of
    // 255, a value of 25 could take a 5, as (255 - 5) / 10 is 25, but not a 6, which gives 24.
    if (value > (kMax - digit) / 10) return false;
    value = value * 10 + digit;
  }
  return true;
}

unsigned shiftFor(char suffix) {
  switch (std::toupper(static_cast<unsigned char>(suffix))) {
    case 'K':
      return 10;
    case 'M':
      return 20;
    case 'G':
      return 30;
    default:
      return 0;
  }
}

}  // namespace

bool readSize(std::string_view text, std::size_t& bytes, std::string& error) {
  error = "'" + std::string(text) + "' is not a size: bytes, or a number followed by K, M or G";
  std::size_t value;
  if (!readDigits(text, value)) return false;
  unsigned shift = 0;
  if (!text.empty()) {
    shift = shiftFor(text.front());
    if (text.size() != 1 || shift == 0) return false;
  }
  // Bits shifted out at the top would be lost, so the value is compared with the largest that
  // survives the shift. "16K" passes and becomes 16 << 10 = 16384.
  if (value > (std::numeric_limits<std::size_t>::max() >> shift)) return false;
  bytes = value << shift;
  if (bytes == 0) {
    error = "the size must be more than 0";
    return false;
  }
  return true;
}

bool readSeconds(std::string_view text, double& seconds, std::string& error) {
  error = "'" + std::string(text) + "' is not a number of seconds";
  const std::string copy(text);
  // strtod would also take leading blanks, a sign, "inf" and "nan"; requiring a digit or a point
  // first keeps these out. The copy gives it the terminating null that a string_view need not
  // have.
  if (copy.empty() || !(isDigit(copy.front()) || copy.front() == '.')) return false;
  char* end = nullptr;
  seconds = std::strtod(copy.c_str(), &end);
  if (*end != '\0' || !std::isfinite(seconds)) return false;
  if (seconds <= 0) {
    error = "the time must be more than 0";
    return false;
  }
  return true;
}

bool readCount(std::string_view text, std::size_t& count, std::string& error) {
  error = "'" + std::string(text) + "' is not a count";
  return readDigits(text, count) && text.empty();
}

}  // namespace synthor::cli
