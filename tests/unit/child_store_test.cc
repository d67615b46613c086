// The lists of children a sentence's arena keeps: their contents, their reuse and their charge.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "tokens/ChildStore.h"

namespace synthor {
namespace {

Token* fake(std::uintptr_t n) { return reinterpret_cast<Token*>(n * 8); }

TEST(ChildStore, ListsOfEveryLengthKeepTheirPointersAcrossChunks) {
  ChildStore store;
  std::vector<ChildRange> lists;
  std::uintptr_t next = 1;
  // Past the first chunks, with lists that end near a chunk's end and one of its own block.
  for (std::size_t count : {1u, 2u, 3u, 7u, 5000u, 1u}) {
    for (int repeat = 0; repeat < 3000; ++repeat) {
      Token** list = store.allocate(count);
      for (std::size_t i = 0; i < count; ++i) list[i] = fake(next++);
      lists.emplace_back(list, count);
      if (count == 5000) break;
    }
  }
  next = 1;
  for (const ChildRange& list : lists) {
    for (Token* child : list) ASSERT_EQ(child, fake(next++));
  }
}

TEST(ChildStore, AListGivenBackServesTheNextOfItsLength) {
  ChildStore store;
  ChildRange pair(store.allocate(2), 2);
  store.allocate(3);
  const std::size_t held = store.bytesReserved();
  store.release(pair);
  Token** again = store.allocate(2);
  EXPECT_EQ(again[0], nullptr) << "a reused list starts empty";
  EXPECT_EQ(store.bytesReserved(), held);
  store.release(ChildRange(again, 2));
  for (int i = 0; i < 10000; ++i) store.allocate(1);  // no list of one was given back
  EXPECT_GT(store.bytesReserved(), held);
}

TEST(ChildStore, ChargesALongListItsOwnBlock) {
  ChildStore store;
  store.allocate(1);
  const std::size_t held = store.bytesReserved();
  store.allocate(100000);
  EXPECT_EQ(store.bytesReserved(), held + 100000 * sizeof(Token*));
  EXPECT_EQ(store.allocate(0), nullptr);
  EXPECT_EQ(store.bytesReserved(), held + 100000 * sizeof(Token*));
}

}  // namespace
}  // namespace synthor
