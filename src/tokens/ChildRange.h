// The children of a constituent, left to right, as a range of token pointers.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>

#include "base/Assert.h"

namespace synthor {

class Token;

// A view of pointers that a sentence's arena holds (ChildStore): a constituent and the copies
// made from it by rewriting or cloning refer to the same pointers, which live until the arena
// goes. Copying a range copies the view.
class ChildRange {
 public:
  using const_iterator = Token* const*;
  using const_reverse_iterator = std::reverse_iterator<const_iterator>;

  ChildRange() = default;
  ChildRange(Token* const* first, std::size_t count)
      : first_(first), count_(static_cast<std::uint32_t>(count)) {}

  const_iterator begin() const { return first_; }
  const_iterator end() const { return first_ + count_; }
  const_reverse_iterator rbegin() const { return const_reverse_iterator(end()); }
  const_reverse_iterator rend() const { return const_reverse_iterator(begin()); }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  Token* operator[](std::size_t index) const {
    SYNTHOR_ASSERT(index < count_);
    return first_[index];
  }
  Token* front() const {
    SYNTHOR_ASSERT(count_ != 0);
    return first_[0];
  }
  Token* back() const {
    SYNTHOR_ASSERT(count_ != 0);
    return first_[count_ - 1];
  }

 private:
  Token* const* first_ = nullptr;
  std::uint32_t count_ = 0;
};

}  // namespace synthor
