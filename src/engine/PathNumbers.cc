#include "engine/PathNumbers.h"

#include <functional>

#include "engine/RENode.h"

namespace synthor {

namespace {

constexpr std::size_t kInitialSlots = 64;

}  // namespace

void PathNumbers::forget() {
  count_ = 0;
  if (++round_ != 0) return;
  // After 2^32 attempts the rounds begin again: no slot may look current by chance.
  for (Slot& slot : slots_) slot.round = 0;
  round_ = 1;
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
  if ((count_ + 1) * 2 > slots_.size()) grow();
  Slot& slot = find(key);
  if (slot.round != round_) slot = {key, ++count_, round_};
  return slot.id;
}

PathNumbers::Slot& PathNumbers::find(const Key& key) {
  std::size_t hash = key.parent;
  for (const void* part : {key.symbol, key.state, key.token}) {
    hash = hash * 1000003u ^ std::hash<const void*>()(part);
  }
  const std::size_t mask = slots_.size() - 1;
  for (std::size_t i = hash & mask;; i = (i + 1) & mask) {
    Slot& slot = slots_[i];
    if (slot.round != round_ || slot.key == key) return slot;
  }
}

void PathNumbers::grow() {
  std::vector<Slot> old(slots_.empty() ? kInitialSlots : slots_.size() * 2, Slot{{}, 0, 0});
  old.swap(slots_);
  for (const Slot& slot : old) {
    if (slot.round == round_) find(slot.key) = slot;
  }
}

}  // namespace synthor
