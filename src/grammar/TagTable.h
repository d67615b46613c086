// The tags a grammar names, each with a number, so that tag tests compare numbers.
#pragma once

#include <cstdint>
#include <string>
#include <unordered_map>

namespace synthor {

// Built once when the grammar is compiled and read-only after, so parses on several threads
// share it. A sentence's tags are looked up once per distinct string and kept with it in the
// sentence's string pool: a tag that the grammar never names gets kUnnamed, which no symbol
// holds.
class TagTable {
 public:
  static constexpr std::uint32_t kUnnamed = 0;

  // The tag's number, given it on its first call.
  std::uint32_t intern(const std::string& tag) {
    return ids_.try_emplace(tag, static_cast<std::uint32_t>(ids_.size() + 1)).first->second;
  }
  std::uint32_t idOf(const std::string& tag) const {
    auto found = ids_.find(tag);
    return found == ids_.end() ? kUnnamed : found->second;
  }
  std::size_t size() const { return ids_.size(); }

  // Forgets every tag for a new compilation; tokens numbered by the old one see the new
  // version and look their tags up again.
  void restart() {
    ids_.clear();
    ++version_;
  }
  std::uint32_t version() const { return version_; }

 private:
  std::unordered_map<std::string, std::uint32_t> ids_;
  std::uint32_t version_ = 1;
};

}  // namespace synthor
