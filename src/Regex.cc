#include "Regex.h"

#include <iostream>
#include <memory>
#include <vector>

#include "RENode.h"
#include "RETree.h"
#include "SRNode.h"
#include "Symbol.h"
#include "Token.h"
#include "compiler.h"

unsigned RegExpr::matchInvoked = 0;

namespace {

// Counts the call and writes the entry trace; false when the tree has no branch to extend.
bool enter(const RegExpr& expr, const char* kind, Tree* tree) {
  ++RegExpr::matchInvoked;
  if (debugging(kDebugMatch)) {
    std::cout << kind << "(" << expr.toString() << ")::match " << tree->toString() << " {\n";
  }
  return tree->size() != 0;
}

void leave(const RegExpr& expr, const char* kind, Tree* tree) {
  if (debugging(kDebugMatch)) {
    std::cout << " } " << kind << "(" << expr.toString() << ")::match => " << tree->toString()
              << "\n";
  }
}

}  // namespace

void RegExpr::match(Tree*) const { ++matchInvoked; }

std::string RegExpr::toString() const { return "RegExpr"; }

// --- LiteralExpr ---

LiteralExpr::LiteralExpr(Symbol* symbol) : symbol(symbol) {}

void LiteralExpr::match(Tree* tree) const {
  if (!enter(*this, "LiteralExpr", tree)) return;
  for (Tree::Branch it = tree->begin(); it != tree->end();) {
    SRUnion* next = (*it)->getNext();
    if (!next->states) {  // this branch already reaches the end of the sentence
      it = tree->removeBranch(it);
      continue;
    }
    std::vector<RENode*> extensions;
    next->appendMatches(tree, it, symbol, extensions);
    if (debugging(kDebugDetail)) {
      for (const RENode* node : extensions) {
        std::cout << "MATCH: " << node->getState()->token->toString() << "\n";
      }
    }
    if (extensions.empty()) {
      it = tree->removeBranch(it);
      continue;
    }
    it = std::next(tree->addBranch(it, symbol, extensions));
  }
  if (debugging(kDebugMatch)) std::cout << "} LiteralExpr::match => " << tree->toString() << "\n";
}

std::string LiteralExpr::toString() const { return symbol->toString(); }

// --- SequenceExpr ---

SequenceExpr::SequenceExpr(RegExpr* first, RegExpr* second) : first(first), second(second) {}

void SequenceExpr::match(Tree* tree) const {
  if (!enter(*this, "SequenceExpr", tree)) return;
  first->match(tree);
  second->match(tree);
  leave(*this, "SequenceExpr", tree);
}

std::string SequenceExpr::toString() const {
  return "(" + first->toString() + " " + second->toString() + ")";
}

// --- AlternationExpr ---

AlternationExpr::AlternationExpr(RegExpr* left, RegExpr* right) : left(left), right(right) {}

void AlternationExpr::match(Tree* tree) const {
  if (!enter(*this, "AlternationExpr", tree)) return;
  Tree leftCopy(tree);
  Tree rightCopy(tree);
  tree->clear();
  left->match(&leftCopy);
  right->match(&rightCopy);
  leftCopy.commit();
  rightCopy.commit();
  leave(*this, "AlternationExpr", tree);
}

std::string AlternationExpr::toString() const {
  return "(" + left->toString() + "||" + right->toString() + ")";
}

// --- RepetitionExpr ---

RepetitionExpr::RepetitionExpr(RegExpr* sub) : sub(sub) {}

// Each level repeats the sub-expression once more on the tree and, if that extended a branch,
// matches the repetition again on it (counting and tracing like a call of its own); the copy of
// the branches a level started with (zero repetitions from there) is merged back after every
// deeper level, innermost first. The levels are kept in a loop rather than on the call stack,
// since a long run of matching words makes them as many.
void RepetitionExpr::match(Tree* tree) const {
  if (!enter(*this, "RepetitionExpr", tree)) return;
  std::vector<std::unique_ptr<Tree>> zeroRepetitions;  // one per level, outermost first
  bool extended;
  do {
    Tree once(tree);
    zeroRepetitions.push_back(std::make_unique<Tree>(tree));
    extended = repeatOnce(&once);
    once.commit();
  } while (extended && enter(*this, "RepetitionExpr", tree));
  for (; !zeroRepetitions.empty(); zeroRepetitions.pop_back()) {
    zeroRepetitions.back()->commit();
    leave(*this, "RepetitionExpr", tree);
  }
}

// Matches the sub-expression on the working copy; true when it extended some branch.
bool RepetitionExpr::repeatOnce(Tree* once) const {
  const unsigned long long firstNew = RENode::nextSerial();
  sub->match(once);
  // A repetition that consumed nothing is the same as stopping before it, which the level's
  // zero-repetition copy already holds; repeating it would never end.
  for (Tree::Branch it = once->begin(); it != once->end();) {
    it = (*it)->getSerial() < firstNew ? once->removeBranch(it) : std::next(it);
  }
  return once->size() != 0;
}

std::string RepetitionExpr::toString() const { return sub->toString() + "*"; }

// --- OptionalExpr ---

OptionalExpr::OptionalExpr(RegExpr* sub) : sub(sub) {}

void OptionalExpr::match(Tree* tree) const {
  if (!enter(*this, "OptionalExpr", tree)) return;
  Tree taken(tree);
  Tree skipped(tree);
  sub->match(&taken);
  taken.commit();
  skipped.commit();
  if (debugging(kDebugMatch)) {
    std::cout << "} OptionalExpr(" << toString() << ")::match => " << tree->toString() << " \n";
  }
}

std::string OptionalExpr::toString() const { return sub->toString() + "?"; }
