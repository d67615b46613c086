// The arena under every store of a parse: chunks, blocks alone, reset, recycling, poisoning.
#include "base/Arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

#include "base/AddressSanitizer.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {
namespace {

// Checks where blocks land and what is charged for them, with a shape small enough that the counts
// can be worked out by hand. Chunks begin at 1024 bytes and double up to 4096, a block above 512
// bytes stands alone, and sizes are rounded up to a multiple of 8. The recycler sits on top of an
// arena and keeps the blocks given back, so a block it hands out again adds nothing to the arena's
// count. Its blocks lie in the arena's memory, so the two are reset together.
constexpr Arena::Shape kShape{1024, 4096, 512, 8};

TEST(Arena, ChunksDoubleUpToTheCapAndBytesHeldIsExact) {
  Arena arena(kShape);
  EXPECT_EQ(arena.bytesHeld(), 0u) << "no chunk before the first block";
  std::vector<std::size_t> held;
  for (int i = 0; i < 18; ++i) {
    arena.allocate(500);  // rounded up to 504: two to the first chunk, four to the next, ...
    // Notes the count when it changes, which gives one entry for each chunk opened: 2 blocks of
    // 504 bytes fit in 1024, 4 in 2048 and 8 in 4096, and the last 4 of the 18 open a second chunk
    // of 4096.
    if (held.empty() || held.back() != arena.bytesHeld()) held.push_back(arena.bytesHeld());
  }
  const std::vector<std::size_t> expected{1024, 1024 + 2048, 1024 + 2048 + 4096,
                                          1024 + 2048 + 2 * 4096};
  EXPECT_EQ(held, expected);
  char* a = static_cast<char*>(arena.allocate(1));
  char* b = static_cast<char*>(arena.allocate(3));
  EXPECT_EQ(b - a, 8) << "blocks are rounded up to the alignment";
  EXPECT_EQ(reinterpret_cast<std::uintptr_t>(b) % 8, 0u);
}

TEST(Arena, LargeBlocksStandAloneAndLeaveTheChunkAsItWas) {
  Arena arena(kShape);
  char* first = static_cast<char*>(arena.allocate(16));
  const std::size_t held = arena.bytesHeld();
  // One byte past the 512 limit; 513 rounds up to the 520 charged below, while 100000 is a
  // multiple of 8 already.
  void* large = arena.allocate(513);
  std::memset(large, 1, 513);
  EXPECT_EQ(arena.bytesHeld(), held + 520) << "the block alone, rounded, and nothing more";
  EXPECT_EQ(static_cast<char*>(arena.allocate(16)), first + 16) << "the chunk goes on";
  arena.allocate(100000);
  EXPECT_EQ(arena.bytesHeld(), held + 520 + 100000);
}

TEST(Arena, ResetKeepsTheFirstChunkAndCountsItOnlyOnceUsedAgain) {
  Arena arena(kShape);
  void* first = arena.allocate(8);
  for (int i = 0; i < 20; ++i) arena.allocate(400);
  arena.allocate(2000);
  ASSERT_GT(arena.bytesHeld(), 4096u);
  arena.reset();
  EXPECT_EQ(arena.bytesHeld(), 0u);
  EXPECT_EQ(arena.bytesSpare(), 1024u);
  EXPECT_EQ(arena.allocate(8), first) << "the next use begins in the kept chunk";
  EXPECT_EQ(arena.bytesHeld(), 1024u) << "charged as a new arena's first chunk";
  EXPECT_EQ(arena.bytesSpare(), 0u);
  // With the 8 bytes above, these two bring the kept chunk to 8 + 504 + 504 = 1016 of 1024 bytes,
  // so the third finds 8 left and opens a chunk of 2048.
  arena.allocate(500);
  arena.allocate(500);
  EXPECT_EQ(arena.bytesHeld(), 1024u) << "the kept chunk is used whole";
  arena.allocate(500);
  EXPECT_EQ(arena.bytesHeld(), 1024u + 2048u) << "and the doubling starts again";
}

TEST(Recycler, GivesBackBlocksOfTheSameSizeOnly) {
  Arena arena(kShape);
  Recycler recycler;
  void* small = recycler.allocate(arena, 24);
  void* other = recycler.allocate(arena, 24);
  void* large = recycler.allocate(arena, 8192);  // past the indexed sizes, alone in the arena
  recycler.deallocate(small, 24);
  recycler.deallocate(other, 24);
  recycler.deallocate(large, 8192);
  const std::size_t held = arena.bytesHeld();
  EXPECT_NE(recycler.allocate(arena, 32), other) << "another size gets a new block";
  EXPECT_EQ(recycler.allocate(arena, 24), other) << "last given back, first handed out";
  EXPECT_EQ(recycler.allocate(arena, 24), small);
  EXPECT_EQ(recycler.allocate(arena, 8192), large);
  EXPECT_EQ(arena.bytesHeld(), held + 0u) << "the 32 bytes fit in the chunk";
  EXPECT_NE(recycler.allocate(arena, 24), small) << "each block is handed out once";
  recycler.reset();
  arena.reset();
  // Had the recycler kept the large block, it would return it here and the count would stay 0. The
  // spare first chunk is not counted, since a block this large does not use it.
  recycler.allocate(arena, 8192);
  EXPECT_EQ(arena.bytesHeld(), 8192u) << "a reset forgets the blocks given back";
}

#ifdef SYNTHOR_ASAN
// The address sanitizer sees through the arena: memory not handed out, given back to a recycler
// or left by a reset is poisoned, so a use of it is reported where it happens.
TEST(ArenaDeathTest, TheAddressSanitizerReportsUsesOfMemoryNotHandedOut) {
  EXPECT_DEATH(
      {
        Arena arena(kShape);
        char* block = static_cast<char*>(arena.allocate(16));
        block[16] = 1;  // past the block, within the chunk
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        Arena arena(kShape);
        Recycler recycler;
        auto* block = static_cast<std::uint64_t*>(recycler.allocate(arena, 16));
        recycler.deallocate(block, 16);
        block[1] = 1;
      },
      "use-after-poison");
  // The reset keeps the first chunk, so this address is still allocated and poisoning is what
  // turns the write into an error. The volatile pointer stops the compiler from dropping the
  // write.
  EXPECT_DEATH(
      {
        Arena arena(kShape);
        auto* block = static_cast<volatile char*>(arena.allocate(16));
        arena.reset();
        block[0] = 1;
      },
      "use-after-poison");
  EXPECT_DEATH(
      {
        TokenArena tokens;
        Token* word = tokens.word("F", "N", "", "", "word", "word");
        tokens.destroy(word);
        volatile bool punctuation = word->isPunctuation();
        (void)punctuation;
      },
      "use-after-poison");
}
#endif

}  // namespace
}  // namespace synthor
