#include "tokenizer.h"

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <string>
#include <vector>

#include "Symbol.h"
#include "Token.h"

namespace {

constexpr int kEnd = EOF;

// Standard input, a character at a time, with push-back.
class Input {
 public:
  int get() {
    if (pending.empty()) return read();
    int c = pending.back();
    pending.pop_back();
    return c;
  }
  void unget(int c) { pending.push_back(c); }

  // The character that ends the run of blanks ahead; nothing is consumed.
  int afterBlanks() {
    int blanks = 0;
    int c;
    while ((c = get()) == ' ') ++blanks;
    unget(c);
    while (blanks-- > 0) unget(' ');
    return c;
  }
  void skipBlanks() {
    int c;
    do c = get();
    while (c == ' ');
    unget(c);
  }

 private:
  // A failing read must not pass for the end of the sentence.
  static int read() {
    int c = getc_unlocked(stdin);
    if (c == EOF && std::ferror(stdin)) {
      int error = errno;
      std::cout.flush();
      std::cerr << "synthor: cannot read standard input: " << std::strerror(error) << "\n";
      std::exit(2);
    }
    return c;
  }

  std::vector<int> pending;
};

Input& in() {
  static Input input;
  return input;
}

// One call of the reader: the line's word form, the reading being read and the readings made.
class LineReader {
 public:
  explicit LineReader(Token* previous) : previous(previous) {}

  Token* read() {
    if (!skipEmptyLines()) return nullptr;
    in().unget(c);
    readWordForm();
    if (c == '$') return readPunctuation();
    if (c == kEnd) return error("unexpected end-of-input");
    if (c == '\n') return error("unexpected end-of-line");
    if (atBlankRest(true)) {  // a word form followed only by blanks has no reading
      return error(c == kEnd ? "unexpected end-of-input" : "unexpected end-of-line");
    }
    c = in().get();
    while (c != kEnd && c != '\n') {
      if (Token* failed = readReading()) return failed;
    }
    return result();
  }

 private:
  // Skips empty lines and lines of blanks; false at the end of the input.
  bool skipEmptyLines() {
    for (;;) {
      c = in().get();
      if (c == '\n') continue;
      if (c == ' ' && atBlankRest(true)) {
        if (c == kEnd) return false;
        continue;
      }
      return c != kEnd;
    }
  }

  // After a blank: when only blanks stand between it and the line end (or, with `orInputEnd`,
  // the end of the input), skips them, reads that end into `c` and returns true.
  bool atBlankRest(bool orInputEnd) {
    int end = in().afterBlanks();
    if (end != '\n' && !(orInputEnd && end == kEnd)) return false;
    in().skipBlanks();
    c = in().get();
    return true;
  }

  void readWordForm() {
    while ((c = in().get()) != ' ' && c != '$' && c != '\n' && c != kEnd) wordForm += char(c);
  }

  // "$" and the characters around it, backslashes after the "$" dropped; the rest of the line
  // is ignored.
  Token* readPunctuation() {
    std::string text = wordForm;
    while ((c = in().get()) != '\n' && c != ' ' && c != kEnd) {
      if (c != '\\') text += char(c);
    }
    while (c != '\n' && c != kEnd) c = in().get();
    Token* punctuation = new Token("punc", "punc", "", "", "$" + text, "$" + text);
    punctuation->setPrevious(previous);
    return punctuation;
  }

  // Reads one reading and its synonyms; returns an error token when the reading is malformed.
  Token* readReading() {
    function.clear();
    form.clear();
    function2.clear();
    form2.clear();
    baseForm.clear();
    if (c != '"') return error("baseform expected");
    while ((c = in().get()) != '"' && c != '\n' && c != kEnd) baseForm += char(c);
    if (c != '"') return error("missing \" at end of baseform");
    c = in().get();
    if (c == kEnd) return error("unexpected end-of-input");
    if (c == '\n') return error("unexpected end-of-line");
    if (c != ' ') return error("error after baseform of token");
    if (atBlankRest(false)) return error("unexpected end-of-line");  // blanks are no tags
    if (Token* failed = readTags()) return failed;
    if (form.empty()) return error("No form found in token.");
    if (function.empty()) return error("No function found in token.");
    addReading();
    return nullptr;
  }

  // Tags up to the end of the line, the end of the input, or the quote of the next reading.
  Token* readTags() {
    for (;;) {
      c = in().get();
      if (c == kEnd || c == '"' || c == '\n') return nullptr;
      if (c == ' ' && atBlankRest(false)) return nullptr;  // trailing blanks end the line too
      if (c != '@') {
        form = readTag(c);
      } else if ((c = in().get()) == kEnd) {
        return error("unexpected end-of-input");
      } else if (c == '\n') {
        function.clear();  // a lone "@" ends with its line; the next line is another word
        return nullptr;
      } else if (c == '#') {
        setSecondPair(readToTagEnd());
      } else {
        function = readTag(c);
      }
      if (c == kEnd || c == '\n') return nullptr;  // a last line may lack its line end
    }
  }

  // A tag that begins with `first`, taken whatever it is, and runs to a blank, a newline or
  // the end of the input; leaves that terminator in `c`.
  std::string readTag(int first) { return char(first) + readToTagEnd(); }

  std::string readToTagEnd() {
    std::string text;
    while ((c = in().get()) != ' ' && c != '\n' && c != kEnd) text += char(c);
    return text;
  }

  // "@#FORM-FUNCTION": the part before the first '-' is the second form, the rest the second
  // function; without a '-' the whole text is the second function.
  void setSecondPair(const std::string& text) {
    std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
      function2 = text;
    } else {
      form2 = text.substr(0, dash);
      function2 = text.substr(dash + 1);
    }
  }

  void addReading() {
    Token* reading = new Token(function, form, function2, form2, wordForm, baseForm);
    reading->setPrevious(previous);
    readings.push_back(reading);
    for (const Symbol* synonym : synonyms) {
      if (!reading->matches(synonym)) continue;
      Token* derived = synonym->rewrite(reading);
      derived->setPrevious(previous);
      readings.push_back(derived);
    }
  }

  Token* result() {
    if (readings.size() == 1) return readings.front();
    Token* set = new TokenSet(new std::vector<Token*>(readings), "", "", "", "", "", "");
    set->setPrevious(previous);
    return set;
  }

  // Reports a malformed line; the unlinked error token carries the fields read so far.
  Token* error(const char* message) {
    for (Token* dropped : readings) delete dropped;
    std::cout.flush();
    std::cerr << message << "\n";
    return new Token(function, form, function2, form2, wordForm, baseForm);
  }

  Token* const previous;
  int c = 0;
  std::string wordForm, function, form, function2, form2, baseForm;
  std::vector<Token*> readings;
};

}  // namespace

Token* readToken(Token* previous) { return LineReader(previous).read(); }
