/*
 * Makes the tokens of one sentence and takes them back singly or all at once. Each maker first
 * turns its strings into a pooled tuple, then places a small record in a block that may have
 * belonged to a destroyed token. Records only point to their tuple, children and carried data, so
 * these must outlast them. Clearing therefore drops tokens, strings, child lists and renderings
 * together, and no token may be used afterwards.
 */
#include "tokens/TokenArena.h"

#include <algorithm>
#include <new>

#include "tokens/CohortMark.h"
#include "tokens/TaggedReading.h"

namespace synthor {

namespace {

// Chunks double from the first size to the largest: a short sentence takes little, and a long
// one gets chunks the size of a huge page (the page faults took a fifth of a long parse's time).
// Tokens need no more than a pointer's alignment, and millions of them make every byte count:
// blocks are aligned to that, not to the largest alignment.
constexpr Arena::Shape kTokenChunks{256 * 1024, 2 * 1024 * 1024, 256 * 1024, alignof(Token)};

}  // namespace

TokenArena::TokenArena() : memory_(kTokenChunks) {}

void TokenArena::clear() {
  freed_.reset();
  memory_.reset();
  created_ = 0;
  strings_.clear();
  childLists_.clear();
  renderings_.clear();
}

// All the makers end here. created_ counts tokens made, not tokens alive: destroy() does not lower
// it.
Token* TokenArena::make(const TagStrings& tags, TokenKind kind, const void* extra,
                        std::uint32_t count) {
  void* block = freed_.allocate(memory_, memory_.roundUp(sizeof(Token)));
  ++created_;
  return new (block) Token(tags, kind, extra, count);
}

const TagStrings& TokenArena::tuple(std::string_view function, std::string_view form,
                                    std::string_view function2, std::string_view form2,
                                    std::string_view wordForm, std::string_view baseForm) {
  // The views may point to passing buffers, so each text is interned first and the pool's memory
  // of recent addresses is left out of it.
  return strings_.tupleOfPooled({strings_.intern(function), strings_.intern(form),
                                 strings_.intern(function2), strings_.intern(form2),
                                 strings_.intern(wordForm), strings_.intern(baseForm)});
}

Token* TokenArena::word(std::string_view function, std::string_view form,
                        std::string_view function2, std::string_view form2,
                        std::string_view wordForm, std::string_view baseForm) {
  return make(tuple(function, form, function2, form2, wordForm, baseForm), TokenKind::word);
}

Token* TokenArena::group(ChildRange children, std::string_view function, std::string_view form,
                         std::string_view function2, std::string_view form2,
                         std::string_view wordForm, std::string_view baseForm) {
  // The token keeps the pointer to the list and copies nothing: the list must stay in place as
  // long as the token does.
  return make(tuple(function, form, function2, form2, wordForm, baseForm), TokenKind::group,
              children.begin(), static_cast<std::uint32_t>(children.size()));
}

Token* TokenArena::constituent(ChildRange children, const std::string& function,
                               const std::string& form, const std::string& function2,
                               const std::string& form2) {
  // A constituent has no word form or base form. The pool's own empty string stands in for both,
  // because tuple() remembers addresses and needs strings that stay put.
  const std::string& none = strings_.intern("");
  return make(strings_.tuple({function, form, function2, form2, none, none}), TokenKind::group,
              children.begin(), static_cast<std::uint32_t>(children.size()));
}

Token* TokenArena::readingSet(ChildRange readings, std::string_view function, std::string_view form,
                              std::string_view function2, std::string_view form2,
                              std::string_view wordForm, std::string_view baseForm) {
  return make(tuple(function, form, function2, form2, wordForm, baseForm), TokenKind::readingSet,
              readings.begin(), static_cast<std::uint32_t>(readings.size()));
}

Token* TokenArena::taggedReading(std::string_view function, std::string_view form,
                                 std::string_view function2, std::string_view form2,
                                 std::string_view wordForm, std::string_view baseForm,
                                 std::string_view keptTags, std::string_view cohortTags) {
  const TagStrings& tags = tuple(function, form, function2, form2, wordForm, baseForm);
  // The carried record comes straight from the arena, not from the freed blocks: destroying the
  // token gives back only its own block, and this one stays until clear(). Its members are
  // references, so both texts are interned to give them something lasting to refer to.
  const auto* carried = new (memory_.allocate(sizeof(TaggedReading)))
      TaggedReading{strings_.intern(keptTags), strings_.intern(cohortTags)};
  return make(tags, TokenKind::taggedReading, carried);
}

Token* TokenArena::cohortMark(std::string_view text, std::string_view cohortTags,
                              const std::vector<std::string>& readings) {
  const TagStrings& tags = tuple("punc", "punc", "", "", text, text);
  // Without readings the list stays null and its length is 0, and no memory is taken.
  const std::string** list = nullptr;
  if (!readings.empty()) {
    list = static_cast<const std::string**>(
        memory_.allocate(readings.size() * sizeof(const std::string*)));
    // The list holds pointers to pooled strings, so the caller's vector is not needed afterwards,
    // and equal readings share one string.
    for (std::size_t i = 0; i < readings.size(); ++i) list[i] = &strings_.intern(readings[i]);
  }
  const auto* carried = new (memory_.allocate(sizeof(CohortMark)))
      CohortMark{strings_.intern(cohortTags), CohortMark::Readings(list, readings.size())};
  return make(tags, TokenKind::cohortMark, carried);
}

Token* TokenArena::clone(const Token& token) {
  if (token.kind() != TokenKind::group && token.kind() != TokenKind::readingSet) {
    // The copy shares the tuple but not the carried data: a clone of a cohort reading or mark is a
    // plain word.
    return make(token.strings(), TokenKind::word);
  }
  Token* copy = make(token.strings(), TokenKind::group, token.children().begin(),
                     static_cast<std::uint32_t>(token.children().size()));
  copy->builtBy = token.builtBy;
  return copy;
}

// A symbol without a rewriter in a field hands back the token's own strings: most rewritten
// copies keep the token's tuple.
Token* TokenArena::rewrite(const Token& token, const TagStrings& rewritten) {
  // When all six addresses match, the token's tuple is reused without asking the pool. Equal
  // strings at other addresses go through the pool and still come back as the same tuple.
  const TagStrings& tags =
      sameAddresses(rewritten, token.strings()) ? token.strings() : strings_.tuple(rewritten);
  // An ambiguous word also becomes a single word here, losing its readings.
  // StructureIds::ofRewritten numbers the result in advance by the same test on the kind, so the
  // two must change together.
  if (token.kind() != TokenKind::group) return make(tags, TokenKind::word);
  Token* copy = make(tags, TokenKind::group, token.children().begin(),
                     static_cast<std::uint32_t>(token.children().size()));
  copy->builtBy = token.builtBy;
  return copy;
}

// Takes back this one record and leaves its children alone; null is accepted.
void TokenArena::destroy(Token* token) {
  if (!token) return;
  // forget() requires a kept rendering, hence the test. It has to come before the block is given
  // back, while the token is still intact.
  if (token->rendered) renderings_.forget(*token);
  // The size must be rounded just as make() rounds it, so that the block fits the next token. No
  // destructor is called, since a token's is trivial.
  freed_.deallocate(token, memory_.roundUp(sizeof(Token)));
}

// Copies the pointers, not the tokens, into a list of the arena's, so the caller may reuse its
// vector while constituents point to the list.
ChildRange TokenArena::children(const std::vector<Token*>& tokens) {
  Token** list = childList(tokens.size());
  std::copy(tokens.begin(), tokens.end(), list);
  return ChildRange(list, tokens.size());
}

}  // namespace synthor
