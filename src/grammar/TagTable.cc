/*
 * Numbers tags from 1 upward, storing each string at its number minus 1.
 */
#include "grammar/TagTable.h"

namespace synthor {

namespace {

constexpr std::size_t kFirstSlots = 16;  // a power of two

}  // namespace

std::uint32_t TagTable::intern(std::string_view tag) {
  if (const std::uint32_t id = idOf(tag)) return id;
  if (slots_.fullFor(tags_.size())) slots_.grow(kFirstSlots, inUse, homeOf);
  tags_.emplace_back(tag);
  const auto id = static_cast<std::uint32_t>(tags_.size());
  const std::uint64_t hash = fnv1a(tag);
  // The match test refuses every slot, so the probe ends at a free one; intern already knows the
  // tag is absent.
  slots_.find(hash, inUse, [](const Slot&) { return false; }) =
      Slot{static_cast<std::uint32_t>(hash), id};
  return id;
}

void TagTable::restart() {
  tags_.clear();
  slots_ = ProbedSlots<Slot>();
  fieldTags_.clear();
  ++version_;
}

}  // namespace synthor
