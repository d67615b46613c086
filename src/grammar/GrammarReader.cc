#include "grammar/GrammarReader.h"

#include <cstring>

#include "grammar/parser.h"
#include "grammar/scanner.h"
#include "parser.tab.h"

// The checking parser: the same grammar, built a second time (see parser.y).
int synthorCheckParse(yyscan_t scanner, synthor::GrammarReader& reader);

namespace synthor {

bool parseGrammarText(GrammarReader& reader, std::string_view text) {
  Scanner scanner(reader, text);
  return yyparse(scanner.get(), reader) == 0;
}

std::size_t GrammarReader::skipPast(ScanText& text, const SourceSpan& from) {
  position_ = from;
  position_.end = position_.begin;
  Scanner scanner(*this, text, from.begin);
  YYSTYPE value;
  SourceSpan span;
  for (int token = yylex(&value, &span, scanner.get()); token != 0;
       token = yylex(&value, &span, scanner.get())) {
    if (token == ';') return span.end;
  }
  return text.size();
}

bool GrammarReader::checkParse(ScanText& text, std::size_t from) {
  Scanner scanner(*this, text, from);
  return synthorCheckParse(scanner.get(), *this) == 0;
}

// The checking read: a parse from the start; after an error, a new parse after the next ";".
bool GrammarReader::checkText(std::string_view text) {
  std::vector<ReadFindings::Error>& errors = options_.findings->errors;
  ScanText scanned(text);
  std::size_t start = 0;
  while (start < text.size()) {
    const std::size_t before = errors.size();
    if (checkParse(scanned, start) || errors.size() == before) break;
    if (errors.size() > ReadFindings::kMostErrors) {
      options_.findings->stoppedAt = errors[ReadFindings::kMostErrors].place;
      errors.resize(ReadFindings::kMostErrors);
      break;
    }
    const ReadFindings::Error& error = errors.back();
    if (error.kind == ReadFindings::Error::Kind::kTooDeep || error.place.begin >= text.size()) {
      break;
    }
    start = skipPast(scanned, error.place);
  }
  return errors.empty();
}

GrammarReader::GrammarReader(Grammar& grammar, const Options& options, std::ostream& out,
                             std::ostream& errors)
    : grammar_(grammar), options_(options), out_(out), errors_(errors) {}

bool GrammarReader::read(std::string_view text) {
  if (!(checking() ? checkText(text) : parseGrammarText(*this, text))) return false;
  grammar_.compile();
  return true;
}

// Columns count characters: the bytes that continue a UTF-8 sequence take no column.
void GrammarReader::locate(SourceSpan& span, const char* text, std::size_t length) {
  span = position_;
  for (std::size_t i = 0; i < length; ++i) {
    const unsigned char byte = static_cast<unsigned char>(text[i]);
    if (byte == '\n') {
      ++position_.line;
      position_.column = 1;
    } else if ((byte & 0xC0) != 0x80) {
      ++position_.column;
    }
  }
  position_.begin = position_.end = span.begin + length;
  span.end = position_.end;
  lastToken_ = span;
}

void GrammarReader::locateEnd(SourceSpan& span) const { span = position_; }

void GrammarReader::place(const Symbol* symbol, const SourceSpan& span) {
  if (checking()) options_.findings->symbolPlaces[symbol] = span;
}

TagSet* GrammarReader::sharedTagSet(TokenText tag) {
  auto found = singleTags_.find(tag.view());
  if (found != singleTags_.end()) return found->second;
  TagSet* tags = newTagSet(tag);
  singleTags_.emplace(std::string_view(*tags->begin()), tags);  // the node's string stays put
  sharedFields_.emplace(tags, nullptr);
  return tags;
}

std::size_t GrammarReader::TagsHash::operator()(const TagSet* tags) const {
  std::size_t hash = tags->size();
  for (const std::string& tag : *tags) hash = hash * 31 + std::hash<std::string>()(tag);
  return hash;
}

TagSet* GrammarReader::sharedTagSet(TagSet* tags) {
  TagSet* shared = tags;
  if (tags->size() == 1) {
    const std::string_view tag = *tags->begin();
    shared = singleTags_.emplace(tag, tags).first->second;  // the node's string stays put
  } else {
    shared = *tagLists_.insert(tags).first;
  }
  if (shared != tags) {
    tags->clear();  // a copy of an earlier set; the pile keeps it, empty
    return shared;
  }
  sharedFields_.emplace(tags, nullptr);
  return tags;
}

TagField* GrammarReader::newField(TagSet* tags, TokenText rewriter) {
  if (rewriter.size == 0) {
    if (tags->empty()) return grammar_.emptyField();
    auto found = sharedFields_.find(tags);
    if (found != sharedFields_.end()) {
      if (!found->second) found->second = grammar_.newField(tags);
      return found->second;
    }
  }
  return grammar_.newField(tags, std::string(rewriter.view()));
}

void GrammarReader::list(const std::string& text) {
  if (options_.listDefinitions) out_ << text << "\n";
}

// A rule's text is long for a long body: it is made only for the listing, and only as long as
// the listing may be.
bool GrammarReader::addRule(Symbol* lhs, RegExpr* body, char kind, const SourceSpan& span) {
  const Rule* rule = grammar_.addRule(lhs, body, kind, span);
  if (checking()) options_.findings->definitions.push_back({rule, nullptr, lhs, nullptr, span});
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
void GrammarReader::addSynonym(Symbol* a, Symbol* b, const SourceSpan& span) {
  auto relabel = [this](const TagField* test, const TagField* target) {
    return grammar_.newField(test->tags, target->first());
  };
  Symbol* synonym =
      grammar_.newSymbol(relabel(b->function, a->function), relabel(b->form, a->form),
                         relabel(b->function2, a->function2), relabel(b->form2, a->form2));
  grammar_.addSynonym(synonym);
  list(synonym->toString());
  if (checking()) options_.findings->definitions.push_back({nullptr, synonym, a, b, span});
}

bool GrammarReader::rejectEmpty(const Symbol* symbol, const SourceSpan& next) {
  if (!symbol->isEmpty()) return false;
  if (checking()) {
    options_.findings->errors.push_back({ReadFindings::Error::Kind::kEmptySymbol, next, {}});
    return true;
  }
  errors_ << "An empty symbol (e.g. :_:) was apparently found in line " << line_
          << ". \nThe cause may be a missing ; after the rule before.\n";
  return true;
}

void GrammarReader::unexpectedToken(const SourceSpan& at, std::vector<std::string> expected) {
  options_.findings->errors.push_back(
      {ReadFindings::Error::Kind::kUnexpected, at, std::move(expected)});
}

void GrammarReader::syntaxError(const char* message) {
  if (checking()) {
    // Only a stack that cannot grow ends a checking read this way.
    options_.findings->errors.push_back({ReadFindings::Error::Kind::kTooDeep, lastToken_, {}});
    return;
  }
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
