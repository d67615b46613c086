/*
 * Cuts a grammar text into statements at each ";" outside quotes and comments. One pass over the
 * characters feeds a builder, which is emptied at every ";" and its text then classified as rule
 * or synonym. Line numbers are counted along the way, so each newline must be counted exactly
 * once, whichever branch consumes it.
 */
#include "workbench/GrammarOutline.h"

#include <cstddef>

namespace synthor::workbench {

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

// Collects one statement's text with comments dropped and runs of blanks made one blank.
class StatementBuilder {
 public:
  void add(char c) {
    if (isBlank(c)) {
      // A blank is only remembered, and written when something follows it. Leading and trailing
      // blanks therefore vanish, and "a \n b" becomes "a b".
      pendingBlank_ = !text_.empty();
      return;
    }
    if (pendingBlank_) text_ += ' ';
    pendingBlank_ = false;
    text_ += c;
  }
  void addQuoted(std::string_view quoted) {
    // The opening quote goes through `add` so that a remembered blank is written first. The rest
    // is appended as it is, which keeps the blanks inside the quotes.
    add(quoted.front());
    text_.append(quoted.substr(1));
  }
  bool empty() const { return text_.empty(); }
  std::string take() {
    std::string text = std::move(text_);
    text_.clear();
    pendingBlank_ = false;
    return text;
  }

 private:
  std::string text_;
  bool pendingBlank_ = false;
};

std::string trim(std::string_view text) {
  std::size_t begin = 0, end = text.size();
  while (begin < end && isBlank(text[begin])) ++begin;
  while (end > begin && isBlank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

// Fills in the kind and, for a rule, the label fields of its left-hand side.
void classify(Statement& statement) {
  const std::string& text = statement.text;
  std::size_t arrow = text.find("<-");
  std::size_t equals = text.find('=');
  // An "=" before the arrow makes the statement a rule, so "<-" may occur in a rule's body.
  if (arrow != std::string::npos && (equals == std::string::npos || arrow < equals)) {
    statement.kind = Statement::Kind::kSynonym;
    return;
  }
  std::string lhs = trim(std::string_view(text).substr(0, equals));
  std::size_t colon = lhs.find(':');
  statement.function = trim(std::string_view(lhs).substr(0, colon));
  if (colon == std::string::npos) return;
  std::string form = lhs.substr(colon + 1);
  // Only the part before the first "_" is kept: "A : b_c = ..." gives function "A" and form "b".
  std::size_t second = form.find('_');
  statement.form = trim(std::string_view(form).substr(0, second));
}

}  // namespace

std::vector<Statement> outlineGrammar(std::string_view text) {
  std::vector<Statement> statements;
  StatementBuilder builder;
  int line = 1;
  int startLine = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    char c = text[i];
    // An empty builder is tested first, so `text[i - 1]` is never read at i = 0. "//" opens a
    // comment only here, so "a//b" stays text, while "#" opens one anywhere outside quotes.
    bool itemStart = builder.empty() || isBlank(text[i - 1]);
    if (c == '#' || (c == '/' && itemStart && text.substr(i, 2) == "//")) {
      while (i < text.size() && text[i] != '\n') ++i;
      if (i < text.size()) ++line;
      continue;
    }
    if (builder.empty() && !isBlank(c)) startLine = line;
    if (c == '"' || c == '\'') {
      std::size_t close = text.find(c, i + 1);
      std::size_t newline = text.find('\n', i + 1);
      // The closing quote must stand on the same line, otherwise the quote is an ordinary
      // character. On the last line `newline` is npos, the largest value, so the comparison still
      // holds.
      if (close != std::string_view::npos && close < newline) {
        builder.addQuoted(text.substr(i, close - i + 1));
        i = close;
        continue;
      }
    }
    if (c == '\n') ++line;
    builder.add(c);
    if (c == ';') {
      Statement statement;
      statement.line = startLine;
      statement.text = builder.take();
      classify(statement);
      statements.push_back(std::move(statement));
    }
  }
  return statements;
}

bool canBuild(const Statement& rule, std::string_view function, std::string_view form) {
  if (rule.kind != Statement::Kind::kRule) return false;
  bool functionFits = rule.function == function || rule.function == "X" || rule.function == "Y";
  bool formFits = rule.form == form || rule.form == "x" || rule.form == "y";
  return functionFits && formFits;
}

}  // namespace synthor::workbench
