// The memory of one sentence's tokens: taken in large chunks, released as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Arena.h"
#include "tokens/ChildStore.h"
#include "tokens/Renderings.h"
#include "tokens/StringPool.h"
#include "tokens/Token.h"

namespace synthor {

// Every token of a sentence lives in its arena, as a record that owns nothing: its strings are
// the arena pool's (StringPool), its children a list in the arena (ChildStore), and what a cohort
// reading or mark carries lies in the arena too. A token that becomes garbage during the parse
// (a copy on a dead match path, a rejected constituent) is given back at once and its block
// reused; everything else goes when the arena is cleared. A given-back token's block is poisoned
// until it is reused, so that the address sanitizer reports a use of it.
class TokenArena {
 public:
  TokenArena();
  TokenArena(const TokenArena&) = delete;
  TokenArena& operator=(const TokenArena&) = delete;

  // A word's reading (or a punctuation mark) with these strings.
  Token* word(std::string_view function, std::string_view form, std::string_view function2,
              std::string_view form2, std::string_view wordForm, std::string_view baseForm);
  // A constituent over `children` (a list of this arena's).
  Token* group(ChildRange children, std::string_view function, std::string_view form,
               std::string_view function2, std::string_view form2, std::string_view wordForm,
               std::string_view baseForm);
  // The same with head tags that stay at their addresses until the arena is cleared (the
  // grammar's or this arena's), and no word or base form: what a rule builds.
  Token* constituent(ChildRange children, const std::string& function, const std::string& form,
                     const std::string& function2, const std::string& form2);
  // An ambiguous word: one token standing for its alternative `readings`.
  Token* readingSet(ChildRange readings, std::string_view function, std::string_view form,
                    std::string_view function2, std::string_view form2, std::string_view wordForm,
                    std::string_view baseForm);
  // A cohort stream's reading, with the tags the grammar does not match on and its cohort's.
  Token* taggedReading(std::string_view function, std::string_view form, std::string_view function2,
                       std::string_view form2, std::string_view wordForm, std::string_view baseForm,
                       std::string_view keptTags, std::string_view cohortTags = {});
  // A punctuation mark of a cohort stream, with its static tags and its readings as read.
  Token* cohortMark(std::string_view text, std::string_view cohortTags,
                    const std::vector<std::string>& readings);
  // A copy of `token`: a constituent's keeps its children and its rule, any other is a word.
  Token* clone(const Token& token);
  // The token that rewriting `token` to `strings` makes: a constituent stays one over the same
  // children (and keeps its rule), anything else becomes a word. The strings must stay at their
  // addresses until the arena is cleared (see StringPool::tuple).
  Token* rewrite(const Token& token, const TagStrings& strings);

  // Gives back a token that nothing refers to any more; null is ignored. Its list of children
  // stays: copies made by rewriting share it.
  void destroy(Token* token);

  // A list of `count` children for a new constituent, to be filled before it is made; it lives
  // with the arena unless given back.
  Token** childList(std::size_t count) { return childLists_.allocate(count); }
  // The same, holding `tokens`.
  ChildRange children(const std::vector<Token*>& tokens);
  // Gives back the list of a constituent that was made alone with it and is gone.
  void releaseChildren(ChildRange children) { childLists_.release(children); }

  // The pool of the tokens' strings.
  const StringPool& strings() const { return strings_; }
  // The renderings kept of this arena's tokens (see Rendering.h).
  Renderings& renderings() { return renderings_; }
  // Tokens made since the arena was created, destroyed ones included.
  std::uint64_t created() const { return created_; }
  // Forgets every token, string, list and rendering, for another sentence: the arena is as if
  // new, except that it keeps its first chunks (the tokens', the lists', the strings'), which
  // most sentences need and no more. What it keeps counts in bytesReserved() once it is used
  // again, as a new arena's chunks would.
  void clear();

  // Bytes taken from the heap and not yet given back: the tokens' blocks and what they carry,
  // their lists of children, the pool of their strings and the kept renderings.
  std::size_t bytesReserved() const {
    return memory_.bytesHeld() + childLists_.bytesReserved() + strings_.bytesHeld() +
           renderings_.bytesHeld();
  }

 private:
  Token* make(const TagStrings& tags, TokenKind kind, const void* extra = nullptr,
              std::uint32_t count = 0);
  const TagStrings& tuple(std::string_view function, std::string_view form,
                          std::string_view function2, std::string_view form2,
                          std::string_view wordForm, std::string_view baseForm);

  StringPool strings_;
  ChildStore childLists_;
  Renderings renderings_;
  Arena memory_;
  Recycler freed_;
  std::uint64_t created_ = 0;
};

}  // namespace synthor
