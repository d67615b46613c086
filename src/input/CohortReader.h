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
// by blanks or tabs. Its form tag is its first plain tag (not "@...", not "<...>" and none of
// the tags CG-3 writes itself, such as SELECT:40 or #1->0), or its last one, or the first of
// the word classes the options list; "@#FORM-FUNCTION" is the second pair, as in the line
// format, and each other "@X" a mapping tag: as in CG-3, a reading with several is a reading
// for each, with X as its function. A reading without a plain tag or without a mapping tag is
// a word all the same, with an empty form or function. The other tags are kept with the
// reading (TaggedReading), and the static tags after the cohort's "<word form>" with each of
// its readings. A line indented deeper than the cohort's first reading is a sub-reading of the
// reading above it: its base form, quoted, and its tags are kept with that reading, and the
// parse does not match them. Lines that begin with ";" (readings a disambiguator removed) are
// skipped, and so are lines that are neither cohorts nor readings: text (an indented line
// without a quoted base form closed on it is text too, as in CG-3), markup such as <s id="1">,
// comments. Text between a cohort's readings leaves the cohort whole.
// A cohort whose word form is "$" followed by punctuation characters ("$.", as the line format
// writes a mark), or one of whose readings carries a punctuation tag, is one punctuation token,
// as a "$" line of the line format: "$" followed by the mark. "<$>" and "<$5>" are words.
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
