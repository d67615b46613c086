// Tokens: word readings (Token), constituents (TokenGroup) and ambiguous words (TokenSet).
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "tokens/ChildRange.h"

namespace synthor {

class StringPool;
class StructureIds;
class TokenArena;

// The six strings of a token, or of the token that rewriting one would make.
struct TagStrings {
  const std::string& function;
  const std::string& form;
  const std::string& function2;
  const std::string& form2;
  const std::string& wordForm;
  const std::string& baseForm;
};

// One reading of one word, and the base of the constituents built over words.
// Tokens live in their sentence's arena (TokenArena), which makes and destroys them. Their six
// strings are the arena pool's (StringPool): copying a token copies six references.
class Token : public TagStrings {
 public:
  // The strings are kept in `strings`, the pool of the arena that makes the token.
  Token(StringPool& strings, std::string_view function, std::string_view form,
        std::string_view function2, std::string_view form2, std::string_view wordForm,
        std::string_view baseForm);
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;

  virtual unsigned getSize() const;
  // True when a split part of this constituent lacks its partner among the children.
  virtual bool hasImpossibleDiscontinuities() const;
  virtual Token* clone(TokenArena& arena) const;
  virtual std::string toString() const;
  // The alternative readings when this is an ambiguous word (TokenSet), else none.
  std::optional<ChildRange> readings() const;
  // A new token with the given strings, of the class rewriting this token yields.
  virtual Token* doRewrite(TokenArena& arena, const std::string& function, const std::string& form,
                           const std::string& function2, const std::string& form2,
                           const std::string& wordForm, const std::string& baseForm) const;
  virtual bool isPunctuation() const;
  virtual void setPrevious(Token* previous);
  virtual Token* getPrevious() const;
  virtual ~Token() = default;
  // Appends the debug rendering to `text`; toString() is built on it.
  virtual void render(std::string& text) const;
  // The debug rendering, kept once made: a constituent's children are rendered again with every
  // constituent built over it.
  const std::string& rendering() const;
  // This token's number in `ids`, given its children's (see StructureIds::of).
  virtual std::uint32_t structureNumber(StructureIds& ids) const;
  // The same for the token that rewriting this one to `strings` would make (see doRewrite).
  virtual std::uint32_t rewrittenStructureNumber(const TagStrings& strings,
                                                 StructureIds& ids) const;
  const TagStrings& strings() const { return *this; }
  // The number StructureIds gave this token, 0 until then.
  mutable std::uint32_t structureId = 0;
  // For a constituent: the number, among its grammar's rules in file order, of the rule that
  // built it; a copy made by rewriting keeps its original's. kNoRule for a word and a partial
  // tree's root.
  static constexpr std::uint32_t kNoRule = 0xFFFFFFFFu;
  std::uint32_t builtBy = kNoRule;

 private:
  void keepRendering() const;
  void keepDescendantRenderings() const;

  Token* previous = nullptr;
  // Made on the first call of rendering(), which only traces and the exact engine's duplicate
  // check make: most tokens never have one, so it costs them a pointer.
  mutable std::unique_ptr<std::string> renderingKept;

 public:
  // Made for the one constituent that has it as a child, which takes it along when discarded.
  // Other children are tokens the constituent shares: words and other constituents.
  bool madeForParent = false;

 protected:
  // Set by TokenSet. (The flags end the record, so that a constituent's count of children fits
  // in the room after them.)
  bool isReadingSet_ = false;
};

// A constituent: a token over child tokens, left to right. The children are not owned.
class TokenGroup : public Token {
 public:
  // The children are a list in the arena that makes the group (TokenArena::children).
  TokenGroup(StringPool& strings, ChildRange children, std::string_view function,
             std::string_view form, std::string_view function2, std::string_view form2,
             std::string_view wordForm, std::string_view baseForm);

  unsigned getSize() const override;
  bool hasImpossibleDiscontinuities() const override;
  Token* clone(TokenArena& arena) const override;
  Token* doRewrite(TokenArena& arena, const std::string& function, const std::string& form,
                   const std::string& function2, const std::string& form2,
                   const std::string& wordForm, const std::string& baseForm) const override;

  void render(std::string& text) const override;
  std::uint32_t rewrittenStructureNumber(const TagStrings& strings,
                                         StructureIds& ids) const override;

  ChildRange children() const { return ChildRange(firstChild_, childCount_); }

 private:
  // A ChildRange in two parts, the count first, in the room a token leaves after its flags: a
  // constituent is a pointer larger than a word.
  const std::uint32_t childCount_;
  Token* const* const firstChild_;
};

// The alternative readings of one word; it stands for a single token.
class TokenSet : public TokenGroup {
 public:
  TokenSet(StringPool& strings, ChildRange readings, std::string_view function,
           std::string_view form, std::string_view function2, std::string_view form2,
           std::string_view wordForm, std::string_view baseForm);

  unsigned getSize() const override;
  bool hasImpossibleDiscontinuities() const override;
  Token* doRewrite(TokenArena& arena, const std::string& function, const std::string& form,
                   const std::string& function2, const std::string& form2,
                   const std::string& wordForm, const std::string& baseForm) const override;
  void render(std::string& text) const override;
  std::uint32_t structureNumber(StructureIds& ids) const override;
  std::uint32_t rewrittenStructureNumber(const TagStrings& strings,
                                         StructureIds& ids) const override;
};

inline std::optional<ChildRange> Token::readings() const {
  if (!isReadingSet_) return std::nullopt;
  return static_cast<const TokenGroup*>(this)->children();
}

}  // namespace synthor
