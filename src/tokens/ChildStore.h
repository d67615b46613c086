// The memory of one sentence's lists of children.
#pragma once

#include <cstddef>
#include <memory>
#include <vector>

#include "tokens/ChildRange.h"

namespace synthor {

// Lists of child pointers, carved from large chunks without a header each: a constituent over
// two words costs two pointers. A list that a rejected constituent made alone is given back and
// reused by the next list of its length; every other list lives until the store goes, with the
// sentence's arena, after every token that could refer to it.
//
// In checked builds (SYNTHOR_CHECKED_ARENA) every list is a heap block of its own, so that the
// address sanitizer sees each use after release, but the store counts what the chunked store
// would reserve for the same requests, so that a budget runs out at the same word in every build.
class ChildStore {
 public:
  ChildStore() = default;
  ~ChildStore();
  ChildStore(const ChildStore&) = delete;
  ChildStore& operator=(const ChildStore&) = delete;

  // A list of `count` pointers, null each.
  Token** allocate(std::size_t count);
  // Gives back a list that nothing refers to any more.
  void release(ChildRange children);
  // Bytes taken from the heap and not yet given back. The chunk that clear() kept counts once it
  // is used again, as a new store's first chunk would.
  std::size_t bytesReserved() const { return reserved_; }
  // Forgets every list, for another sentence, keeping the first chunk.
  void clear();

 private:
  static constexpr std::size_t kFirstChunkSize = 64 * 1024;
  struct Free {
    void operator()(char* chunk) const;
  };
  using Chunk = std::unique_ptr<char, Free>;

  Token** reuse(std::size_t count);
  char* carve(std::size_t bytes);
  void keepForReuse(Token** list, std::size_t count);
  char* newChunk();
  void freeCheckedLists();

  // By length: the first list given back, whose first pointer leads to the next one.
  std::vector<Token**> freeLists_;
  // Checked builds: how many lists of each length the chunked store would hold for reuse.
  std::vector<std::size_t> freeCounts_;
  std::vector<Chunk> chunks_;
  Chunk spare_;                // the first chunk, kept by clear()
  bool firstIsSpare_ = false;  // chunks_ begins with the first chunk of the doubling
  std::size_t nextChunkSize_ = kFirstChunkSize;  // doubling up to a megabyte
  char* cursor_ = nullptr;
  std::size_t left_ = 0;
  std::size_t reserved_ = 0;
#ifdef SYNTHOR_CHECKED_ARENA
  // The lists not given back, freed with the store.
  struct CheckedList;
  CheckedList* checkedLive_ = nullptr;
#endif
};

}  // namespace synthor
