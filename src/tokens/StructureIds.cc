#include "tokens/StructureIds.h"

#include <utility>
#include <vector>

#include "tokens/Token.h"

namespace synthor {

// Children before their parents, with a stack rather than calls: a constituent may be as deep
// as its sentence is long.
std::uint32_t StructureIds::of(const Token& token) {
  if (token.structureId != 0) return token.structureId;
  std::vector<std::pair<const Token*, bool>>& pending = pending_;
  pending.assign(1, {&token, false});
  while (!pending.empty()) {
    auto& [next, childrenPushed] = pending.back();
    const Token* current = next;
    if (current->structureId != 0) {
      pending.pop_back();
      continue;
    }
    const auto* group = dynamic_cast<const TokenGroup*>(current);
    if (group && !childrenPushed) {
      childrenPushed = true;
      for (const Token* child : group->children()) {
        if (child->structureId == 0) pending.emplace_back(child, false);
      }
      continue;
    }
    pending.pop_back();
    current->structureId = current->structureNumber(*this);
  }
  return token.structureId;
}

// A word's text says all of it.
std::uint32_t StructureIds::ofWord(const TagStrings& strings) {
  tuple_.assign(1, heads_.ofWord(strings));
  return tuples_.intern(tuple_);
}

std::uint32_t StructureIds::ofGroup(const TagStrings& strings,
                                    const std::vector<std::uint32_t>& children) {
  tuple_.assign(1, heads_.ofGroup(strings));
  tuple_.insert(tuple_.end(), children.begin(), children.end());
  return tuples_.intern(tuple_);
}

std::uint32_t StructureIds::ofGroup(const TagStrings& strings, ChildRange children) {
  return ofTuple(heads_.ofGroup(strings), children);
}

std::uint32_t StructureIds::ofReadings(ChildRange readings) { return ofTuple(kReadings, readings); }

std::uint32_t StructureIds::ofTuple(std::uint32_t head, ChildRange children) {
  tuple_.assign(1, head);
  for (const Token* child : children) tuple_.push_back(child->structureId);
  return tuples_.intern(tuple_);
}

}  // namespace synthor
