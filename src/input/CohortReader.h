// The reader of a cohort stream: a "<word form>" line, then one indented line per reading.
#pragma once

#include <cstddef>
#include <string_view>
#include <vector>

#include "input/ReaderOptions.h"
#include "input/SentenceReader.h"

namespace synthor {

class Grammar;
class Token;
class TokenArena;

// Reads cohorts as SentenceReader reads word lines, into the same tokens:
//
//   "<The>"
//   	"the" DET @>N
//   "<dog>"
//   	"dog" N NOM SG @SUBJ
//   	"dog" V PRES @FMV
//
// A reading line is indented by tabs or blanks: a double-quoted base form, then tags separated
// by blanks or tabs. Its form tag is its first plain tag (not "@..." and not "<...>"), or its
// last one when asked; "@X" is the function tag and "@#FORM-FUNCTION" the second pair, as in
// the line format. The other tags are kept with the reading (TaggedReading). A line indented
// deeper than the cohort's first reading is a sub-reading of the reading above it: its base
// form, quoted, and its tags are kept with that reading, and the parse does not match them.
// Lines that begin with ";" (readings a disambiguator removed) are skipped, and so are lines
// that are neither cohorts nor readings: text, markup such as <s id="1">, comments.
// A cohort whose word form begins with "$", or one of whose readings carries a punctuation tag,
// is one punctuation token, as a "$" line of the line format: "$" followed by the word form.
class CohortReader {
 public:
  using ErrorHandler = SentenceReader::ErrorHandler;

  // `text` must outlive the reader; tokens are made in `arena`.
  CohortReader(std::string_view text, const Grammar& grammar, TokenArena& arena,
               ErrorHandler onError, const ReaderOptions& options);

  // The next cohort as a token linked to `previous`, or null at the end of the text. A
  // malformed cohort (each of its malformed lines reported) yields an unlinked error token.
  Token* next(Token* previous);

  // The malformed lines reported so far.
  std::size_t errors() const { return errors_; }

 private:
  struct Line {
    std::string_view text;  // without its line end
    std::size_t number = 0;
  };
  class Cohort;

  bool atEnd() const { return pos_ >= text_.size(); }
  Line currentLine() const;
  void advance();
  Token* readCohort(Token* previous);
  Token* strayReadings();
  void reportError(const char* message, std::size_t line);

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t lineEnd_;  // where the line at pos_ ends: its newline, or the text's end
  std::size_t lineNumber_ = 1;
  const Grammar& grammar_;
  TokenArena& arena_;
  ErrorHandler onError_;
  const ReaderOptions& options_;
  std::size_t errors_ = 0;
  std::vector<Token*> readings_;  // of the cohort being read, its room kept for the next
};

}  // namespace synthor
