// The debug renderings a sentence's arena keeps, by token.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "base/Arena.h"
#include "base/ProbedSlots.h"

namespace synthor {

class Token;

// A constituent's rendering holds its children's, and a constituent over it renders them again:
// the renderings traces and the exact engine's duplicate check make are kept here, their text in
// an arena, so that each is made once. A token whose rendering is kept says so (Token::rendered),
// and the arena forgets it when the token goes, whose block may hold another token next.
class Renderings {
 public:
  Renderings();
  Renderings(const Renderings&) = delete;
  Renderings& operator=(const Renderings&) = delete;

  // The kept rendering of `token`, which must have one.
  std::string_view of(const Token& token) const;
  // Keeps `text` as the rendering of `token`, which has none, and returns the kept copy.
  std::string_view keep(const Token& token, std::string_view text);
  // Forgets the rendering of `token`, which has one.
  void forget(const Token& token);
  // What the table holds from the heap: the texts and the slots.
  std::size_t bytesHeld() const { return texts_.bytesHeld() + (used_ ? slots_.bytesHeld() : 0); }
  // Forgets every rendering, for another sentence, keeping the first chunk of text.
  void clear();

 private:
  enum class State : std::uint32_t { empty, kept, gone };
  struct Slot {
    const Token* token = nullptr;
    const char* text = nullptr;
    std::uint32_t size = 0;
    State state = State::empty;
  };

  const Slot& slotOf(const Token& token) const;
  static bool inUse(const Slot& slot) { return slot.state != State::empty; }
  static bool isKept(const Slot& slot) { return slot.state == State::kept; }
  static std::size_t homeOf(const Slot& slot);

  Arena texts_;
  ProbedSlots<Slot> slots_;
  std::size_t used_ = 0;  // slots kept or gone
  std::size_t kept_ = 0;
};

}  // namespace synthor
