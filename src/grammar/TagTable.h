// The tags a grammar names, each with a number, so that tag tests compare numbers.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace synthor {

// Built once when the grammar is compiled and read-only after, so parses on several threads
// share it. A token's tags are looked up once and kept with the token (see Token::tagIds): a
// tag that the grammar never names gets kUnnamed, which no symbol holds.
//
// It also holds the numbers every compiled field tests, each field's a sorted run of one list
// (see FieldTest), so that compiling makes no heap block per field.
class TagTable {
 public:
  static constexpr std::uint32_t kUnnamed = 0;

  // The tag's number, given it on its first call. The table keeps a view of `tag`: its text
  // must last as long as the table (a grammar's tags do, in its tag sets).
  std::uint32_t intern(std::string_view tag) {
    return ids_.try_emplace(tag, static_cast<std::uint32_t>(ids_.size() + 1)).first->second;
  }
  std::uint32_t idOf(std::string_view tag) const {
    auto found = ids_.find(tag);
    return found == ids_.end() ? kUnnamed : found->second;
  }
  std::size_t size() const { return ids_.size(); }

  // Numbers each of `tags` and appends the numbers as a sorted run; returns where it begins.
  template <class Tags>
  std::uint32_t addFieldTags(const Tags& tags) {
    const std::size_t begin = fieldTags_.size();
    for (const auto& tag : tags) fieldTags_.push_back(intern(tag));
    std::sort(fieldTags_.begin() + static_cast<std::ptrdiff_t>(begin), fieldTags_.end());
    return static_cast<std::uint32_t>(begin);
  }
  const std::uint32_t* fieldTags() const { return fieldTags_.data(); }

  // Forgets every tag and run for a new compilation; tokens numbered by the old one see the
  // new version and look their tags up again.
  void restart() {
    ids_.clear();
    fieldTags_.clear();
    ++version_;
  }
  std::uint32_t version() const { return version_; }

 private:
  std::unordered_map<std::string_view, std::uint32_t> ids_;
  std::vector<std::uint32_t> fieldTags_;
  std::uint32_t version_ = 1;
};

}  // namespace synthor
