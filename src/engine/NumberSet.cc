/*
 * A slot is stamped with the round in which its number went in and counts as free in another
 * round, so clear() empties the set by moving the round on.
 */
#include "engine/NumberSet.h"

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 64;  // a power of two

}  // namespace

bool NumberSet::insert(std::uint32_t number) {
  const std::uint32_t round = round_;
  const auto inUse = [round](const Slot& slot) { return slot.round == round; };
  used_ = true;
  // Growing comes before the search: it rearranges the slots, and a reference found earlier would
  // not survive it.
  if (slots_.fullFor(count_)) {
    slots_.grow(kFirstSlots, inUse, [](const Slot& slot) { return home(slot.number); });
  }
  Slot& slot = slots_.find(home(number), inUse,
                           [number](const Slot& held) { return held.number == number; });
  if (slot.round == round) return false;
  slot = {number, round};
  ++count_;
  return true;
}

bool NumberSet::contains(std::uint32_t number) const {
  // Before the first insertion there may be no slots to probe.
  if (count_ == 0) return false;
  const std::uint32_t round = round_;
  const Slot& slot = slots_.find(
      home(number), [round](const Slot& held) { return held.round == round; },
      [number](const Slot& held) { return held.number == number; });
  return slot.round == round;
}

void NumberSet::clear() {
  count_ = 0;
  slots_.nextRound(&Slot::round, round_);
}

void NumberSet::release() {
  clear();
  slots_.clear(kFirstSlots);
  used_ = false;
}

// Structure numbers come in runs: a multiplication spreads neighbours over the table.
std::size_t NumberSet::home(std::uint32_t number) {
  // The product wraps at 64 bits and its upper half is kept: 1 gives 0x9E3779B9, 2 gives
  // 0x3C6EF372.
  return static_cast<std::size_t>((number * 0x9E3779B97F4A7C15ull) >> 32);
}

}  // namespace synthor
