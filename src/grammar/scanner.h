// The entry points of the generated grammar scanner (scanner.l).
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "grammar/SourceSpan.h"

union YYSTYPE;
typedef void* yyscan_t;

int yylex(YYSTYPE* value, synthor::SourceSpan* place, yyscan_t scanner);

namespace synthor {

class GrammarReader;

// A grammar text that scanners read in place, from any offset: the checking read starts one again
// after every error, and a copy of the rest of the text each time would cost time quadratic in
// the number of errors.
class ScanText {
 public:
  explicit ScanText(std::string_view text);
  std::size_t size() const { return bytes_.size() - 2; }

 private:
  friend class Scanner;
  std::string bytes_;  // the text and the two NUL bytes that end a scanner's buffer
  std::size_t lastLineStart_;
};

// A scanner over a grammar text, reporting lines to the reader; freed with the object.
class Scanner {
 public:
  // Scans a copy of `text`.
  Scanner(GrammarReader& reader, std::string_view text);
  // Scans `text` from `from` on, in place; one scanner at a time.
  Scanner(GrammarReader& reader, ScanText& text, std::size_t from);
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  yyscan_t get() const { return scanner_; }

 private:
  void startAt(const char* start, std::size_t lastLine);

  GrammarReader& reader_;
  yyscan_t scanner_ = nullptr;
  bool hold_ = false;  // the text is scanned in place
};

}  // namespace synthor
