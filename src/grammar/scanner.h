// The entry points of the generated grammar scanner (scanner.l).
#pragma once

#include <string_view>

#include "grammar/SourceSpan.h"

union YYSTYPE;
typedef void* yyscan_t;

int yylex(YYSTYPE* value, synthor::SourceSpan* place, yyscan_t scanner);

namespace synthor {

class GrammarReader;

// A scanner over a grammar text, reporting lines to the reader; freed with the object.
class Scanner {
 public:
  Scanner(GrammarReader& reader, std::string_view text);
  ~Scanner();
  Scanner(const Scanner&) = delete;
  Scanner& operator=(const Scanner&) = delete;

  yyscan_t get() const { return scanner_; }

 private:
  yyscan_t scanner_ = nullptr;
};

}  // namespace synthor
