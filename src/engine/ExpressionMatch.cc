// Matching of rule bodies: each expression kind extends the branches of a match tree.
#include <memory>
#include <ostream>
#include <vector>

#include "engine/MatchTree.h"
#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "engine/SRNode.h"
#include "grammar/Expression.h"
#include "grammar/Symbol.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// Counts the call and writes the entry trace; false when the tree has no branch to extend.
bool enter(const RegExpr& expr, const char* kind, MatchTree* tree) {
  ParseContext& context = tree->context();
  ++context.statistics.regexMatchInvoked;
  if (context.debugging(kDebugMatch)) {
    context.out() << kind << "(" << expr.toString() << ")::match " << tree->toString() << " {\n";
  }
  return tree->size() != 0;
}

void leave(const RegExpr& expr, const char* kind, MatchTree* tree) {
  if (tree->context().debugging(kDebugMatch)) {
    tree->context().out() << " } " << kind << "(" << expr.toString() << ")::match => "
                          << tree->toString() << "\n";
  }
}

}  // namespace

void RegExpr::match(MatchTree* tree) const { ++tree->context().statistics.regexMatchInvoked; }

// --- LiteralExpr ---

void LiteralExpr::match(MatchTree* tree) const {
  if (!enter(*this, "LiteralExpr", tree)) return;
  for (MatchTree::Branch it = tree->begin(); it != tree->end();) {
    SRUnion* next = (*it)->getNext();
    if (!next->states) {  // this branch already reaches the end of the sentence
      it = tree->removeBranch(it);
      continue;
    }
    std::vector<RENode*> extensions;
    next->appendMatches(tree, it, symbol, extensions);
    if (tree->context().debugging(kDebugDetail)) {
      for (const RENode* node : extensions) {
        tree->context().out() << "MATCH: " << node->getState()->token->toString() << "\n";
      }
    }
    if (extensions.empty()) {
      it = tree->removeBranch(it);
      continue;
    }
    it = std::next(tree->addBranch(it, symbol, extensions));
  }
  if (tree->context().debugging(kDebugMatch))
    tree->context().out() << "} LiteralExpr::match => " << tree->toString() << "\n";
}

// --- SequenceExpr ---

void SequenceExpr::match(MatchTree* tree) const {
  if (!enter(*this, "SequenceExpr", tree)) return;
  first->match(tree);
  second->match(tree);
  leave(*this, "SequenceExpr", tree);
}

// --- AlternationExpr ---

void AlternationExpr::match(MatchTree* tree) const {
  if (!enter(*this, "AlternationExpr", tree)) return;
  MatchTree leftCopy(tree);
  MatchTree rightCopy(tree);
  tree->clear();
  left->match(&leftCopy);
  right->match(&rightCopy);
  leftCopy.commit();
  rightCopy.commit();
  leave(*this, "AlternationExpr", tree);
}

// --- RepetitionExpr ---

// Each level repeats the sub-expression once more on the tree and, if that extended a branch,
// matches the repetition again on it (counting and tracing like a call of its own); the copy of
// the branches a level started with (zero repetitions from there) is merged back after every
// deeper level, innermost first. The levels are kept in a loop rather than on the call stack,
// since a long run of matching words makes them as many.
void RepetitionExpr::match(MatchTree* tree) const {
  if (!enter(*this, "RepetitionExpr", tree)) return;
  std::vector<std::unique_ptr<MatchTree>> zeroRepetitions;  // one per level, outermost first
  bool extended;
  do {
    MatchTree once(tree);
    zeroRepetitions.push_back(std::make_unique<MatchTree>(tree));
    extended = repeatOnce(&once);
    once.commit();
  } while (extended && enter(*this, "RepetitionExpr", tree));
  for (; !zeroRepetitions.empty(); zeroRepetitions.pop_back()) {
    zeroRepetitions.back()->commit();
    leave(*this, "RepetitionExpr", tree);
  }
}

// Matches the sub-expression on the working copy; true when it extended some branch.
bool RepetitionExpr::repeatOnce(MatchTree* once) const {
  const std::uint64_t firstNew = once->context().nodesCreated;
  sub->match(once);
  // A repetition that consumed nothing is the same as stopping before it, which the level's
  // zero-repetition copy already holds; repeating it would never end.
  for (MatchTree::Branch it = once->begin(); it != once->end();) {
    it = (*it)->getSerial() < firstNew ? once->removeBranch(it) : std::next(it);
  }
  return once->size() != 0;
}

// --- OptionalExpr ---

void OptionalExpr::match(MatchTree* tree) const {
  if (!enter(*this, "OptionalExpr", tree)) return;
  MatchTree taken(tree);
  MatchTree skipped(tree);
  sub->match(&taken);
  taken.commit();
  skipped.commit();
  if (tree->context().debugging(kDebugMatch)) {
    tree->context().out() << "} OptionalExpr(" << toString() << ")::match => " << tree->toString()
                          << " \n";
  }
}

}  // namespace synthor
