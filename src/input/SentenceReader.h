// The reader of the analysed word stream: one word per line, its readings and tags.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "input/ReaderOptions.h"

namespace synthor {

class Grammar;
class Token;
class TokenArena;

class SentenceReader {
 public:
  // Called for each malformed line with the message and the line's number in the text.
  using ErrorHandler = std::function<void(const char* message, std::size_t line)>;

  // Reads `text`, which must outlive the reader; tokens are made in `arena`, and every reading
  // gets the extra readings of the grammar's synonym definitions. A reading's form tag is its
  // last tag that is not a function tag; a chosen `formTag` passes over tags in angle brackets
  // and takes the first or the last of the others.
  SentenceReader(std::string_view text, const Grammar& grammar, TokenArena& arena,
                 ErrorHandler onError, FormTag formTag = FormTag::kReaderDefault);
  ~SentenceReader();
  SentenceReader(const SentenceReader&) = delete;
  SentenceReader& operator=(const SentenceReader&) = delete;

  // Reads the next word line into a token (a TokenSet for several readings) linked to
  // `previous`; returns null at the end of the text. A malformed line is reported and yields
  // an unlinked error token.
  Token* next(Token* previous);

  // The malformed lines reported so far.
  std::size_t errors() const { return errors_; }

 private:
  class Input;
  class LineReader;

  void reportError(const char* message, std::size_t line);

  std::unique_ptr<Input> input_;
  const Grammar& grammar_;
  TokenArena& arena_;
  ErrorHandler onError_;
  std::size_t errors_ = 0;
  const FormTag formTag_;
  bool cohortHinted_ = false;  // the hint at --input=cohort is given once
  // What a line reads, kept from line to line so that the strings and the vector reuse their
  // room: reading a word makes no heap block of its own.
  struct Fields {
    std::string wordForm, function, form, function2, form2, baseForm;
    std::string tag;  // a tag that is read and dropped, or split in two
    std::vector<Token*> readings;
  } fields_;
};

}  // namespace synthor
