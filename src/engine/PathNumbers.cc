#include "engine/PathNumbers.h"

#include <functional>

#include "engine/RENode.h"

namespace synthor {

namespace {

constexpr std::size_t kInitialSlots = 64;

}  // namespace

void PathNumbers::forget() {
  count_ = 0;
  slots_.nextRound(&Slot::round, round_);
}

void PathNumbers::release() {
  forget();
  slots_.clear(kInitialSlots);
  used_ = false;
}

std::uint32_t PathNumbers::of(RENode* node) {
  unnumbered_.clear();
  for (RENode* up = node; !up->isRoot() && up->pathId == 0; up = up->getParent()) {
    unnumbered_.push_back(up);
  }
  for (auto it = unnumbered_.rbegin(); it != unnumbered_.rend(); ++it) {
    RENode* step = *it;
    step->pathId = number(
        {step->getParent()->pathId, step->getMatchingSymbol(), step->getState(), step->getToken()});
  }
  return node->pathId;
}

std::uint32_t PathNumbers::number(const Key& key) {
  const std::uint32_t round = round_;
  const auto inUse = [round](const Slot& slot) { return slot.round == round; };
  used_ = true;
  if (slots_.fullFor(count_)) {
    slots_.grow(kInitialSlots, inUse, [](const Slot& slot) { return home(slot.key); });
  }
  Slot& slot = slots_.find(home(key), inUse, [&key](const Slot& held) { return held.key == key; });
  if (slot.round != round) slot = {key, ++count_, round};
  return slot.id;
}

std::size_t PathNumbers::home(const Key& key) {
  std::size_t hash = key.parent;
  for (const void* part : {key.symbol, key.state, key.token}) {
    hash = hash * 1000003u ^ std::hash<const void*>()(part);
  }
  return hash;
}

}  // namespace synthor
