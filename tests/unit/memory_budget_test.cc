// The run's memory pool shared by threads, the control-group limits behind the default budget,
// and the sink that holds a corpus sentence's output within its share.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "CgroupTree.h"
#include "api/MemoryLimit.h"
#include "api/SentenceParse.h"
#include "base/Budget.h"
#include "base/MemoryPool.h"
#include "base/ProbedSlots.h"
#include "cli/SentenceSink.h"

namespace synthor {
namespace {

TEST(MemoryPool, SharesTakeWithinTheLimitAndGiveBackWhenTheyGo) {
  MemoryPool pool(1000);
  {
    PoolShare a(&pool), b(&pool);
    EXPECT_TRUE(a.cover(600));
    EXPECT_FALSE(b.cover(500));  // 600 + 500 is past the limit: nothing is taken
    EXPECT_EQ(pool.used(), 600u);
    EXPECT_TRUE(b.cover(400));
    EXPECT_EQ(pool.used(), 1000u);
    PoolShare moved = std::move(a);
    EXPECT_EQ(a.held(), 0u);
    EXPECT_EQ(pool.used(), 1000u);
  }
  EXPECT_EQ(pool.used(), 0u);
  EXPECT_EQ(pool.peak(), 1000u);
}

TEST(MemoryPool, AStepIsTakenWholeWhileItFitsAndTheLastBytesWithout) {
  MemoryPool pool(1000);
  PoolShare share(&pool, 256);
  EXPECT_TRUE(share.cover(10));
  EXPECT_EQ(share.held(), 256u);
  EXPECT_TRUE(share.cover(900));  // a whole step to 1024 does not fit: 900 exactly
  EXPECT_EQ(share.held(), 900u);
  EXPECT_FALSE(share.cover(1001));
}

// Threads that take and give at once never see the pool past its limit, and leave it empty.
TEST(MemoryPool, ThreadsNeverTakeMoreThanTheLimitTogether) {
  MemoryPool pool(10000);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&pool] {
      for (int i = 0; i < 20000; ++i) {
        PoolShare share(&pool);
        if (share.cover(3000)) {
          EXPECT_LE(pool.used(), pool.limit());
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  EXPECT_EQ(pool.used(), 0u);
  EXPECT_LE(pool.peak(), 9000u);  // three shares of 3000 at most
}

TEST(Budget, APoolThatRunsDryAbandonsTheParseAsCrowdedOut) {
  MemoryPool pool(1 << 20);
  PoolShare other(&pool);
  ASSERT_TRUE(other.cover(900 << 10));
  Budget budget({2 << 20, 0}, &pool);
  budget.check(100 << 10);
  try {
    budget.check(200 << 10);
    FAIL() << "the pool has 124 KiB left";
  } catch (const BudgetExceeded& exceeded) {
    EXPECT_TRUE(exceeded.crowded);
  }
  try {
    budget.check(3 << 20);
    FAIL() << "past the parse's own limit";
  } catch (const BudgetExceeded& exceeded) {
    EXPECT_FALSE(exceeded.crowded);
  }
}

// A table about to double holds its old slots and its new ones at once: the budget is asked for
// the new ones before they are taken, and a refusal leaves the table as it was.
TEST(Budget, ATableAsksBeforeItGrowsAndStaysWholeWhenRefused) {
  struct Slot {
    std::uint64_t key = 0;
  };
  const auto inUse = [](const Slot& slot) { return slot.key != 0; };
  const auto home = [](const Slot& slot) { return std::size_t(slot.key); };
  Budget budget({10000, 0});
  budget.check(4000);
  ProbedSlots<Slot> slots;
  slots.chargeGrowthTo(budget);
  slots.grow(256, inUse, home);  // 2 KiB besides the 4000 bytes the last check saw: granted
  for (std::uint64_t key = 1; key < 128; ++key) {
    slots.find(key, inUse, [](const Slot&) { return false; }).key = key;
  }
  budget.check(4000 + slots.bytesHeld());
  EXPECT_THROW(slots.grow(256, inUse, home), BudgetExceeded) << "6 KiB held, 4 KiB more asked";
  EXPECT_EQ(slots.size(), 256u);
  EXPECT_EQ(slots.find(127, inUse, [](const Slot& slot) { return slot.key == 127; }).key, 127u);
  EXPECT_NO_THROW(budget.checkGrowth(0)) << "a refused growth leaves nothing charged";
}

// The memory limits of a group and of those above it.
class CgroupLimit : public CgroupTree {
 protected:
  std::size_t limit(const std::string& membership) {
    return cgroupMemoryLimit(root_.string(), membership);
  }
};

TEST_F(CgroupLimit, VersionTwoTakesTheSmallestLimitOnTheWayUp) {
  write("memory.max", "max\n");
  write("box/memory.max", "1073741824\n");
  write("box/job/memory.max", "max\n");
  EXPECT_EQ(limit("0::/box/job\n"), 1073741824u);
  write("box/job/memory.max", "536870912\n");
  EXPECT_EQ(limit("0::/box/job\n"), 536870912u);
}

TEST_F(CgroupLimit, VersionOneReadsTheMemoryControllersLimit) {
  write("memory/memory.limit_in_bytes", "9223372036854771712\n");  // no limit
  write("memory/job/memory.limit_in_bytes", "268435456\n");
  EXPECT_EQ(limit("5:cpu,cpuacct:/job\n4:memory:/job\n"), 268435456u);
  EXPECT_EQ(limit("4:memory:/\n"), 0u);
}

// In a container the group's path is often not visible: the root's own limit still counts.
TEST_F(CgroupLimit, AGroupNotVisibleFallsBackToTheRoot) {
  write("memory.max", "2147483648\n");
  EXPECT_EQ(limit("0::/not/here\n"), 2147483648u);
  EXPECT_EQ(limit(""), 0u);
  EXPECT_EQ(limit("garbage without colons\n"), 0u);
}

TEST(DefaultBudget, IsHalfOfWhatTheProcessMayUse) {
  EXPECT_EQ(defaultMemoryBudget(), usableMemory() / 2);
  EXPECT_GT(usableMemory(), 0u);
}

// The sink holds the text within its share up to its most, then hands the rest on, or drops it.
// (Texts longer than a string holds in itself, so that the heap is used.)
TEST(SentenceSink, HoldsUpToItsMostThenPassesOnOrDrops) {
  MemoryPool pool(1 << 20);
  const std::string first(20, 'a'), second(30, 'b');
  std::string text;
  PoolShare share(&pool);
  std::ostringstream direct;
  std::string handedOver;
  cli::SentenceSink passing(text, share, 40, [&](const std::string& held) {
    handedOver = held;
    return &direct;
  });
  std::ostream out(&passing);
  out << first << std::flush;
  EXPECT_EQ(text, first);
  EXPECT_GE(share.held(), first.size());
  EXPECT_LE(share.held(), 40u);
  out << second << 'x' << std::flush;
  EXPECT_TRUE(passing.passedOn());
  EXPECT_EQ(handedOver, first);
  EXPECT_EQ(direct.str(), second + "x");
  EXPECT_EQ(share.held(), 0u);

  std::string dropped;
  PoolShare other(&pool);
  cli::SentenceSink dropping(dropped, other, 40, nullptr);
  std::ostream out2(&dropping);
  out2 << first << second << std::flush;
  EXPECT_TRUE(dropping.dropped());
  EXPECT_TRUE(dropped.empty());
  EXPECT_EQ(pool.used(), 0u);
}

TEST(SentenceSink, APoolWithoutRoomStopsHoldingBeforeTheMost) {
  MemoryPool pool(24);
  std::string text;
  PoolShare share(&pool);
  cli::SentenceSink sink(text, share, 100, nullptr);
  std::ostream out(&sink);
  out << std::string(20, 'a') << std::flush;
  EXPECT_FALSE(sink.dropped());
  out << std::string(20, 'b') << std::flush;
  EXPECT_TRUE(sink.dropped());
  EXPECT_EQ(pool.used(), 0u);
}

// A writer stops at the first write past what the sink may hold, once asked to.
TEST(SentenceSink, StopsTheWriterOnceDroppedWhenAsked) {
  MemoryPool pool(1 << 20);
  std::string text;
  PoolShare share(&pool);
  cli::SentenceSink sink(text, share, 64, nullptr);
  std::ostream out(&sink);
  sink.stopWhenDropped();
  out.exceptions(std::ios::badbit);
  std::size_t written = 0;
  EXPECT_THROW(for (; written < 1000; ++written) out << std::string(20, 'a') << std::flush,
               cli::SentenceSink::Dropped);
  EXPECT_EQ(written, 3u);
  sink.finish();
  EXPECT_TRUE(sink.dropped());
}

}  // namespace
}  // namespace synthor
