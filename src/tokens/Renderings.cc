#include "tokens/Renderings.h"

#include <cstring>
#include <utility>

#include "base/Assert.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 256;  // a power of two
// Texts in chunks of 16 KB doubling up to a megabyte; a longer one gets a block of its own.
constexpr Arena::Shape kTextChunks{16 * 1024, 1024 * 1024, 16 * 1024, 1};

std::size_t homeOfToken(const Token* token) {
  // Tokens lie at least a pointer apart: the low bits say nothing.
  const auto address = reinterpret_cast<std::uintptr_t>(token) >> 3;
  return static_cast<std::size_t>(address * 0x9E3779B97F4A7C15ull >> 24);
}

}  // namespace

Renderings::Renderings() : texts_(kTextChunks) {}

std::size_t Renderings::homeOf(const Slot& slot) { return homeOfToken(slot.token); }

const Renderings::Slot& Renderings::slotOf(const Token& token) const {
  return slots_.find(homeOfToken(&token), inUse,
                     [&](const Slot& slot) { return isKept(slot) && slot.token == &token; });
}

std::string_view Renderings::of(const Token& token) const {
  SYNTHOR_ASSERT(token.rendered);
  const Slot& slot = slotOf(token);
  SYNTHOR_ASSERT(isKept(slot));
  return {slot.text, slot.size};
}

std::string_view Renderings::keep(const Token& token, std::string_view text) {
  SYNTHOR_ASSERT(!token.rendered);
  if (slots_.fullFor(used_)) {
    // Renderings forgotten are left behind as the slots double.
    slots_.grow(kFirstSlots, isKept, homeOf);
    used_ = kept_;
  }
  char* copy = nullptr;
  if (!text.empty()) {
    copy = static_cast<char*>(texts_.allocate(text.size()));
    std::memcpy(copy, text.data(), text.size());
  }
  Slot& slot = const_cast<Slot&>(slotOf(token));
  SYNTHOR_ASSERT(!inUse(slot));
  slot = {&token, copy, static_cast<std::uint32_t>(text.size()), State::kept};
  ++used_;
  ++kept_;
  token.rendered = true;
  return {copy, text.size()};
}

void Renderings::forget(const Token& token) {
  Slot& slot = const_cast<Slot&>(slotOf(token));
  SYNTHOR_ASSERT(isKept(slot));
  slot.state = State::gone;
  --kept_;
  token.rendered = false;
}

void Renderings::clear() {
  texts_.reset();
  if (used_ != 0 || slots_.size() > kFirstSlots) slots_.clear(kFirstSlots);
  used_ = 0;
  kept_ = 0;
}

}  // namespace synthor
