#include "api/RuleText.h"

#include <cstring>

namespace synthor::api {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// The characters a tag may hold: what the scanner's identifiers take.
bool isTagCharacter(char c) { return !isBlank(c) && !std::strchr("!\"#$'()*+,.:;=?[\\]_{|}", c); }

// The length of the quoted form that starts at `at`, or 0 when the quote is not closed on its
// line (the scanner then takes the quote alone).
std::size_t quotedLength(std::string_view text, std::size_t at) {
  for (std::size_t end = at + 1; end < text.size(); ++end) {
    const char c = text[end];
    if (c == '\n' || ((c == '"' || c == '\'') && c != text[at])) return 0;
    if (c == text[at]) return end + 1 - at;
  }
  return 0;
}

}  // namespace

std::string ruleText(std::string_view source) {
  std::string text;
  bool blank = false;
  auto append = [&](std::string_view piece) {
    if (blank && !text.empty()) text += ' ';
    blank = false;
    text.append(piece);
  };
  for (std::size_t at = 0; at < source.size();) {
    const char c = source[at];
    // "#" opens a comment anywhere; "//" where no tag goes on through it.
    const bool tagGoesOn = at > 0 && isTagCharacter(source[at - 1]);
    if (c == '#' || (!tagGoesOn && source.substr(at, 2) == "//")) {
      const std::size_t end = source.find('\n', at);
      at = end == std::string_view::npos ? source.size() : end;
      blank = true;
      continue;
    }
    if (isBlank(c)) {
      blank = true;
      ++at;
      continue;
    }
    std::size_t length = 1;
    if (c == '$') length = 2;
    if (c == '"' || c == '\'') length = quotedLength(source, at);
    if (length == 0) length = 1;
    append(source.substr(at, length));
    at += length;
  }
  return text;
}

}  // namespace synthor::api
