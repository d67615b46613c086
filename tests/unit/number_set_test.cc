// The set of numbers that a parse empties at every pass.
#include <gtest/gtest.h>

#include <cstdint>

#include "engine/NumberSet.h"

namespace synthor::testing {
namespace {

// Numbers in runs and far apart, enough for the table to grow several times while it holds them.
std::uint32_t numberAt(std::uint32_t i) { return i % 2 ? i : 0x80000000u + 64 * i; }

TEST(NumberSet, KeepsEveryNumberAsItGrowsAndForgetsThemAllWhenCleared) {
  NumberSet set;
  EXPECT_FALSE(set.contains(7)) << "a set that never held a number";
  for (int round = 0; round < 3; ++round) {
    for (std::uint32_t i = 1; i <= 1000; ++i) {
      ASSERT_TRUE(set.insert(numberAt(i))) << "round " << round << ", number " << numberAt(i);
    }
    for (std::uint32_t i = 1; i <= 1000; ++i) {
      EXPECT_TRUE(set.contains(numberAt(i)));
      EXPECT_FALSE(set.insert(numberAt(i))) << "already there";
      EXPECT_FALSE(set.contains(numberAt(i) + 2 * 1000 + 1)) << "never inserted";
    }
    set.clear();
    for (std::uint32_t i = 1; i <= 1000; ++i) EXPECT_FALSE(set.contains(numberAt(i)));
  }
}

// A cleared set that holds few numbers again: the numbers of the rounds before, still in its
// slots, must neither be found nor stand in the way of new ones.
TEST(NumberSet, SlotsOfEarlierRoundsCountAsEmpty) {
  NumberSet set;
  for (std::uint32_t i = 1; i <= 40; ++i) set.insert(i);
  set.clear();
  EXPECT_TRUE(set.insert(40));
  EXPECT_FALSE(set.contains(1));
  EXPECT_FALSE(set.insert(40));
  for (std::uint32_t i = 1; i <= 39; ++i) EXPECT_TRUE(set.insert(i));
}

}  // namespace
}  // namespace synthor::testing
