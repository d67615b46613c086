// Branch bookkeeping of match trees: node counts, passes, working copies and merging.
#include <gtest/gtest.h>

#include "engine/MatchTreePool.h"
#include "fixture.h"

namespace synthor::testing {
namespace {

std::vector<RENode*> nodes(const MatchTree& tree) {
  std::vector<RENode*> all;
  for (const Branch& branch : tree) all.push_back(branch.node);
  return all;
}

std::vector<std::uint64_t> multiplicities(const MatchTree& tree) {
  std::vector<std::uint64_t> all;
  for (const Branch& branch : tree) all.push_back(branch.multiplicity);
  return all;
}

// One pass that replaces the branch at `at` by `children` and keeps the others.
void extend(MatchTree& tree, std::size_t at, const Symbol* symbol,
            const std::vector<RENode*>& children) {
  tree.beginPass();
  for (std::size_t i = 0; tree.passing(); ++i) {
    if (i == at) {
      tree.replace(symbol, children);
    } else {
      tree.keep();
    }
  }
  tree.endPass();
}

TEST(RENodeRendering, ShowsLifeAndLeafState) {
  World w;
  RENode* root = w.node(nullptr);
  EXPECT_EQ(root->toString(), "RENode[  ] (live leaf)");
  RENode* child = w.node(root);
  EXPECT_EQ(root->getChildCount(), 0) << "constructing a child leaves the parent's counts";
  root->addChild();
  root->removeCopy();
  EXPECT_EQ(root->toString(), "RENode[  ] (live inner)");
  child->removeCopy();
  EXPECT_EQ(child->toString(), "RENode[  ] (dead leaf)");
  RENode::destroy(child, w.context);
  RENode::destroy(root, w.context);
}

TEST(MatchTree, FreshRootRendersAndKeepsItsCounts) {
  World w;
  w.trace(kDebugDetail);
  RENode* root = w.node(nullptr);
  MatchTree tree(root, w.context);
  EXPECT_EQ(w.output(), "Tree::Tree: Tree[\n  RENode[  ] (live leaf)\n]Tree\n");
  EXPECT_EQ(tree.toString(), "Tree[\n  RENode[  ] (live leaf)\n]Tree");
  EXPECT_EQ(root->getChildCount(), 0);
  EXPECT_EQ(root->getCopyCount(), 1);
  tree.clear();
  EXPECT_EQ(tree.toString(), "Tree[\n]Tree");
}

// A root with branches A, P, B below it.
struct ThreeBranches {
  ThreeBranches() { extend(tree, 0, symbol, {a, p, b}); }

  World w;
  Symbol* symbol = w.wordSymbol("");
  RENode* root = w.node(nullptr);
  MatchTree tree{root, w.context};
  RENode* a = w.node(root);
  RENode* p = w.node(root);
  RENode* b = w.node(root);
};

// The traces write the whole tree in the middle of a pass: it must read as the branches in
// order, the replaced one in its place.
TEST(MatchTree, ReplaceInAPassKeepsTheOrderTheTreeReadsInThroughout) {
  ThreeBranches t;
  World& w = t.w;
  RENode* c1 = w.node(t.p);
  RENode* c2 = w.node(t.p);
  t.tree.beginPass();
  t.tree.keep();
  EXPECT_EQ(t.tree.current().node, t.p);
  EXPECT_EQ(t.tree.size(), 3u);
  w.trace(kDebugRule);
  t.tree.replace(t.symbol, {c1, c2});
  EXPECT_EQ(w.output(),
            "Tree[\n  RENode[  ] (live leaf)\n  RENode[  ] (live leaf)\n  RENode[  ] (live leaf)\n"
            "]Tree->addBranch(RENode[  ] (live leaf), )\n");
  EXPECT_EQ(t.tree.size(), 4u);
  EXPECT_EQ(t.tree.toString(),
            "Tree[\n  RENode[  ] (live leaf)\n  RENode[  ] (live leaf)\n  RENode[  ] (live leaf)\n"
            "  RENode[  ] (live leaf)\n]Tree");
  t.tree.keep();
  t.tree.endPass();
  EXPECT_EQ(nodes(t.tree), (std::vector<RENode*>{t.a, c1, c2, t.b}));
  EXPECT_EQ(t.p->getChildCount(), 2);
  EXPECT_EQ(t.p->getCopyCount(), 0);
  t.tree.clear();
}

TEST(MatchTree, RemovingTheLastBranchFreesTheDeadChainUpToALiveAncestor) {
  ThreeBranches t;
  World& w = t.w;
  RENode* leaf = w.node(t.p);
  extend(t.tree, 1, t.symbol, {leaf});
  const std::uint64_t freed = w.context.nodesFreed;
  t.tree.beginPass();
  t.tree.keep();
  t.tree.remove();
  EXPECT_EQ(t.tree.current().node, t.b);
  t.tree.keep();
  t.tree.endPass();
  // leaf and p are gone; the root keeps its two other children.
  EXPECT_EQ(w.context.nodesFreed - freed, 2u);
  EXPECT_EQ(t.root->getChildCount(), 2);
  t.tree.clear();
}

// A parse abandoned in the middle of a pass (its budget ran out) frees every node, written or
// still waiting.
TEST(MatchTree, ReleaseInTheMiddleOfAPassFreesEveryNode) {
  ThreeBranches t;
  World& w = t.w;
  t.tree.beginPass();
  t.tree.keep();
  t.tree.release();
  EXPECT_EQ(t.tree.size(), 0u);
  EXPECT_EQ(w.context.nodesFreed, w.context.nodesCreated);
}

TEST(MatchTree, WorkingCopyHoldsTheBranchesInOrderAndCountsThem) {
  ThreeBranches t;
  {
    MatchTree copy(t.w.context);
    copy.copy(t.tree);
    EXPECT_EQ(nodes(copy), (std::vector<RENode*>{t.a, t.p, t.b}));
    EXPECT_EQ(t.a->getCopyCount(), 2);
    copy.clear();
  }
  EXPECT_EQ(t.a->getCopyCount(), 1);
  t.tree.clear();
}

TEST(MatchTree, ClearFreesEveryBranchWhateverItsSize) {
  World w;
  for (int size = 2; size <= 5; ++size) {
    RENode* root = w.node(nullptr);
    MatchTree tree(root, w.context);
    std::vector<RENode*> children;
    for (int i = 0; i < size; ++i) children.push_back(w.node(root));
    extend(tree, 0, w.wordSymbol(""), children);
    tree.clear();
    EXPECT_EQ(tree.size(), 0u);
  }
  EXPECT_EQ(w.context.nodesFreed, w.context.nodesCreated);
}

TEST(MatchTree, CommitKeepsLiveLeavesDropsExtendedBranchesAndAppendsTheCopy) {
  World w;
  // T = {A, P}; the copy W = {P} extends P to C1, C2.
  RENode* root = w.node(nullptr);
  MatchTree tree(root, w.context);
  RENode* a = w.node(root);
  RENode* p = w.node(root);
  Symbol* symbol = w.wordSymbol("");
  extend(tree, 0, symbol, {a, p});
  MatchTree copy(w.context);
  copy.copy(tree);
  RENode* c1 = w.node(p);
  RENode* c2 = w.node(p);
  copy.beginPass();
  copy.remove();  // the copy drops A
  copy.replace(symbol, {c1, c2});
  copy.endPass();

  w.trace(kDebugDetail);
  copy.commitInto(tree, false);
  EXPECT_EQ(w.output(),
            "__Live RENode[  ] (live leaf)\n"
            "__Parent RENode[  ] (live inner)\n"
            "__New RENode[  ] (live leaf)\n"
            "__New RENode[  ] (live leaf)\n");
  EXPECT_EQ(nodes(tree), (std::vector<RENode*>{a, c1, c2}));
  EXPECT_EQ(p->getCopyCount(), 0);
  EXPECT_EQ(copy.size(), 0u);
  tree.clear();
}

// The fast engine's merge: a node the parent still holds takes the copy's multiplicity into its
// slot, the others are appended after the parent's. Small parents are scanned, large ones
// looked up in a sorted index; both must give the same.
TEST(MatchTree, MergingAddsMultiplicitiesOfHeldNodesAndAppendsTheRest) {
  for (std::size_t held : {3, 40}) {
    World w;
    RENode* root = w.node(nullptr);
    MatchTree tree(root, w.context);
    std::vector<RENode*> children;
    for (std::size_t i = 0; i < held; ++i) children.push_back(w.node(root));
    Symbol* symbol = w.wordSymbol("");
    extend(tree, 0, symbol, children);
    MatchTree copy(w.context);
    copy.copy(tree);
    // The copy keeps the last node, extends the first, and drops the others.
    RENode* first = children.front();
    RENode* last = children.back();
    RENode* extension = w.node(first);
    copy.beginPass();
    copy.replace(symbol, {extension});
    while (copy.passing()) {
      if (copy.current().node == last) {
        copy.keep();
      } else {
        copy.remove();
      }
    }
    copy.endPass();
    copy.commitInto(tree, true);
    std::vector<RENode*> expected(children.begin() + 1, children.end());
    expected.push_back(extension);
    EXPECT_EQ(nodes(tree), expected) << held;
    std::vector<std::uint64_t> counts(held - 1, 1);
    counts.back() = 2;
    counts.push_back(1);
    EXPECT_EQ(multiplicities(tree), counts) << held;
    EXPECT_EQ(last->getCopyCount(), 1) << held;
    tree.clear();
    EXPECT_EQ(w.context.nodesFreed, w.context.nodesCreated);
  }
}

TEST(MatchTree, TracesBranchAdditionAndRemoval) {
  World w;
  RENode* root = w.node(nullptr);
  MatchTree tree(root, w.context);
  Symbol* symbol = w.wordSymbol("dog");
  w.trace(kDebugRule | kDebugMatch);
  extend(tree, 0, symbol, {w.node(root)});
  tree.clear();
  EXPECT_EQ(w.output(),
            "Tree[\n  RENode[  ] (live leaf)\n]Tree->addBranch(RENode[  ] (live leaf), 'dog')\n"
            "*remove* RENode[  ] (live leaf)\n");
}

// The pool's trees keep their buffers: a warm pool makes copies without the heap, and the
// bytes the buffers hold are what the budget is charged.
TEST(MatchTreePool, GivenBackTreesKeepTheirBuffersForTheNextCopies) {
  World w;
  MatchTreePool& pool = w.context.trees;
  RENode* root = w.node(nullptr);
  MatchTree& tree = pool.plant(root);
  std::vector<RENode*> children;
  for (int i = 0; i < 10; ++i) children.push_back(w.node(root));
  extend(tree, 0, w.wordSymbol(""), children);
  for (int round = 0; round < 2; ++round) {
    MatchTree& copy = pool.copyOf(tree);
    EXPECT_EQ(copy.size(), 10u);
    const std::size_t held = w.context.branchBytes;
    EXPECT_GE(held, 20 * sizeof(Branch));
    pool.giveBack();
    EXPECT_EQ(pool.taken(), 1u);
    EXPECT_EQ(w.context.branchBytes, held) << "a tree given back keeps its buffer";
    EXPECT_EQ(children.front()->getCopyCount(), 1);
  }
  pool.giveBackTo(0);
  EXPECT_EQ(w.context.nodesFreed, w.context.nodesCreated);
}

// A pass over every branch, keeping each.
void keepAll(MatchTree& tree) {
  tree.beginPass();
  while (tree.passing()) tree.keep();
  tree.endPass();
}

// A budget that refuses a branch buffer's growth in the middle of a step leaves the trees whole:
// a pass reads as its branches in order, a merge leaves each slot in one tree only, and
// releasing them frees every node once.
TEST(MatchTree, ARefusedGrowthLeavesTheTreesWholeAndEveryNodeFreedOnce) {
  {
    ThreeBranches t;  // the first pass left room for one branch in the buffer written next
    t.w.context.budget.limits.maxBytes = 1;
    t.tree.beginPass();
    t.tree.keep();
    EXPECT_THROW(t.tree.keep(), BudgetExceeded);
    EXPECT_EQ(t.tree.size(), 3u);
    EXPECT_EQ(t.tree.current().node, t.p);
    t.tree.release();
    EXPECT_EQ(t.w.context.nodesFreed, t.w.context.nodesCreated);
  }
  {
    ThreeBranches t;
    keepAll(t.tree);  // both buffers now have room for four branches
    MatchTree copy(t.w.context);
    copy.copy(t.tree);
    std::vector<RENode*> extensions{t.w.node(t.b), t.w.node(t.b), t.w.node(t.b)};
    copy.beginPass();
    copy.keep();
    copy.keep();
    copy.replace(t.symbol, extensions);
    copy.endPass();
    // The merge adds A's and P's slots, appends two extensions and is refused the third.
    t.w.context.budget.limits.maxBytes = 1;
    EXPECT_THROW(copy.commitInto(t.tree, true), BudgetExceeded);
    EXPECT_EQ(nodes(t.tree), (std::vector<RENode*>{t.a, t.p, extensions[0], extensions[1]}));
    EXPECT_EQ(multiplicities(t.tree), (std::vector<std::uint64_t>{2, 2, 1, 1}));
    EXPECT_EQ(nodes(copy), (std::vector<RENode*>{extensions[2]}));
    copy.release();
    t.tree.release();
    EXPECT_EQ(t.w.context.nodesFreed, t.w.context.nodesCreated);
  }
}

}  // namespace
}  // namespace synthor::testing
