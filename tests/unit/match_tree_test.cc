// Branch bookkeeping of match trees: node counts, working copies and merging.
#include <gtest/gtest.h>

#include "compiler.h"
#include "sentence.h"

namespace {

RENode* node(RENode* parent) { return new RENode(nullptr, parent, nullptr, nullptr, nullptr); }

// Captures standard output while the debug level is raised.
class Traced {
 public:
  explicit Traced(int level) : saved(debugLevel) {
    debugLevel = level;
    ::testing::internal::CaptureStdout();
  }
  std::string output() {
    debugLevel = saved;
    return ::testing::internal::GetCapturedStdout();
  }

 private:
  int saved;
};

TEST(RENodeRendering, ShowsLifeAndLeafState) {
  RENode* root = node(nullptr);
  EXPECT_EQ(root->toString(), "RENode[  ] (live leaf)");
  RENode* child = node(root);
  EXPECT_EQ(root->getChildCount(), 0) << "constructing a child leaves the parent's counts";
  root->addChild();
  root->removeCopy();
  EXPECT_EQ(root->toString(), "RENode[  ] (live inner)");
  child->removeCopy();
  EXPECT_EQ(child->toString(), "RENode[  ] (dead leaf)");
  delete child;
  delete root;
}

TEST(MatchTree, FreshRootRendersAndKeepsItsCounts) {
  Traced traced(kDebugDetail);
  RENode* root = node(nullptr);
  Tree tree(root);
  EXPECT_EQ(traced.output(), "Tree::Tree: Tree[\n  RENode[  ] (live leaf)\n]Tree\n");
  EXPECT_EQ(tree.toString(), "Tree[\n  RENode[  ] (live leaf)\n]Tree");
  EXPECT_EQ(root->getChildCount(), 0);
  EXPECT_EQ(root->getCopyCount(), 1);
  tree.clear();
  EXPECT_EQ(tree.toString(), "Tree[\n]Tree");
}

// A root with branches A, P, B below it.
struct ThreeBranches {
  ThreeBranches() { tree.addBranch(tree.begin(), symbol, {a, p, b}); }

  Symbol* symbol = wordSymbol("");
  RENode* root = node(nullptr);
  Tree tree{root};
  RENode* a = node(root);
  RENode* p = node(root);
  RENode* b = node(root);
};

TEST(MatchTree, AddBranchReplacesTheBranchInPlace) {
  ThreeBranches t;
  RENode* c1 = node(t.p);
  RENode* c2 = node(t.p);
  Tree::Branch middle = std::next(t.tree.begin());
  Tree::Branch last = t.tree.addBranch(middle, t.symbol, {c1, c2});
  EXPECT_EQ(*last, c2);
  std::vector<RENode*> order(t.tree.begin(), t.tree.end());
  EXPECT_EQ(order, (std::vector<RENode*>{t.a, c1, c2, t.b}));
  EXPECT_EQ(t.p->getChildCount(), 2);
  EXPECT_EQ(t.p->getCopyCount(), 0);
  t.tree.clear();
}

TEST(MatchTree, RemovingTheLastBranchFreesTheDeadChainUpToALiveAncestor) {
  ThreeBranches t;
  RENode* leaf = node(t.p);
  t.tree.addBranch(std::next(t.tree.begin()), t.symbol, {leaf});
  Tree::Branch after = t.tree.removeBranch(std::next(t.tree.begin()));
  EXPECT_EQ(*after, t.b);
  // leaf and p are gone; the root keeps its two other children.
  EXPECT_EQ(t.root->getChildCount(), 2);
  t.tree.clear();
}

TEST(MatchTree, WorkingCopyHoldsTheBranchesInOrderAndCountsThem) {
  ThreeBranches t;
  {
    Tree copy(&t.tree);
    std::vector<RENode*> order(copy.begin(), copy.end());
    EXPECT_EQ(order, (std::vector<RENode*>{t.a, t.p, t.b}));
    EXPECT_EQ(t.a->getCopyCount(), 2);
    copy.clear();
  }
  EXPECT_EQ(t.a->getCopyCount(), 1);
  t.tree.clear();
}

TEST(MatchTree, ClearFreesEveryBranchWhateverItsSize) {
  for (int size = 2; size <= 5; ++size) {
    RENode* root = node(nullptr);
    Tree tree(root);
    std::vector<RENode*> children;
    for (int i = 0; i < size; ++i) children.push_back(node(root));
    tree.addBranch(tree.begin(), wordSymbol(""), children);
    tree.clear();
    EXPECT_EQ(tree.size(), 0u);  // the sanitizer build reports any node left behind
  }
}

TEST(MatchTree, CommitKeepsLiveLeavesDropsExtendedBranchesAndAppendsTheCopy) {
  // T = {A, P}; the copy W = {P} extends P to C1, C2.
  RENode* root = node(nullptr);
  Tree tree(root);
  RENode* a = node(root);
  RENode* p = node(root);
  Symbol* symbol = wordSymbol("");
  tree.addBranch(tree.begin(), symbol, {a, p});
  Tree copy(&tree);
  copy.removeBranch(copy.begin());  // the copy drops A
  RENode* c1 = node(p);
  RENode* c2 = node(p);
  copy.addBranch(copy.begin(), symbol, {c1, c2});

  Traced traced(kDebugDetail);
  copy.commit();
  EXPECT_EQ(traced.output(),
            "__Live RENode[  ] (live leaf)\n"
            "__Parent RENode[  ] (live inner)\n"
            "__New RENode[  ] (live leaf)\n"
            "__New RENode[  ] (live leaf)\n");
  std::vector<RENode*> order(tree.begin(), tree.end());
  EXPECT_EQ(order, (std::vector<RENode*>{a, c1, c2}));
  EXPECT_EQ(p->getCopyCount(), 0);
  EXPECT_EQ(copy.size(), 0u);
  tree.clear();
}

TEST(MatchTree, TracesBranchAdditionAndRemoval) {
  RENode* root = node(nullptr);
  Tree tree(root);
  Symbol* symbol = wordSymbol("dog");
  Traced traced(kDebugRule | kDebugMatch);
  tree.addBranch(tree.begin(), symbol, {node(root)});
  tree.removeBranch(tree.begin());
  EXPECT_EQ(traced.output(),
            "Tree[\n  RENode[  ] (live leaf)\n]Tree->addBranch(RENode[  ] (live leaf), 'dog')\n"
            "*remove* RENode[  ] (live leaf)\n");
}

}  // namespace
