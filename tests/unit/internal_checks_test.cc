// The program's own invariants stop a checked build at the first break, with its place.
#include <gtest/gtest.h>

#include <string>

#include "base/ProbedSlots.h"
#include "engine/MatchTreePool.h"
#include "fixture.h"
#include "tokens/ChildRange.h"
#include "tokens/StringPool.h"

namespace synthor::testing {
namespace {

#ifdef SYNTHOR_CHECKED

// Key 0 marks a free slot, so a default slot counts as unused and stored keys must be nonzero.
struct Slot {
  int key = 0;
};

TEST(InternalChecksDeathTest, StopWithTheConditionAndItsPlace) {
  const auto fullTable = [] {
    ProbedSlots<Slot> slots;
    const auto inUse = [](const Slot& slot) { return slot.key != 0; };
    slots.grow(2, inUse, [](const Slot& slot) { return std::size_t(slot.key); });
    slots.find(1, inUse, [](const Slot&) { return false; }).key = 1;
    // The match test always answers false, so a probe can end only at a free slot. Keys 1 and 2
    // fill the table, and the third probe runs out.
    slots.find(2, inUse, [](const Slot&) { return false; }).key = 2;
    slots.find(3, inUse, [](const Slot&) { return false; });  // no free slot left
  };
  // The statement dies in a child process, so later checks still run. The line number is left open
  // so that edits to the header do not break the pattern.
  EXPECT_DEATH(fullTable(), "ProbedSlots.h:[0-9]+: internal check failed: .*probed");
  EXPECT_DEATH(ChildRange().back(), "ChildRange.h:[0-9]+: .*count_ != 0");
  EXPECT_DEATH(ChildRange()[0], "ChildRange.h:[0-9]+: .*index < count_");
  EXPECT_DEATH(
      {
        World w;
        w.context.trees.top();
      },
      "MatchTreePool.h:[0-9]+: .*taken_ != 0");
  EXPECT_DEATH(
      {
        StringPool pool;
        pool.intern("N");
        const std::string equalButNotPooled = "N";
        pool.noteOf(equalButNotPooled);
      },
      "StringPool.h:[0-9]+: .*holds");
}

TEST(InternalChecksDeathTest, NodeCountsDoNotGoBelowZero) {
  World w;
  RENode* root = w.node(nullptr);
  // A new node starts with one copy and no children; this takes the copies to zero, so either
  // further removal must stop.
  root->removeCopy();
  EXPECT_DEATH(root->removeCopy(), "copyCount > 0");
  EXPECT_DEATH(root->removeChild(), "childCount > 0");
  root->addCopy();
}

#endif

TEST(StringPool, HoldsItsOwnStringsOnly) {
  StringPool pool;
  const std::string& pooled = pool.intern("SUBJ");
  for (int i = 0; i < 300; ++i) pool.intern("tag" + std::to_string(i));  // over several chunks
  const std::string equal = "SUBJ";
  StringPool other;
  EXPECT_TRUE(pool.holds(pooled));
  EXPECT_TRUE(pool.holds(pool.intern("tag299")));
  EXPECT_TRUE(pool.holds(pool.intern("")));
  // Equal text is not enough: the string must be the pool's own object.
  EXPECT_FALSE(pool.holds(equal));
  EXPECT_FALSE(other.holds(pooled));
}

}  // namespace
}  // namespace synthor::testing
