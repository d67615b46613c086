// The numbering of a rule attempt's match paths, which decides which branches build a constituent.
#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

#include "engine/PathNumbers.h"
#include "engine/RENode.h"
#include "fixture.h"

namespace synthor::testing {
namespace {

// Nodes whose symbol, state and token are stand-in addresses: the numbering only compares them.
struct Paths {
  ~Paths() {
    for (auto it = made.rbegin(); it != made.rend(); ++it) RENode::destroy(*it, world.context);
  }
  RENode* root() { return keep(world.node(nullptr)); }
  RENode* step(RENode* parent, int symbol, int state, int token) {
    return keep(new (world.context) RENode(world.context, nullptr, parent,
                                           reinterpret_cast<const Symbol*>(&stand[symbol]),
                                           reinterpret_cast<const SRNode*>(&stand[state]),
                                           reinterpret_cast<const Token*>(&stand[token]), false));
  }
  RENode* keep(RENode* node) {
    made.push_back(node);
    return node;
  }

  World world;
  int stand[3] = {};
  std::vector<RENode*> made;
};

TEST(PathNumbers, EqualPathsShareANumberAndAnyDifferentPartMakesANewOne) {
  Paths paths;
  PathNumbers numbers;
  numbers.forget();
  RENode* root = paths.root();
  RENode* a = paths.step(root, 0, 1, 2);
  RENode* sameAsA = paths.step(root, 0, 1, 2);
  const struct {
    RENode* node;
    std::uint32_t number;
  } cases[] = {
      {a, 1},
      {sameAsA, 1},
      {paths.step(root, 1, 1, 2), 2},  // another symbol
      {paths.step(root, 0, 0, 2), 3},  // another state
      {paths.step(root, 0, 1, 0), 4},  // another token
      // Under parents of one number, the same step is one path: under another, a new one.
      {paths.step(a, 0, 1, 2), 5},
      {paths.step(sameAsA, 0, 1, 2), 5},
      {paths.step(paths.step(root, 2, 2, 2), 0, 1, 2), 7},  // its parent is numbered 6 first
  };
  for (const auto& expected : cases) {
    EXPECT_EQ(numbers.of(expected.node), expected.number);
  }
  EXPECT_EQ(numbers.size(), 7u);
}

// Enough paths for the table to grow several times, in two attempts: the second numbers from 1
// again, and no path of the first is taken for one of its own.
TEST(PathNumbers, KeepsNumbersAsItGrowsAndBeginsAgainForEachAttempt) {
  constexpr int kTokens = 3;
  constexpr int kDepth = 600;
  PathNumbers numbers;
  Paths paths;
  for (int attempt = 0; attempt < 2; ++attempt) {
    numbers.forget();
    // A chain of steps for each of two tokens, and a copy of the first chain, whose paths are
    // the same as the first's.
    std::vector<RENode*> ends;
    for (int chain = 0; chain < kTokens; ++chain) {
      RENode* node = paths.root();
      for (int depth = 0; depth < kDepth; ++depth) {
        node = paths.step(node, depth % 2, attempt, chain == 2 ? 0 : chain);
      }
      ends.push_back(node);
    }
    // The second attempt's chains differ from the first's in their state only.
    EXPECT_EQ(numbers.of(ends[0]), std::uint32_t{kDepth}) << "attempt " << attempt;
    EXPECT_EQ(numbers.of(ends[1]), std::uint32_t{2 * kDepth}) << "attempt " << attempt;
    EXPECT_EQ(numbers.of(ends[2]), std::uint32_t{kDepth}) << "attempt " << attempt;
    EXPECT_EQ(numbers.size(), std::uint32_t{2 * kDepth});
    for (RENode* node = ends[2]->getParent(); !node->isRoot(); node = node->getParent()) {
      ASSERT_EQ(node->pathId, static_cast<std::uint32_t>(node->getDepth()));
    }
    EXPECT_GT(numbers.bytesHeld(), 0u);
  }
  numbers.release();
  EXPECT_EQ(numbers.bytesHeld(), 0u) << "released room counts once used again";
}

}  // namespace
}  // namespace synthor::testing
