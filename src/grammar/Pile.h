// Objects of one type, made one after another and destroyed together: the grammar's way of owning
// its many small parts without a heap block for each.
#pragma once

#include <cstddef>
#include <memory>
#include <new>
#include <utility>
#include <vector>

namespace synthor {

// Objects live in blocks that double in size (16 objects, 32, ...), so their addresses never
// change; they are destroyed with the pile, in the order they were made.
template <class T>
class Pile {
 public:
  Pile() = default;
  Pile(const Pile&) = delete;
  Pile& operator=(const Pile&) = delete;
  ~Pile() {
    forEach([](T& object) { object.~T(); });
    for (Block& block : blocks_) std::allocator<Slot>().deallocate(block.slots, block.capacity);
  }

  // Calls `visit` on every object, in the order they were made.
  template <class Visit>
  void forEach(Visit visit) {
    for (Block& block : blocks_) {
      for (std::size_t i = 0; i < block.used; ++i) visit(*block.at(i));
    }
  }

  template <class... Args>
  T* make(Args&&... args) {
    if (blocks_.empty() || blocks_.back().used == blocks_.back().capacity) addBlock();
    Block& block = blocks_.back();
    T* made = new (block.slots[block.used].bytes) T(std::forward<Args>(args)...);
    ++block.used;
    return made;
  }

 private:
  struct Slot {
    alignas(T) unsigned char bytes[sizeof(T)];
  };
  struct Block {
    Slot* slots;  // uninitialised until made
    std::size_t capacity;
    std::size_t used;
    T* at(std::size_t i) { return std::launder(reinterpret_cast<T*>(slots[i].bytes)); }
  };

  void addBlock() {
    const std::size_t capacity = blocks_.empty() ? 16 : 2 * blocks_.back().capacity;
    blocks_.reserve(blocks_.size() + 1);  // so that the push below cannot lose the block
    blocks_.push_back({std::allocator<Slot>().allocate(capacity), capacity, 0});
  }

  std::vector<Block> blocks_;
};

}  // namespace synthor
