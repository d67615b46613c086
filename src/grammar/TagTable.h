// The tags a grammar names, each with a number, so that tag tests compare numbers.
#pragma once

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "base/Hash.h"
#include "base/ProbedSlots.h"

namespace synthor {

// Built once when the grammar is compiled and read-only after, so parses on several threads
// share it. A sentence's tags are looked up once per distinct string and kept with it in the
// sentence's string pool: a tag that the grammar never names gets kUnnamed, which no symbol
// holds.
//
// Every distinct tag of every sentence is looked up, most of them word forms the grammar never
// names, so the look-up is an open-addressing probe on a cheap hash rather than a node-based
// map: a miss usually costs one hash and one slot.
//
// It also holds the numbers every compiled field tests, each field's a sorted run of one list
// (see FieldTest), so that compiling makes no heap block per field.
class TagTable {
 public:
  static constexpr std::uint32_t kUnnamed = 0;

  // The tag's number, given it on its first call.
  std::uint32_t intern(std::string_view tag);
  std::uint32_t idOf(std::string_view tag) const {
    if (slots_.size() == 0) return kUnnamed;
    const std::uint64_t hash = fnv1a(tag);
    return slots_
        .find(hash, inUse,
              [&](const Slot& slot) {
                return slot.hash == static_cast<std::uint32_t>(hash) && tags_[slot.id - 1] == tag;
              })
        .id;
  }
  std::size_t size() const { return tags_.size(); }

  // Numbers each of `tags` and appends the numbers as a sorted run; returns where it begins.
  template <class Tags>
  std::uint32_t addFieldTags(const Tags& tags) {
    const std::size_t begin = fieldTags_.size();
    for (const auto& tag : tags) fieldTags_.push_back(intern(tag));
    std::sort(fieldTags_.begin() + static_cast<std::ptrdiff_t>(begin), fieldTags_.end());
    return static_cast<std::uint32_t>(begin);
  }
  const std::uint32_t* fieldTags() const { return fieldTags_.data(); }

  // Forgets every tag and run for a new compilation; tokens numbered by the old one see the new
  // version and look their tags up again.
  void restart();
  std::uint32_t version() const { return version_; }

 private:
  struct Slot {
    std::uint32_t hash = 0;  // the low half of the tag's hash
    std::uint32_t id = kUnnamed;
  };

  static bool inUse(const Slot& slot) { return slot.id != kUnnamed; }
  static std::size_t homeOf(const Slot& slot) { return slot.hash; }

  std::vector<std::string> tags_;  // by number - 1
  ProbedSlots<Slot> slots_;
  std::vector<std::uint32_t> fieldTags_;
  std::uint32_t version_ = 1;
};

}  // namespace synthor
