#include "tokens/StructureIds.h"

#include <algorithm>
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
      for (const Token* child : *group->children) {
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

std::uint32_t StructureIds::ofKey(const std::string& key) {
  auto found = ids_.find(key);
  if (found != ids_.end()) return found->second;
  const auto id = static_cast<std::uint32_t>(ids_.size() + 1);
  ids_.emplace(keep(key), id);
  return id;
}

std::size_t StructureIds::bytesUsed() const {
  // An entry: the key's view, the number, the link and the cached hash, with the heap's header.
  constexpr std::size_t kBytesPerEntry = sizeof(std::string_view) + 3 * sizeof(void*) + 16;
  return storeBytes_ + ids_.size() * kBytesPerEntry + ids_.bucket_count() * sizeof(void*);
}

std::string_view StructureIds::keep(std::string_view key) {
  constexpr std::size_t kStoreChunk = 64 * 1024;
  if (storeLeft_ < key.size()) {
    const std::size_t size = std::max(kStoreChunk, key.size());
    store_.emplace_back(new char[size]);
    storeBytes_ += size;
    storeCursor_ = store_.back().get();
    storeLeft_ = size;
  }
  char* kept = storeCursor_;
  std::copy(key.begin(), key.end(), kept);
  storeCursor_ += key.size();
  storeLeft_ -= key.size();
  return {kept, key.size()};
}

}  // namespace synthor
