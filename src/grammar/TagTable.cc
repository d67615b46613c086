/*
 * Gives each distinct tag a number from 1 up and finds it again through an open-addressing table
 * that stays at most half full, so that a probe for an unknown tag reaches an empty slot and ends.
 */
#include "grammar/TagTable.h"

namespace synthor {

std::uint32_t TagTable::intern(std::string_view tag) {
  if (const std::uint32_t id = idOf(tag)) return id;
  // Must come before the tag joins tags_, since grow() places every tag in that list.
  if (2 * (tags_.size() + 1) > slots_.size()) grow();
  tags_.emplace_back(tag);
  const auto id = static_cast<std::uint32_t>(tags_.size());
  place(hashOf(tag), id);
  return id;
}

void TagTable::restart() {
  tags_.clear();
  slots_.clear();
  fieldTags_.clear();
  mask_ = 0;
  ++version_;
}

void TagTable::grow() {
  slots_.assign(slots_.empty() ? 16 : 2 * slots_.size(), Slot{});
  mask_ = slots_.size() - 1;
  for (std::uint32_t id = 1; id <= tags_.size(); ++id) place(hashOf(tags_[id - 1]), id);
}

void TagTable::place(std::uint64_t hash, std::uint32_t id) {
  std::size_t at = hash & mask_;
  while (slots_[at].id != kUnnamed) at = (at + 1) & mask_;
  slots_[at] = Slot{static_cast<std::uint32_t>(hash), id};
}

}  // namespace synthor
