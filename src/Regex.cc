#include "Regex.h"

#include <iostream>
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

void RepetitionExpr::match(Tree* tree) const {
  if (!enter(*this, "RepetitionExpr", tree)) return;
  repeat(tree);
  leave(*this, "RepetitionExpr", tree);
}

// One more repetition on every branch, then (through match) as many more as extend a branch
// again; the branches the level started with come last, for zero repetitions.
void RepetitionExpr::repeat(Tree* tree) const {
  Tree once(tree);
  Tree never(tree);
  const unsigned long long firstNew = RENode::nextSerial();
  sub->match(&once);
  // A repetition that consumed nothing is the same as stopping here, which `never` already
  // holds; repeating it would never end.
  for (Tree::Branch it = once.begin(); it != once.end();) {
    it = (*it)->getSerial() < firstNew ? once.removeBranch(it) : std::next(it);
  }
  const std::size_t extended = once.size();
  once.commit();
  if (extended != 0) match(tree);
  never.commit();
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
