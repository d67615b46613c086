// Tokens: word readings, constituents and ambiguous words, as compact records.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <type_traits>

#include "tokens/ChildRange.h"

namespace synthor {

// The six strings of a token, or of the token that rewriting one would make. A token's own are
// interned as one tuple in its sentence's string pool (StringPool::tuple): tokens with equal tags
// share it, so comparing all six is one pointer compare.
struct TagStrings {
  const std::string& function;
  const std::string& form;
  const std::string& function2;
  const std::string& form2;
  const std::string& wordForm;
  const std::string& baseForm;
};

// Whether `a` and `b` refer to the very same six strings, not merely to equal ones.
inline bool sameAddresses(const TagStrings& a, const TagStrings& b) {
  return &a.function == &b.function && &a.form == &b.form && &a.function2 == &b.function2 &&
         &a.form2 == &b.form2 && &a.wordForm == &b.wordForm && &a.baseForm == &b.baseForm;
}

// What a token is. A word of the line format and every copy made by rewriting is a `word`; a
// constituent is a `group` over its children; an ambiguous word is a `readingSet` over its
// readings; the cohort reader's readings and punctuation marks carry what it read besides their
// tags (see TaggedReading.h and CohortMark.h).
enum class TokenKind : std::uint8_t { word, group, readingSet, taggedReading, cohortMark };

// One token of a sentence. Tokens live in their sentence's arena (TokenArena), which makes them
// and takes them back; a record owns nothing, so giving one back is giving back its block. A
// long sentence makes millions of them: keep an eye on what a new member costs.
class Token {
 public:
  Token(const TagStrings& tags, TokenKind kind, const void* extra = nullptr,
        std::uint32_t count = 0)
      : tags_(&tags), extra_(extra), count_(count), kind_(kind) {}
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;

  const std::string& function() const { return tags_->function; }
  const std::string& form() const { return tags_->form; }
  const std::string& function2() const { return tags_->function2; }
  const std::string& form2() const { return tags_->form2; }
  const std::string& wordForm() const { return tags_->wordForm; }
  const std::string& baseForm() const { return tags_->baseForm; }
  // The pool's tuple of the six strings: equal tuples of one pool are one object.
  const TagStrings& strings() const { return *tags_; }

  TokenKind kind() const { return kind_; }
  // Whether the token lies over other tokens: a constituent or an ambiguous word.
  bool hasChildren() const { return kind_ == TokenKind::group || kind_ == TokenKind::readingSet; }
  // A constituent's children, an ambiguous word's readings; none for any other token.
  ChildRange children() const {
    return hasChildren() ? ChildRange(static_cast<Token* const*>(extra_), count_) : ChildRange();
  }
  // The alternative readings when this is an ambiguous word, else none.
  std::optional<ChildRange> readings() const {
    if (kind_ != TokenKind::readingSet) return std::nullopt;
    return children();
  }
  // The words it covers: a constituent's count of children, 1 for any other token.
  unsigned getSize() const { return kind_ == TokenKind::group ? count_ : 1; }
  // A word whose word form begins with "$". A cohort reading is a word even then ("<$>",
  // "<$5>"): the cohort reader makes punctuation marks tokens of their own.
  bool isPunctuation() const {
    return kind_ != TokenKind::taggedReading && !wordForm().empty() && wordForm()[0] == '$';
  }
  // The data a cohort reading or mark carries, for TaggedReading.h and CohortMark.h.
  const void* extra() const { return hasChildren() ? nullptr : extra_; }

  void setPrevious(Token* previous) { previous_ = previous; }
  Token* getPrevious() const { return previous_; }

  // The number StructureIds gave this token, 0 until then.
  mutable std::uint32_t structureId = 0;
  // For a constituent: the number, among its grammar's rules in file order, of the rule that
  // built it; a copy made by rewriting keeps its original's. kNoRule for a word and a partial
  // tree's root.
  static constexpr std::uint32_t kNoRule = 0xFFFFFFFFu;
  std::uint32_t builtBy = kNoRule;

 private:
  const TagStrings* tags_;
  // A constituent's children or an ambiguous word's readings (count_ of them), or what a cohort
  // reading or mark carries.
  const void* extra_;
  Token* previous_ = nullptr;
  std::uint32_t count_;
  TokenKind kind_;

 public:
  // Made for the one constituent that has it as a child, which takes it along when discarded.
  // Other children are tokens the constituent shares: words and other constituents.
  bool madeForParent = false;
  // Whether the arena's table of renderings holds this token's (see Rendering.h).
  mutable bool rendered = false;
};

static_assert(std::is_trivially_destructible<Token>::value, "an arena forgets tokens whole");
static_assert(sizeof(void*) != 8 || sizeof(Token) <= 48, "a token's record grew");

// True when a split part of this constituent lacks its partner among the children.
bool hasImpossibleDiscontinuities(const Token& token);

}  // namespace synthor
