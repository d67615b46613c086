#include "input/CohortReader.h"

#include <algorithm>
#include <cctype>
#include <string>
#include <vector>

#include "input/CohortLine.h"
#include "input/WordReadings.h"
#include "tokens/CohortMark.h"
#include "tokens/TaggedReading.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

// A reading line as read, with the tags of its sub-readings.
struct RawReading {
  ReadingLine line;
  std::string subReadings;  // each sub-reading's "base form" and tags, blank-separated
  std::size_t lineNumber = 0;
};

// The fields a reading's tags give it, apart from its function.
struct ReadingTags {
  std::string form, function2, form2, kept;
  std::vector<std::string_view> functions;  // its mapping tags without the "@", in order
};

bool isSecondary(std::string_view tag) {
  return tag.size() >= 2 && tag.front() == '<' && tag.back() == '>';
}

bool isSecondPair(std::string_view tag) {
  return tag.size() >= 2 && tag[0] == '@' && tag[1] == '#';
}

bool isMapping(std::string_view tag) { return tag[0] == '@' && !isSecondPair(tag); }

bool isPlain(std::string_view tag) {
  return tag.front() != '@' && !isSecondary(tag) && !isProcessorTag(tag);
}

void appendKept(std::string& kept, std::string_view text) {
  if (!kept.empty()) kept += ' ';
  kept += text;
}

// "@#FORM-FUNCTION", as the line format reads it: without a '-' only the function is set.
void setSecondPair(std::string_view text, ReadingTags& tags) {
  // The first '-' splits: "N-A-B" gives form2 "N" and function2 "A-B".
  const std::size_t dash = text.find('-');
  if (dash == std::string_view::npos) {
    tags.function2 = std::string(text);
  } else {
    tags.form2 = std::string(text.substr(0, dash));
    tags.function2 = std::string(text.substr(dash + 1));
  }
}

// Where the form tag stands among `tags`, or tags.size() when the reading has none.
std::size_t formTagAt(const std::vector<std::string_view>& tags, const ReaderOptions& options) {
  const std::vector<std::string>& classes = options.formTags;
  if (!classes.empty()) {
    for (std::size_t i = 0; i < tags.size(); ++i) {
      if (std::find(classes.begin(), classes.end(), tags[i]) != classes.end()) return i;
    }
    return tags.size();
  }
  const bool first = formTagIsFirst(options);
  std::size_t formAt = tags.size();
  for (std::size_t i = 0; i < tags.size(); ++i) {
    if (isPlain(tags[i]) && (formAt == tags.size() || !first)) formAt = i;
  }
  return formAt;
}

ReadingTags classify(const RawReading& reading, const ReaderOptions& options) {
  const std::vector<std::string_view>& tags = reading.line.tags;
  const std::size_t formAt = formTagAt(tags, options);
  ReadingTags result;
  for (std::size_t i = 0; i < tags.size(); ++i) {
    const std::string_view tag = tags[i];
    if (i == formAt) {
      result.form = std::string(tag);
    } else if (isSecondPair(tag)) {
      setSecondPair(tag.substr(2), result);
    } else if (isMapping(tag)) {
      result.functions.push_back(tag.substr(1));
    } else {
      appendKept(result.kept, tag);
    }
  }
  if (!reading.subReadings.empty()) appendKept(result.kept, reading.subReadings);
  return result;
}

}  // namespace

// One cohort: its word form and its readings, read line by line.
class CohortReader::Cohort {
 public:
  Cohort(CohortReader& reader, Token* previous)
      : reader_(reader),
        previous_(previous),
        readings_(reader.grammar_, reader.arena_, previous, reader.readings_) {}

  Token* read() {
    const Line head = reader_.currentLine();
    reader_.advance();
    if (!cohortWordForm(head.text, wordForm_, staticTags_)) {
      reader_.reportError("missing >\" at end of word form", head.number);
      failed_ = true;
    }
    readReadingLines();
    if (!failed_ && isPunctuation()) return punctuation();
    if (raw_.empty()) {
      if (!failed_) reader_.reportError("cohort without readings", head.number);
      return errorToken();
    }
    return makeWord();
  }

 private:
  // The reading lines that follow, with the removed readings and the text among them: as in
  // CG-3, text inside a cohort (a line that is no reading) leaves its readings as they are.
  void readReadingLines() {
    std::size_t readingIndent = 0;
    while (!reader_.atEnd()) {
      const Line line = reader_.currentLine();
      const CohortLineKind kind = cohortLineKind(line.text);
      if (kind == CohortLineKind::kEmpty || kind == CohortLineKind::kCohort) return;
      reader_.advance();
      if (kind != CohortLineKind::kReading) continue;  // text and removed readings
      const std::size_t indent = indentationOf(line.text);
      ReadingLine parsed = readingLine(line.text.substr(line.text.find_first_not_of(" \t")));
      if (!raw_.empty() && indent > readingIndent) {
        addSubReading(parsed);
      } else {
        if (raw_.empty()) readingIndent = indent;
        raw_.push_back({std::move(parsed), std::string(), line.number});
      }
    }
  }

  void addSubReading(const ReadingLine& sub) {
    std::string& kept = raw_.back().subReadings;
    appendKept(kept, "\"" + sub.baseForm + "\"");
    for (const std::string_view tag : sub.tags) appendKept(kept, tag);
  }

  // A word form of "$" and punctuation characters is a mark written as the line format writes
  // it; "$" alone, "$5" or "$US" are words.
  bool markedAsPunctuation() const {
    if (wordForm_.size() < 2 || wordForm_[0] != '$') return false;
    for (const char c : std::string_view(wordForm_).substr(1)) {
      const auto byte = static_cast<unsigned char>(c);
      if (std::isalnum(byte) || byte >= 0x80) return false;
    }
    return true;
  }

  bool isPunctuation() const {
    if (markedAsPunctuation()) return true;
    const std::vector<std::string>& marks = reader_.options_.punctuationTags;
    for (const RawReading& reading : raw_) {
      for (const std::string_view tag : reading.line.tags) {
        if (std::find(marks.begin(), marks.end(), tag) != marks.end()) return true;
      }
    }
    return false;
  }

  // As the line format's "$" line: function and form "punc", "$" and the mark as word form and
  // base form; the cohort's readings as read go with it for the stream formats.
  Token* punctuation() {
    const std::string text = markedAsPunctuation() ? wordForm_ : "$" + wordForm_;
    std::vector<std::string> readings;
    for (const RawReading& reading : raw_) {
      std::string written = "\"" + reading.line.baseForm + "\"";
      for (const std::string_view tag : reading.line.tags) written.append(" ").append(tag);
      readings.push_back(std::move(written));
    }
    Token* token = reader_.arena_.cohortMark(text, staticTags_, readings);
    token->setPrevious(previous_);
    return token;
  }

  // A reading a mapping tag, as CG-3 splits them; a reading without one, or without a plain
  // tag, has an empty function or form, which a field left empty or a wildcard matches.
  Token* makeWord() {
    if (failed_) return errorToken();
    for (const RawReading& reading : raw_) {
      const ReadingTags tags = classify(reading, reader_.options_);
      if (tags.functions.empty()) {
        addReading(reading, tags, "");
      } else {
        for (const std::string_view function : tags.functions) addReading(reading, tags, function);
      }
    }
    return readings_.word();
  }

  void addReading(const RawReading& reading, const ReadingTags& tags, std::string_view function) {
    readings_.add(reader_.arena_.taggedReading(function, tags.form, tags.function2, tags.form2,
                                               wordForm_, reading.line.baseForm, tags.kept,
                                               staticTags_));
  }

  // Unlinked, as the line reader's error tokens: the parse begins after it.
  Token* errorToken() {
    readings_.drop();
    return reader_.arena_.word("", "", "", "", wordForm_, "");
  }

  CohortReader& reader_;
  Token* const previous_;
  WordReadings readings_;
  std::string wordForm_;
  std::string staticTags_;
  std::vector<RawReading> raw_;
  bool failed_ = false;
};

// The grammar, the arena and the options are held by reference and must outlive the reader.
CohortReader::CohortReader(std::string_view text, const Grammar& grammar, TokenArena& arena,
                           ErrorHandler onError, const ReaderOptions& options)
    : text_(text),
      lineEnd_(std::min(text.find('\n'), text.size())),
      grammar_(grammar),
      arena_(arena),
      onError_(std::move(onError)),
      options_(options) {}

CohortReader::Line CohortReader::currentLine() const {
  return {withoutLineEnd(text_.substr(pos_, lineEnd_ - pos_)), lineNumber_};
}

void CohortReader::advance() {
  // After a last line without a newline, lineEnd_ is the text's end, and the cap keeps pos_ from
  // passing it.
  pos_ = std::min(lineEnd_ + 1, text_.size());
  lineEnd_ = std::min(text_.find('\n', pos_), text_.size());
  ++lineNumber_;
}

Token* CohortReader::next(Token* previous) {
  while (!atEnd()) {
    switch (cohortLineKind(currentLine().text)) {
      case CohortLineKind::kCohort:
        return Cohort(*this, previous).read();
      case CohortLineKind::kReading:
        return strayReadings();
      default:
        advance();
    }
  }
  return nullptr;
}

// Reading lines with no cohort line above them: one error for the run of them.
Token* CohortReader::strayReadings() {
  reportError("reading line outside a cohort", lineNumber_);
  while (!atEnd()) {
    const CohortLineKind kind = cohortLineKind(currentLine().text);
    if (kind != CohortLineKind::kReading && kind != CohortLineKind::kRemoved) break;
    advance();
  }
  return arena_.word("", "", "", "", "", "");
}

void CohortReader::reportError(const char* message, std::size_t line) {
  // Counted even when there is no handler to tell.
  ++errors_;
  if (onError_) onError_(message, line);
}

}  // namespace synthor
