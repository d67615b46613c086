// Reading UTF-8 text one character at a time, for the formats that must escape or measure it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

namespace synthor {

// One character of a text: its code point and how many bytes it took. A byte that does not
// begin a well-formed UTF-8 sequence is a character of its own with `valid` false and the
// byte's value as its code point.
struct Utf8Char {
  char32_t codePoint = 0;
  std::size_t length = 1;
  bool valid = true;
};

// The character that begins at `text[at]`; `at` must lie inside the text.
Utf8Char decodeUtf8(std::string_view text, std::size_t at);

// Columns a character takes on a terminal: 0 for combining marks and controls, 2 for wide
// East Asian characters, 1 otherwise.
int displayWidth(char32_t codePoint);

// Columns a whole text takes; an invalid byte counts as one column.
std::int64_t displayWidth(std::string_view text);

// True for the characters that bracket readers take for blanks: ASCII and Unicode white space.
bool isWhiteSpace(char32_t codePoint);

}  // namespace synthor
