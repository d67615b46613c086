// The memory of one sentence's lists of children.
#pragma once

#include <cstddef>

#include "base/Arena.h"
#include "tokens/ChildRange.h"

namespace synthor {

// Lists of child pointers, carved from large chunks without a header each: a constituent over
// two words costs two pointers. A list that a rejected constituent made alone is given back and
// reused by the next list of its length; every other list lives until the store goes, with the
// sentence's arena, after every token that could refer to it.
class ChildStore {
 public:
  ChildStore();
  ChildStore(const ChildStore&) = delete;
  ChildStore& operator=(const ChildStore&) = delete;

  // A list of `count` pointers, null each.
  Token** allocate(std::size_t count);
  // Gives back a list that nothing refers to any more.
  void release(ChildRange children);
  // Bytes taken from the heap and not yet given back. The chunk that clear() kept counts once it
  // is used again, as a new store's first chunk would.
  std::size_t bytesReserved() const { return memory_.bytesHeld(); }
  // Forgets every list, for another sentence, keeping the first chunk.
  void clear();

 private:
  Arena memory_;
  Recycler freed_;
};

}  // namespace synthor
