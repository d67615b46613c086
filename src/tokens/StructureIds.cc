#include "tokens/StructureIds.h"

#include <utility>
#include <vector>

#include "tokens/Token.h"

namespace synthor {

// Children before their parents, with a stack rather than calls: a constituent may be as deep
// as its sentence is long.
std::uint32_t StructureIds::of(const Token& token) {
  if (token.structureId != 0) return token.structureId;
  std::vector<std::pair<const Token*, bool>> pending{{&token, false}};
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
    current->structureId = intern(*current);
  }
  return token.structureId;
}

std::uint32_t StructureIds::intern(const Token& token) {
  key_.clear();
  token.structureKey(key_);
  return ofKey(key_);
}

std::uint32_t StructureIds::ofKey(const std::string& key) { return ids_.intern(key); }

}  // namespace synthor
