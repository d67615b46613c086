// The memory of one sentence's tokens: taken in large chunks, released as a whole.
#pragma once

#include <cstddef>
#include <cstdint>
#include <new>
#include <utility>
#include <vector>

#include "base/Arena.h"
#include "tokens/ChildStore.h"
#include "tokens/StringPool.h"
#include "tokens/Token.h"

namespace synthor {

// Every token of a sentence lives in its arena. A token that becomes garbage during the parse
// (a copy on a dead match path, a rejected constituent) is destroyed at once and its block is
// reused; everything still live is destroyed with the arena. The arena keeps its live tokens on
// a list, so that a token nobody frees is still released with its sentence. A token's strings
// live in the arena's pool: make<T>(arguments...) constructs T(pool, arguments...). A destroyed
// token's block is poisoned until it is reused, so that the address sanitizer reports a use of it.
class TokenArena {
 public:
  TokenArena();
  ~TokenArena();
  TokenArena(const TokenArena&) = delete;
  TokenArena& operator=(const TokenArena&) = delete;

  template <class T, class... Args>
  T* make(Args&&... args) {
    static_assert(std::is_base_of<Token, T>::value, "the arena holds tokens");
    static_assert(alignof(T) <= alignof(Token), "blocks are aligned for a token");
    void* block = allocate(sizeof(T));
    T* token;
    try {
      token = new (block) T(strings_, std::forward<Args>(args)...);
    } catch (...) {
      release(block);
      throw;
    }
    ++created_;
    return token;
  }

  // Destroys a token that nothing refers to any more; null is ignored. Its list of children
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
  // Tokens made since the arena was created, destroyed ones included.
  std::uint64_t created() const { return created_; }
  // Destroys every token and forgets every string and list, for another sentence: the arena is
  // as if new, except that it keeps its first chunks (the tokens', the lists', the strings'),
  // which most sentences need and no more. What it keeps counts in bytesReserved() once it is
  // used again, as a new arena's chunks would.
  void clear();

  // Bytes taken from the heap and not yet given back: the tokens' blocks, their lists of
  // children and the pool of their strings.
  std::size_t bytesReserved() const {
    return memory_.bytesHeld() + childLists_.bytesReserved() + strings_.bytesHeld();
  }

 private:
  struct Header;

  void* allocate(std::size_t size);
  void release(void* object);
  void destroyLive();

  StringPool strings_;
  ChildStore childLists_;
  Arena memory_;
  Recycler freed_;
  Header* live_ = nullptr;  // most recent first
  std::uint64_t created_ = 0;
};

}  // namespace synthor
