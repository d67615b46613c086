#include "grammar/GrammarReader.h"

#include <cstring>

#include "grammar/parser.h"

namespace synthor {

GrammarReader::GrammarReader(Grammar& grammar, const Options& options, std::ostream& out,
                             std::ostream& errors)
    : grammar_(grammar), options_(options), out_(out), errors_(errors) {}

bool GrammarReader::read(std::string_view text) {
  if (!parseGrammarText(*this, text)) return false;
  grammar_.compile();
  return true;
}

std::string* GrammarReader::newText(const char* text, std::size_t length) {
  texts_.emplace_back(text, length);
  return &texts_.back();
}

TagPair* GrammarReader::newPair(TagField* first, TagField* second) {
  pairs_.push_back({first ? first : grammar_.newField(), second ? second : grammar_.newField()});
  return &pairs_.back();
}

void GrammarReader::trace(const std::string& text) {
  if (options_.traceReductions) out_ << line_ << ": " << text;
}

void GrammarReader::list(const std::string& text) {
  if (options_.listDefinitions) out_ << text << "\n";
}

// A rule's text is long for a long body: it is made only for the listing, and only as long as
// the listing may be.
bool GrammarReader::addRule(Symbol* lhs, RegExpr* body, char kind) {
  const Rule* rule = grammar_.addRule(lhs, body, kind);
  if (!options_.listDefinitions) return true;
  const std::size_t most = options_.mostListed;
  const std::string text = rule->toString(most);
  if (most && text.size() > most) return listingTooLong();
  list(text);
  return true;
}

bool GrammarReader::listingTooLong() {
  if (options_.listingTooLong) options_.listingTooLong(line_);
  return false;
}

// Readings matching B get an extra reading relabelled by A's tags: the synonym tests B's tags
// and rewrites to A's first tag of each field.
void GrammarReader::addSynonym(Symbol* a, Symbol* b) {
  auto relabel = [this](const TagField* test, const TagField* target) {
    return grammar_.newField(test->tags, target->first());
  };
  Symbol* synonym =
      grammar_.newSymbol(relabel(b->function, a->function), relabel(b->form, a->form),
                         relabel(b->function2, a->function2), relabel(b->form2, a->form2));
  grammar_.addSynonym(synonym);
  list(synonym->toString());
}

bool GrammarReader::rejectEmpty(const Symbol* symbol) {
  if (!symbol->isEmpty()) return false;
  errors_ << "An empty symbol (e.g. :_:) was apparently found in line " << line_
          << ". \nThe cause may be a missing ; after the rule before.\n";
  return true;
}

void GrammarReader::syntaxError(const char* message) {
  // Bison's own wording is replaced by the one our users know.
  if (std::strcmp(message, "syntax error") == 0) {
    message = "parse error";
  } else if (std::strcmp(message, "memory exhausted") == 0) {
    message = "parser stack overflow";
  }
  std::ostream& to = options_.mistakes ? *options_.mistakes : out_;
  out_.flush();
  to << message << " in line " << line_;
  if (carriageReturnLine_ == line_) to << ": carriage return inside the line";
  to << "\n";
}

}  // namespace synthor
