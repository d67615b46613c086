// A standard allocator over a parse's arena that keeps a count of the bytes it has handed out.
#pragma once

#include <cstddef>

#include "base/Arena.h"
#include "base/Budget.h"

namespace synthor {

// Where the buffers of one kind of a parse come from: an arena, whose bytes the budget is
// charged for as held, and a recycler that hands a given-back buffer to the next of its size, so
// that buffers grown and given back again and again, sentence after sentence, take no heap block.
struct BufferMemory {
  explicit BufferMemory(const Arena::Shape& shape) : arena(shape) {}
  // Forgets every buffer, for the next sentence, keeping the arena's first chunk.
  void reset() {
    recycler.reset();
    arena.reset();
  }

  Arena arena;
  Recycler recycler;
};

// For the branch buffers of match trees. `held` counts the bytes of the buffers in use; the
// budget is charged for what their memory's arena holds. With a budget, a buffer asks it before
// it grows (its old room is held until the new is filled), so a refused growth throws
// BudgetExceeded before anything is taken.
template <class T>
class CountingAllocator {
 public:
  using value_type = T;

  CountingAllocator(BufferMemory& memory, std::size_t& held, Budget* budget = nullptr)
      : memory_(&memory), held_(&held), budget_(budget) {}
  template <class U>
  CountingAllocator(const CountingAllocator<U>& other)
      : memory_(&other.memory()), held_(&other.held()), budget_(other.budget()) {}

  T* allocate(std::size_t n) {
    if (budget_) budget_->checkGrowth(n * sizeof(T));
    T* buffer = static_cast<T*>(memory_->recycler.allocate(memory_->arena, bytesOf(n)));
    *held_ += n * sizeof(T);
    return buffer;
  }
  void deallocate(T* p, std::size_t n) {
    memory_->recycler.deallocate(p, bytesOf(n));
    *held_ -= n * sizeof(T);
  }

  BufferMemory& memory() const { return *memory_; }
  std::size_t& held() const { return *held_; }
  Budget* budget() const { return budget_; }
  template <class U>
  bool operator==(const CountingAllocator<U>& other) const {
    return memory_ == &other.memory() && held_ == &other.held() && budget_ == other.budget();
  }
  template <class U>
  bool operator!=(const CountingAllocator<U>& other) const {
    return !(*this == other);
  }

 private:
  // The recycler keeps blocks of whole pointers, at least one.
  static std::size_t bytesOf(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    const std::size_t rounded = (bytes + sizeof(void*) - 1) / sizeof(void*) * sizeof(void*);
    return rounded == 0 ? sizeof(void*) : rounded;
  }

  BufferMemory* memory_;
  std::size_t* held_;
  Budget* budget_;
};

}  // namespace synthor
