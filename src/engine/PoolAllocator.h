// A standard allocator that takes single objects from a NodePool.
#pragma once

#include <cstddef>
#include <memory>

#include "engine/NodePool.h"

namespace synthor {

// For node-based containers (the branch lists of match trees): each node comes from `pool`
// instead of the heap, and a freed node is reused by the next. Anything larger than the pool's
// blocks, or an array, comes from the heap as usual.
template <class T>
class PoolAllocator {
 public:
  using value_type = T;

  explicit PoolAllocator(NodePool& pool) : pool_(&pool) {}
  template <class U>
  PoolAllocator(const PoolAllocator<U>& other) : pool_(other.pool()) {}

  T* allocate(std::size_t n) {
    if (n == 1 && sizeof(T) <= pool_->blockSize()) return static_cast<T*>(pool_->allocate());
    return std::allocator<T>().allocate(n);
  }
  void deallocate(T* p, std::size_t n) {
    if (n == 1 && sizeof(T) <= pool_->blockSize()) return pool_->release(p);
    std::allocator<T>().deallocate(p, n);
  }

  NodePool* pool() const { return pool_; }
  template <class U>
  bool operator==(const PoolAllocator<U>& other) const {
    return pool_ == other.pool();
  }
  template <class U>
  bool operator!=(const PoolAllocator<U>& other) const {
    return pool_ != other.pool();
  }

 private:
  NodePool* pool_;
};

}  // namespace synthor
