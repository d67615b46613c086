/*
 * Sorts the lines of a cohort stream by how they begin and takes them apart, keeping no state
 * between calls. CohortReader strips the line end, asks for the line's kind, then passes a cohort
 * line whole to cohortWordForm, or a reading line without its indentation to readingLine. The kind
 * test and readingLine both rely on baseFormEnd, so they agree on where a base form closes. The
 * other functions judge single tags or markup lines.
 */
#include "input/CohortLine.h"

namespace synthor {

namespace {

constexpr std::size_t kTabStop = 8;

bool isBlank(char c) { return c == ' ' || c == '\t'; }

bool allDigits(std::string_view text) {
  // No digits is not a number, so "SELECT:" and "#->0" fail as processor tags.
  if (text.empty()) return false;
  for (const char c : text) {
    if (c < '0' || c > '9') return false;
  }
  return true;
}

std::string_view trimmed(std::string_view line) {
  while (!line.empty() && isBlank(line.front())) line.remove_prefix(1);
  while (!line.empty() && isBlank(line.back())) line.remove_suffix(1);
  return line;
}

}  // namespace

std::string_view withoutLineEnd(std::string_view line) {
  if (!line.empty() && line.back() == '\n') line.remove_suffix(1);
  // The newline has to go first: until then a carriage return before it is not the last character.
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

CohortLineKind cohortLineKind(std::string_view line) {
  if (trimmed(line).empty()) return CohortLineKind::kEmpty;
  if (line.size() >= 2 && line[0] == '"' && line[1] == '<') return CohortLineKind::kCohort;
  // The empty-line test above guarantees that line[0] exists and that something follows the
  // indentation.
  if (isBlank(line[0])) {
    const std::string_view reading = line.substr(line.find_first_not_of(" \t"));
    return baseFormCloses(reading) ? CohortLineKind::kReading : CohortLineKind::kText;
  }
  if (line[0] == ';') return CohortLineKind::kRemoved;
  return CohortLineKind::kOther;
}

std::size_t indentationOf(std::string_view line) {
  std::size_t columns = 0;
  for (const char c : line) {
    if (c == ' ') {
      ++columns;
    } else if (c == '\t') {
      // From column 3 a tab adds 5 to reach 8; from column 8 it adds 8.
      columns += kTabStop - columns % kTabStop;
    } else {
      break;
    }
  }
  return columns;
}

bool cohortWordForm(std::string_view line, std::string& wordForm, std::string& staticTags) {
  // Starts past the opening "<, which the caller must have checked. In "<a>"b>" N the first >" has
  // b after it, so the second one ends the word form a>"b.
  for (std::size_t close = line.find(">\"", 2); close != std::string_view::npos;
       close = line.find(">\"", close + 1)) {
    const std::size_t after = close + 2;
    if (after < line.size() && !isBlank(line[after])) continue;
    wordForm = std::string(line.substr(2, close - 2));
    staticTags.clear();
    for (std::size_t at = after; at < line.size();) {
      while (at < line.size() && isBlank(line[at])) ++at;
      std::size_t end = at;
      while (end < line.size() && !isBlank(line[end])) ++end;
      if (end == at) break;
      if (!staticTags.empty()) staticTags += ' ';
      staticTags.append(line.substr(at, end - at));
      at = end;
    }
    return true;
  }
  return false;
}

namespace {

// Where the base form that opens `line` ends: its first double quote after the opening one that
// a blank, a tab or the line end follows; line.size() when there is none.
std::size_t baseFormEnd(std::string_view line) {
  std::size_t close = 1;
  // In "a"b" N the quote at 2 is followed by b and passed over; the one at 4 precedes a blank, so
  // the result is 4.
  while (close < line.size() &&
         !(line[close] == '"' && (close + 1 == line.size() || isBlank(line[close + 1])))) {
    ++close;
  }
  return close;
}

}  // namespace

bool baseFormCloses(std::string_view line) {
  return !line.empty() && line[0] == '"' && baseFormEnd(line) < line.size();
}

ReadingLine readingLine(std::string_view line) {
  ReadingLine reading;
  if (line.empty() || line[0] != '"') {
    reading.error = "baseform expected";
    return reading;
  }
  const std::size_t close = baseFormEnd(line);
  if (close == line.size()) {
    reading.error = "missing \" at end of baseform";
    return reading;
  }
  reading.baseForm = std::string(line.substr(1, close - 1));
  for (std::size_t at = close + 1; at < line.size();) {
    while (at < line.size() && isBlank(line[at])) ++at;
    std::size_t end = at;
    while (end < line.size() && !isBlank(line[end])) ++end;
    // The tags are views into `line`, so its text must outlive the result; the base form is a
    // copy.
    if (end > at) reading.tags.push_back(line.substr(at, end - at));
    at = end;
  }
  return reading;
}

bool isProcessorTag(std::string_view tag) {
  if (tag.size() > 3 && tag[0] == '#') {
    const std::size_t arrow = tag.find("->");
    return arrow != std::string_view::npos && allDigits(tag.substr(1, arrow - 1)) &&
           allDigits(tag.substr(arrow + 2));
  }
  if (tag.rfind("R:", 0) == 0) return tag.size() > 2;
  std::size_t keyword = 0;
  while (keyword < tag.size() &&
         ((tag[keyword] >= 'A' && tag[keyword] <= 'Z') || (keyword > 0 && tag[keyword] == '-'))) {
    ++keyword;
  }
  if (keyword == 0 || keyword >= tag.size() || tag[keyword] != ':') return false;
  const std::string_view rest = tag.substr(keyword + 1);
  // Only the part up to a second colon must be digits: MAP:41:name tests 41, and without that
  // colon the whole rest is tested.
  return allDigits(rest.substr(0, rest.find(':')));
}

bool opensSentence(std::string_view line) {
  line = trimmed(line);
  return line.size() >= 3 && line.substr(0, 2) == "<s" && line.back() == '>' &&
         (line[2] == '>' || isBlank(line[2]));
}

bool closesSentence(std::string_view line) { return trimmed(line) == "</s>"; }

bool isFlushCommand(std::string_view line) { return trimmed(line) == "<STREAMCMD:FLUSH>"; }

std::string_view sentenceIdOf(std::string_view line) {
  for (std::size_t at = line.find("id="); at != std::string_view::npos;
       at = line.find("id=", at + 1)) {
    // The blank required before id= keeps a longer attribute name that ends in "id" from matching.
    if (at == 0 || !isBlank(line[at - 1]) || at + 3 >= line.size()) continue;
    const char quote = line[at + 3];
    if (quote != '"' && quote != '\'') continue;
    const std::size_t end = line.find(quote, at + 4);
    if (end == std::string_view::npos) return {};
    return line.substr(at + 4, end - at - 4);
  }
  return {};
}

}  // namespace synthor
