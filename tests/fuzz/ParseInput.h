// What the parsing fuzz targets read: a grammar, a separator line `%%` (or `%%N`, debug level N)
// and the word lines of one sentence, and which of those inputs are small enough to parse.
#pragma once

#include <algorithm>
#include <cstddef>
#include <string_view>

namespace synthor::fuzz {

constexpr std::size_t kMaxGrammar = 1024;
constexpr std::size_t kMaxWords = 6;
constexpr long kMaxRepetitions = 4;
constexpr std::string_view kSeparator = "%%";

struct ParseInput {
  std::string_view grammar;
  std::string_view words;
  int debugLevel = 0;
};

// Finds the first line that begins with the separator; false when there is none.
inline bool split(std::string_view data, ParseInput& input) {
  std::size_t start = 0;
  while (data.substr(start, kSeparator.size()) != kSeparator) {
    start = data.find('\n', start);
    if (start == std::string_view::npos) return false;
    ++start;
  }
  input.grammar = data.substr(0, start);
  std::size_t pos = start + kSeparator.size();
  while (pos < data.size() && data[pos] >= '0' && data[pos] <= '9') {
    input.debugLevel = (input.debugLevel * 10 + (data[pos] - '0')) & 15;
    ++pos;
  }
  const std::size_t lineEnd = data.find('\n', pos);
  input.words = lineEnd == std::string_view::npos ? std::string_view() : data.substr(lineEnd + 1);
  return true;
}

// The lines of `text`, a last one without its line end included.
inline std::size_t lineCount(std::string_view text) {
  const auto ends = static_cast<std::size_t>(std::count(text.begin(), text.end(), '\n'));
  return ends + (!text.empty() && text.back() != '\n' ? 1 : 0);
}

// The step-by-step engine keeps an absent option's branch twice, so for it (`stepByStep`) each
// question mark doubles the work like a star.
inline bool smallEnough(const ParseInput& input, bool stepByStep) {
  const auto repetitions = std::count_if(
      input.grammar.begin(), input.grammar.end(),
      [stepByStep](char c) { return c == '*' || c == '+' || (stepByStep && c == '?'); });
  return input.grammar.size() <= kMaxGrammar && repetitions <= kMaxRepetitions &&
         lineCount(input.words) <= kMaxWords;
}

}  // namespace synthor::fuzz
