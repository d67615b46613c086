#include "input/SentenceReader.h"

#include <string>
#include <vector>

#include "input/WordReadings.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

constexpr int kEnd = -1;

const char kCohortHint[] = " (a cohort stream? read it with --input=cohort)";

}  // namespace

// The text of the sentence, a character at a time, with push-back of what was just read.
class SentenceReader::Input {
 public:
  explicit Input(std::string_view text) : text_(text) {}

  // A carriage return that ends a line (before its newline, or at the end of the text) is read
  // as part of the line end: one '\n' for both.
  int get() {
    if (pos_ == text_.size()) return kEnd;
    const std::size_t at = pos_++;
    char c = text_[at];
    if (c == '\r' && endsLine(at)) {
      if (pos_ < text_.size()) ++pos_;
      c = '\n';
    }
    lastWidth_ = pos_ - at;
    if (c == '\n') ++line_;
    return static_cast<unsigned char>(c);
  }
  // Takes back `c`, the character get() returned last.
  void unget(int c) {
    if (c == kEnd) return;
    pos_ -= lastWidth_;
    if (c == '\n') --line_;
  }
  // Whether the line that begins here holds a carriage return that does not end it.
  bool lineHoldsCarriageReturn() const {
    std::size_t end = text_.find('\n', pos_);
    if (end == std::string_view::npos) end = text_.size();
    const std::size_t found = text_.substr(pos_, end - pos_).find('\r');
    return found != std::string_view::npos && !endsLine(pos_ + found);
  }
  // Skips the rest of the line, its line end included.
  void skipLine() {
    int c;
    do c = get();
    while (c != '\n' && c != kEnd);
  }

  // The character that ends the run of blanks ahead; nothing is consumed. The run's end is
  // kept, so that walking through a long run of blanks costs time in proportion to its length.
  int afterBlanks() {
    if (pos_ < runStart_ || pos_ > runEnd_) {
      runStart_ = runEnd_ = pos_;
      while (runEnd_ < text_.size() && text_[runEnd_] == ' ') ++runEnd_;
    }
    if (runEnd_ == text_.size()) return kEnd;
    return endsLine(runEnd_) ? '\n' : static_cast<unsigned char>(text_[runEnd_]);
  }
  void skipBlanks() {
    int c;
    do c = get();
    while (c == ' ');
    unget(c);
  }
  // The line the next character is on, counting from 1.
  std::size_t line() const { return line_; }

 private:
  // Whether the character at `at` is a newline, or a carriage return that ends the line.
  bool endsLine(std::size_t at) const {
    const char c = text_[at];
    return c == '\n' || (c == '\r' && (at + 1 == text_.size() || text_[at + 1] == '\n'));
  }

  std::string_view text_;
  std::size_t pos_ = 0;
  std::size_t lastWidth_ = 1;  // of the character get() returned last
  std::size_t line_ = 1;
  std::size_t runStart_ = 1, runEnd_ = 0;  // an empty run: no position is inside it
};

// One call of the reader: the line's word form, the reading being read and the readings made.
class SentenceReader::LineReader {
 public:
  LineReader(SentenceReader& sentence_, Token* previous_)
      : sentence(sentence_),
        in_(*sentence_.input_),
        previous(previous_),
        fields(sentence_.fields_),
        wordForm(fields.wordForm),
        function(fields.function),
        form(fields.form),
        function2(fields.function2),
        form2(fields.form2),
        baseForm(fields.baseForm),
        readings(sentence_.grammar_, sentence_.arena_, previous_, fields.readings) {
    for (std::string* field : {&wordForm, &function, &form, &function2, &form2, &baseForm}) {
      field->clear();
    }
  }

  Token* read() {
    if (!skipEmptyLines()) return nullptr;
    in_.unget(c);
    line = in_.line();
    if (in_.lineHoldsCarriageReturn()) {
      in_.skipLine();
      c = '\n';
      return error("carriage return inside the line");
    }
    readWordForm();
    if (c == '$') return readPunctuation();
    if (c == kEnd) return error("unexpected end-of-input");
    if (c == '\n') return error("unexpected end-of-line");
    if (atBlankRest(true)) {  // a word form followed only by blanks has no reading
      return error(c == kEnd ? "unexpected end-of-input" : "unexpected end-of-line");
    }
    c = in_.get();
    while (c != kEnd && c != '\n') {
      if (Token* failed = readReading()) return failed;
    }
    return result();
  }

 private:
  // Skips empty lines and lines of blanks; false at the end of the input.
  bool skipEmptyLines() {
    for (;;) {
      c = in_.get();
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
    int end = in_.afterBlanks();
    if (end != '\n' && !(orInputEnd && end == kEnd)) return false;
    in_.skipBlanks();
    c = in_.get();
    return true;
  }

  void readWordForm() {
    while ((c = in_.get()) != ' ' && c != '$' && c != '\n' && c != kEnd) wordForm += char(c);
  }

  // "$" and the characters around it, backslashes after the "$" dropped; the rest of the line
  // is ignored.
  Token* readPunctuation() {
    std::string text = wordForm;
    while ((c = in_.get()) != '\n' && c != ' ' && c != kEnd) {
      if (c != '\\') text += char(c);
    }
    while (c != '\n' && c != kEnd) c = in_.get();
    Token* punctuation = sentence.arena_.word("punc", "punc", "", "", "$" + text, "$" + text);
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
    while ((c = in_.get()) != '"' && c != '\n' && c != kEnd) baseForm += char(c);
    if (c != '"') return error("missing \" at end of baseform");
    c = in_.get();
    if (c == kEnd) return error("unexpected end-of-input");
    if (c == '\n') return error("unexpected end-of-line");
    if (c != ' ') return error("error after baseform of token");
    if (atBlankRest(true)) {  // blanks are no tags
      return error(c == kEnd ? "unexpected end-of-input" : "unexpected end-of-line");
    }
    if (Token* failed = readTags()) return failed;
    if (form.empty()) return error("No form found in token.");
    if (function.empty()) return error("No function found in token.");
    addReading();
    return nullptr;
  }

  // Tags up to the end of the line, the end of the input, or the quote of the next reading.
  Token* readTags() {
    for (;;) {
      c = in_.get();
      if (c == kEnd || c == '"' || c == '\n') return nullptr;
      // Trailing blanks end the line too, or the input when its last line lacks a line end.
      if (c == ' ' && atBlankRest(true)) return nullptr;
      if (c != '@') {
        readFormTag();
      } else if ((c = in_.get()) == kEnd) {
        return error("unexpected end-of-input");
      } else if (c == '\n') {
        function.clear();  // a lone "@" ends with its line; the next line is another word
        return nullptr;
      } else if (c == '#') {
        fields.tag.clear();
        readToTagEnd(fields.tag);
        setSecondPair(fields.tag);
      } else {
        readTag(c, function);
      }
      if (c == kEnd || c == '\n') return nullptr;  // a last line may lack its line end
    }
  }

  // A plain tag, which `c` begins. Without a choice of form tag the last one is the form,
  // whatever it is; with one, tags in angle brackets are passed over, as a cohort reading's
  // secondary tags are, and the first or the last of the others is the form.
  void readFormTag() {
    const FormTag choice = sentence.formTag_;
    if (choice == FormTag::kReaderDefault) return readTag(c, form);
    readTag(c, fields.tag);
    const std::string& tag = fields.tag;
    const bool secondary = tag.size() >= 2 && tag.front() == '<' && tag.back() == '>';
    if (!secondary && (form.empty() || choice == FormTag::kLast)) form = tag;
  }

  // Into `text`, a tag that begins with `first`, taken whatever it is, and runs to a blank, a
  // newline or the end of the input; leaves that terminator in `c`.
  void readTag(int first, std::string& text) {
    text.assign(1, char(first));
    readToTagEnd(text);
  }

  // Appends the rest of the tag to `text`.
  void readToTagEnd(std::string& text) {
    while ((c = in_.get()) != ' ' && c != '\n' && c != kEnd) text += char(c);
  }

  // "@#FORM-FUNCTION": the part before the first '-' is the second form, the rest the second
  // function; without a '-' the whole text is the second function.
  void setSecondPair(const std::string& text) {
    std::size_t dash = text.find('-');
    if (dash == std::string::npos) {
      function2 = text;
    } else {
      form2.assign(text, 0, dash);
      function2.assign(text, dash + 1);
    }
  }

  void addReading() {
    readings.add(sentence.arena_.word(function, form, function2, form2, wordForm, baseForm));
  }

  Token* result() { return readings.word(); }

  // Reports a malformed line; the unlinked error token carries the fields read so far. A line
  // that looks like a cohort stream's word line gets a hint at the option that reads one.
  Token* error(const char* message) {
    readings.drop();
    if (!sentence.cohortHinted_ && looksLikeCohort()) {
      sentence.cohortHinted_ = true;
      sentence.reportError((std::string(message) + kCohortHint).c_str(), line);
    } else {
      sentence.reportError(message, line);
    }
    return sentence.arena_.word(function, form, function2, form2, wordForm, baseForm);
  }

  // A cohort stream's word line: "<word form>" in double quotes.
  bool looksLikeCohort() const {
    return wordForm.size() >= 2 && wordForm[0] == '"' && wordForm[1] == '<';
  }

  SentenceReader& sentence;
  Input& in_;
  Token* const previous;
  std::size_t line = 0;
  int c = 0;
  Fields& fields;
  std::string &wordForm, &function, &form, &function2, &form2, &baseForm;
  WordReadings readings;
};

SentenceReader::SentenceReader(std::string_view text, const Grammar& grammar, TokenArena& arena,
                               ErrorHandler onError, FormTag formTag)
    : input_(std::make_unique<Input>(text)),
      grammar_(grammar),
      arena_(arena),
      onError_(std::move(onError)),
      formTag_(formTag) {}

SentenceReader::~SentenceReader() = default;

Token* SentenceReader::next(Token* previous) { return LineReader(*this, previous).read(); }

void SentenceReader::reportError(const char* message, std::size_t line) {
  ++errors_;
  if (onError_) onError_(message, line);
}

}  // namespace synthor
