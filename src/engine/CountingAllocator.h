// A standard allocator that keeps a count of the bytes it holds.
#pragma once

#include <cstddef>
#include <memory>

#include "base/Budget.h"

namespace synthor {

// For the branch buffers of match trees: the budget charges what they hold, not an estimate.
// With a budget, a buffer asks it before it grows (its old room is held until the new is
// filled), so a refused growth throws BudgetExceeded before anything is taken.
template <class T>
class CountingAllocator {
 public:
  using value_type = T;

  explicit CountingAllocator(std::size_t& held, Budget* budget = nullptr)
      : held_(&held), budget_(budget) {}
  template <class U>
  CountingAllocator(const CountingAllocator<U>& other)
      : held_(&other.held()), budget_(other.budget()) {}

  T* allocate(std::size_t n) {
    if (budget_) budget_->checkGrowth(n * sizeof(T));
    T* memory = std::allocator<T>().allocate(n);
    *held_ += n * sizeof(T);
    return memory;
  }
  void deallocate(T* p, std::size_t n) {
    std::allocator<T>().deallocate(p, n);
    *held_ -= n * sizeof(T);
  }

  std::size_t& held() const { return *held_; }
  Budget* budget() const { return budget_; }
  template <class U>
  bool operator==(const CountingAllocator<U>& other) const {
    return held_ == &other.held() && budget_ == other.budget();
  }
  template <class U>
  bool operator!=(const CountingAllocator<U>& other) const {
    return !(*this == other);
  }

 private:
  std::size_t* held_;
  Budget* budget_;
};

}  // namespace synthor
