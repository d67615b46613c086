// Branch bookkeeping of match trees: node counts, working copies and merging.
#include <gtest/gtest.h>

#include "fixture.h"

namespace synthor::testing {
namespace {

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
  ThreeBranches() { tree.addBranch(tree.begin(), symbol, {a, p, b}); }

  World w;
  Symbol* symbol = w.wordSymbol("");
  RENode* root = w.node(nullptr);
  MatchTree tree{root, w.context};
  RENode* a = w.node(root);
  RENode* p = w.node(root);
  RENode* b = w.node(root);
};

TEST(MatchTree, AddBranchReplacesTheBranchInPlace) {
  ThreeBranches t;
  World& w = t.w;
  RENode* c1 = w.node(t.p);
  RENode* c2 = w.node(t.p);
  MatchTree::Branch middle = std::next(t.tree.begin());
  MatchTree::Branch last = t.tree.addBranch(middle, t.symbol, {c1, c2});
  EXPECT_EQ(*last, c2);
  std::vector<RENode*> order(t.tree.begin(), t.tree.end());
  EXPECT_EQ(order, (std::vector<RENode*>{t.a, c1, c2, t.b}));
  EXPECT_EQ(t.p->getChildCount(), 2);
  EXPECT_EQ(t.p->getCopyCount(), 0);
  t.tree.clear();
}

TEST(MatchTree, RemovingTheLastBranchFreesTheDeadChainUpToALiveAncestor) {
  ThreeBranches t;
  World& w = t.w;
  RENode* leaf = w.node(t.p);
  t.tree.addBranch(std::next(t.tree.begin()), t.symbol, {leaf});
  MatchTree::Branch after = t.tree.removeBranch(std::next(t.tree.begin()));
  EXPECT_EQ(*after, t.b);
  // leaf and p are gone; the root keeps its two other children.
  EXPECT_EQ(t.root->getChildCount(), 2);
  t.tree.clear();
}

TEST(MatchTree, WorkingCopyHoldsTheBranchesInOrderAndCountsThem) {
  ThreeBranches t;
  {
    MatchTree copy(&t.tree);
    std::vector<RENode*> order(copy.begin(), copy.end());
    EXPECT_EQ(order, (std::vector<RENode*>{t.a, t.p, t.b}));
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
    tree.addBranch(tree.begin(), w.wordSymbol(""), children);
    tree.clear();
    EXPECT_EQ(tree.size(), 0u);  // the sanitizer build reports any node left behind
  }
}

TEST(MatchTree, CommitKeepsLiveLeavesDropsExtendedBranchesAndAppendsTheCopy) {
  World w;
  // T = {A, P}; the copy W = {P} extends P to C1, C2.
  RENode* root = w.node(nullptr);
  MatchTree tree(root, w.context);
  RENode* a = w.node(root);
  RENode* p = w.node(root);
  Symbol* symbol = w.wordSymbol("");
  tree.addBranch(tree.begin(), symbol, {a, p});
  MatchTree copy(&tree);
  copy.removeBranch(copy.begin());  // the copy drops A
  RENode* c1 = w.node(p);
  RENode* c2 = w.node(p);
  copy.addBranch(copy.begin(), symbol, {c1, c2});

  w.trace(kDebugDetail);
  copy.commit(false);
  EXPECT_EQ(w.output(),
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
  World w;
  RENode* root = w.node(nullptr);
  MatchTree tree(root, w.context);
  Symbol* symbol = w.wordSymbol("dog");
  w.trace(kDebugRule | kDebugMatch);
  tree.addBranch(tree.begin(), symbol, {w.node(root)});
  tree.removeBranch(tree.begin());
  EXPECT_EQ(w.output(),
            "Tree[\n  RENode[  ] (live leaf)\n]Tree->addBranch(RENode[  ] (live leaf), 'dog')\n"
            "*remove* RENode[  ] (live leaf)\n");
}

}  // namespace
}  // namespace synthor::testing
