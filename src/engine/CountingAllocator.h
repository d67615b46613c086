// A standard allocator that keeps a count of the bytes it holds.
#pragma once

#include <cstddef>
#include <memory>

namespace synthor {

// For the branch buffers of match trees: the budget charges what they hold, not an estimate.
template <class T>
class CountingAllocator {
 public:
  using value_type = T;

  explicit CountingAllocator(std::size_t& held) : held_(&held) {}
  template <class U>
  CountingAllocator(const CountingAllocator<U>& other) : held_(&other.held()) {}

  T* allocate(std::size_t n) {
    T* memory = std::allocator<T>().allocate(n);
    *held_ += n * sizeof(T);
    return memory;
  }
  void deallocate(T* p, std::size_t n) {
    std::allocator<T>().deallocate(p, n);
    *held_ -= n * sizeof(T);
  }

  std::size_t& held() const { return *held_; }
  template <class U>
  bool operator==(const CountingAllocator<U>& other) const {
    return held_ == &other.held();
  }
  template <class U>
  bool operator!=(const CountingAllocator<U>& other) const {
    return !(*this == other);
  }

 private:
  std::size_t* held_;
};

}  // namespace synthor
