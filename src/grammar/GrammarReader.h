// The grammar reader: turns the text of a grammar file into a Grammar. The generated scanner
// (scanner.l) and parser (parser.y) keep all their state in a GrammarReader and the scanner
// object it drives, so that any number of grammars can be read, on any threads.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <ostream>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "grammar/Grammar.h"
#include "grammar/ReadFindings.h"
#include "grammar/SourceSpan.h"

namespace synthor {

// Two tag fields built together: function and form, or base forms and word forms.
struct TagPair {
  TagField* first;
  TagField* second;
};

// The text of a tag or literal token: a piece of the scanner's copy of the grammar text, which
// lasts as long as the parse that uses it.
struct TokenText {
  const char* data;
  std::size_t size;
  std::string_view view() const { return {data, size}; }
};

class ScanText;

class GrammarReader {
 public:
  struct Options {
    bool listDefinitions = false;      // write each compiled rule and synonym (debug level bit 1)
    bool traceReductions = false;      // write each reduction with its line (-r)
    std::ostream* mistakes = nullptr;  // where syntax errors go instead of `out`
    // The longest listing of one rule (0: no limit). A longer one ends the reading: the grammar
    // reports it through `listingTooLong`, with the rule's line, instead of a syntax error.
    std::size_t mostListed = 0;
    std::function<void(int line)> listingTooLong;
    // Set for a checking read: every error is noted here instead of written, the read goes on
    // after it, and where each definition and symbol stands is noted as well.
    ReadFindings* findings = nullptr;
  };

  // Listings, traces and syntax errors go to `out`; the empty-symbol message to `errors`.
  GrammarReader(Grammar& grammar, const Options& options, std::ostream& out, std::ostream& errors);

  // Reads a whole grammar text into the grammar; false when the text has an error, which has
  // then been reported.
  bool read(std::string_view text);

  // --- For the scanner and the parser's actions ---
  Grammar& grammar() { return grammar_; }
  bool checking() const { return options_.findings != nullptr; }
  int line() const { return line_; }
  void nextLine() { ++line_; }
  // Where, in the scanner's buffer, its text's last line begins.
  void setLastLineStart(const char* start) { lastLineStart_ = start; }
  const char* lastLineStart() const { return lastLineStart_; }
  // Gives `span` the place of the next `length` bytes of the text, and moves past them.
  void locate(SourceSpan& span, const char* text, std::size_t length);
  // Gives `span` the (empty) place of the end of the text.
  void locateEnd(SourceSpan& span) const;
  // Notes where a symbol stands, when checking.
  void place(const Symbol* symbol, const SourceSpan& span);
  // The scanner met a carriage return that does not end a line: the syntax error it causes
  // names it.
  void strayCarriageReturn() { carriageReturnLine_ = line_; }
  TagSet* newTagSet(TokenText tag) {
    TagSet* tags = grammar_.newTagSet();
    tags->emplace(tag.view());
    return tags;
  }
  // The set of the one tag `tag`, shared by every field that names that tag alone: nobody adds
  // to it.
  TagSet* sharedTagSet(TokenText tag);
  // The set with the tags of the complete list `tags`, shared by every field that names the same
  // tags: `tags` itself the first time, after that an earlier one (and `tags` is emptied).
  TagSet* sharedTagSet(TagSet* tags);
  // A field of `tags` and `rewriter`: without a rewriter, the grammar's shared empty field for no
  // tags, and one field shared by all for a shared set.
  TagField* newField(TagSet* tags, TokenText rewriter);
  // A field of the one literal `tag`.
  TagField* newField(TokenText tag) { return grammar_.newField(newTagSet(tag)); }

  // Writes one reduction of -r: its line and the parts of its text. Nothing is built when the
  // trace is off, which is every normal read.
  template <class... Parts>
  void trace(const Parts&... parts) {
    if (options_.traceReductions) ((out_ << line_ << ": ") << ... << parts);
  }
  // False when the rule's listing is too long (see Options::mostListed).
  bool addRule(Symbol* lhs, RegExpr* body, char kind, const SourceSpan& span);
  void addSynonym(Symbol* a, Symbol* b, const SourceSpan& span);
  // A body symbol that accepts any token without a rewriter is almost always a missing ";";
  // reports it and returns true. A checking read notes it instead, with the place of the token
  // after it, and recovers.
  bool rejectEmpty(const Symbol* symbol, const SourceSpan& next);
  void syntaxError(const char* message);
  // For a checking read: the token at `at` is not allowed; `expected` names what would be.
  void unexpectedToken(const SourceSpan& at, std::vector<std::string> expected);

 private:
  void list(const std::string& text);
  bool listingTooLong();
  bool checkText(std::string_view text);
  // One run of the checking parser from `from`; false when it stopped at an error.
  bool checkParse(ScanText& text, std::size_t from);
  // Scans from `from` to the end of the next ";"; returns the offset after it.
  std::size_t skipPast(ScanText& text, const SourceSpan& from);

  Grammar& grammar_;
  Options options_;
  std::ostream& out_;
  std::ostream& errors_;
  int line_ = 1;
  const char* lastLineStart_ = nullptr;
  SourceSpan position_;  // where the scanner stands (an empty span)
  SourceSpan lastToken_;
  int carriageReturnLine_ = 0;  // the line of the last stray carriage return
  // Tag sets compared by their tags, for the shared sets of several tags.
  struct TagsHash {
    std::size_t operator()(const TagSet* tags) const;
  };
  struct SameTags {
    bool operator()(const TagSet* a, const TagSet* b) const { return *a == *b; }
  };
  // The shared sets: of one tag, by the tag (viewing the string in the set), and of several,
  // by their tags; and for each, its field without rewriter, once one is made.
  std::unordered_map<std::string_view, TagSet*> singleTags_;
  std::unordered_set<TagSet*, TagsHash, SameTags> tagLists_;
  std::unordered_map<const TagSet*, TagField*> sharedFields_;
};

}  // namespace synthor
