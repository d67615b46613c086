/*
 * Numbers match paths so that equal ones can be recognised by a single integer. A path is
 * identified by its parent's number and its own last step, so one table lookup replaces a
 * comparison of whole paths. of() stores the numbers in the nodes themselves, so a node numbered
 * before forget() must not be passed in again afterwards.
 */
#include "engine/PathNumbers.h"

#include <algorithm>
#include <functional>

#include "engine/RENode.h"

namespace synthor {

namespace {

constexpr std::size_t kInitialSlots = 64;

}  // namespace

void PathNumbers::forget() {
  count_ = 0;
  steps_.clear();
  slots_.nextRound(&Slot::round, round_);
}

void PathNumbers::release() {
  forget();
  slots_.clear(kInitialSlots);
  // Swapping with an empty vector gives up the capacity that clear() would keep.
  std::vector<Step>().swap(steps_);
  used_ = false;
}

std::uint32_t PathNumbers::of(RENode* node) {
  unnumbered_.clear();
  for (RENode* up = node; !up->isRoot() && up->pathId == 0; up = up->getParent()) {
    unnumbered_.push_back(up);
  }
  // Parents come first, because each step is looked up under its parent's number. In a fresh
  // table, two new nodes in a line below the root get 1 and 2.
  for (auto it = unnumbered_.rbegin(); it != unnumbered_.rend(); ++it) {
    RENode* step = *it;
    step->pathId = number(step->getParent()->pathId,
                          {step->getMatchingSymbol(), step->getState(), step->getToken()});
  }
  return node->pathId;
}

std::uint32_t PathNumbers::number(std::uint32_t parent, const Step& step) {
  const std::uint32_t round = round_;
  const auto inUse = [round](const Slot& slot) { return slot.round == round; };
  used_ = true;
  // Growth comes before the search, as `slot` below refers into the table.
  if (slots_.fullFor(count_)) {
    slots_.grow(kInitialSlots, inUse, [](const Slot& slot) { return slot.hash; });
  }
  const std::uint32_t hash = hashOf(parent, step);
  Slot& slot = slots_.find(hash, inUse, [&](const Slot& held) {
    return held.hash == hash && held.parent == parent && steps_[held.id - 1] == step;
  });
  if (slot.round == round) return slot.id;
  // The step goes in before the slot is filled: if keep() throws, no slot names a missing step.
  keep(step);
  slot = {hash, parent, ++count_, round};
  return slot.id;
}

// The steps' room doubles like the slots', and asks the budget first in the same way.
void PathNumbers::keep(const Step& step) {
  if (budget_ && steps_.size() == steps_.capacity()) {
    // An empty vector asks for 64 steps, a full one of 64 for 128.
    budget_->checkGrowth(std::max<std::size_t>(kInitialSlots, 2 * steps_.size()) * sizeof(Step));
  }
  steps_.push_back(step);
}

std::uint32_t PathNumbers::hashOf(std::uint32_t parent, const Step& step) {
  std::size_t hash = parent;
  for (const void* part : {step.symbol, step.state, step.token}) {
    hash = hash * 1000003u ^ std::hash<const void*>()(part);
  }
  return static_cast<std::uint32_t>(hash);
}

}  // namespace synthor
