#include "engine/ExpressionMatch.h"

// A body nests as deep as its grammar writes it (50,000 alternatives nest 50,000 deep), so the
// expressions are walked with a stack of frames rather than by calls. Each frame is one
// expression's match in progress; its stage says which of its steps comes next, in the order
// in which a match by calls would take them.
#include <memory>
#include <ostream>
#include <vector>

#include "engine/ExactPolicy.h"
#include "engine/FastPolicy.h"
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
// Every expression passes over all the branches (copies them, merges them, traces them), so that
// is the work reported to the budget.
bool enter(const RegExpr& expr, const char* kind, MatchTree* tree) {
  ParseContext& context = tree->context();
  context.checkBudget(1 + tree->size());
  context.ledger.expressionMatch();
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

template <class Policy>
void matchLiteral(const LiteralExpr& literal, MatchTree* tree) {
  if (!enter(literal, "LiteralExpr", tree)) return;
  ParseContext& context = tree->context();
  for (MatchTree::Branch it = tree->begin(); it != tree->end();) {
    SRUnion* next = (*it)->getNext();
    if (!next->states) {  // this branch already reaches the end of the sentence
      it = tree->removeBranch(it);
      continue;
    }
    std::vector<RENode*>& extensions = context.scratch.extensions;
    extensions.clear();
    next->appendMatches(tree, it, literal.symbol, extensions, &Policy::matchState);
    if (context.debugging(kDebugDetail)) {
      for (const RENode* node : extensions) {
        context.out() << "MATCH: " << node->getState()->token->toString() << "\n";
      }
    }
    if (extensions.empty()) {
      it = tree->removeBranch(it);
      continue;
    }
    it = std::next(tree->addBranch(it, literal.symbol, extensions));
  }
  if (context.debugging(kDebugMatch)) {
    context.out() << "} LiteralExpr::match => " << tree->toString() << "\n";
  }
}

// Removes the branches of a repetition's working copy that the sub-expression did not extend;
// true when some branch is left.
bool keepExtended(MatchTree* once, std::uint64_t firstNew) {
  // A repetition that consumed nothing is the same as stopping before it, which the level's
  // zero-repetition copy already holds; repeating it would never end.
  for (MatchTree::Branch it = once->begin(); it != once->end();) {
    it = (*it)->getSerial() < firstNew ? once->removeBranch(it) : std::next(it);
  }
  return once->size() != 0;
}

template <class Policy>
class Matcher {
 public:
  explicit Matcher(std::vector<MatchFrame>& frames) : frames_(frames) {}

  void run(const RegExpr& body, MatchTree* tree) {
    frames_.clear();
    push(body, tree);
    try {
      while (!frames_.empty()) step();
    } catch (...) {
      // The working copies go now, while the nodes they hold are still the parse's.
      frames_.clear();
      throw;
    }
  }

 private:
  using Frame = MatchFrame;

  void push(const RegExpr& expr, MatchTree* tree) { frames_.emplace_back(&expr, tree); }
  void pop() { frames_.pop_back(); }

  void step() {
    const RegExpr* expr = frames_.back().expr;
    switch (expr->kind) {
      case RegExpr::Kind::literal:
        matchLiteral<Policy>(static_cast<const LiteralExpr&>(*expr), frames_.back().tree);
        return pop();
      case RegExpr::Kind::sequence:
        return stepSequence(static_cast<const SequenceExpr&>(*expr));
      case RegExpr::Kind::alternation:
        return stepAlternation(static_cast<const AlternationExpr&>(*expr));
      case RegExpr::Kind::repetition:
        return stepRepetition(static_cast<const RepetitionExpr&>(*expr));
      case RegExpr::Kind::optional:
        return stepOptional(static_cast<const OptionalExpr&>(*expr));
      case RegExpr::Kind::other:
        frames_.back().tree->context().ledger.expressionMatch();
        return pop();
    }
  }

  void stepSequence(const SequenceExpr& sequence) {
    Frame& frame = frames_.back();
    MatchTree* tree = frame.tree;
    switch (frame.stage++) {
      case 0:
        if (!enter(sequence, "SequenceExpr", tree)) return pop();
        return push(*sequence.first, tree);
      case 1:
        return push(*sequence.second, tree);
      default:
        leave(sequence, "SequenceExpr", tree);
        return pop();
    }
  }

  // Both alternatives start from the branches the tree had, each on a copy of its own.
  void stepAlternation(const AlternationExpr& alternation) {
    Frame& frame = frames_.back();
    MatchTree* tree = frame.tree;
    switch (frame.stage++) {
      case 0:
        if (!enter(alternation, "AlternationExpr", tree)) return pop();
        frame.first = std::make_unique<MatchTree>(tree);
        frame.second = std::make_unique<MatchTree>(tree);
        tree->clear();
        return push(*alternation.left, frame.first.get());
      case 1:
        return push(*alternation.right, frame.second.get());
      default:
        frame.first->commit(Policy::kMergesBranches);
        frame.second->commit(Policy::kMergesBranches);
        leave(alternation, "AlternationExpr", tree);
        return pop();
    }
  }

  // Each level repeats the sub-expression once more on a copy of the tree and, if that extended
  // a branch, matches the repetition again (counting and tracing like a call of its own); the
  // copy of the branches a level started with (zero repetitions from there) is merged back after
  // every deeper level, innermost first.
  void stepRepetition(const RepetitionExpr& repetition) {
    Frame& frame = frames_.back();
    MatchTree* tree = frame.tree;
    if (frame.stage == 0) {
      frame.stage = 1;
      if (!enter(repetition, "RepetitionExpr", tree)) return pop();
      return startLevel(repetition);
    }
    const bool extended = keepExtended(frame.first.get(), frame.firstNew);
    frame.first->commit(Policy::kMergesBranches);
    frame.first.reset();
    if (extended && enter(repetition, "RepetitionExpr", tree)) return startLevel(repetition);
    for (; !frame.zeroRepetitions.empty(); frame.zeroRepetitions.pop_back()) {
      frame.zeroRepetitions.back()->commit(Policy::kMergesBranches);
      leave(repetition, "RepetitionExpr", tree);
    }
    pop();
  }

  void startLevel(const RepetitionExpr& repetition) {
    Frame& frame = frames_.back();
    frame.first = std::make_unique<MatchTree>(frame.tree);
    frame.zeroRepetitions.push_back(std::make_unique<MatchTree>(frame.tree));
    frame.firstNew = frame.tree->context().nodesCreated;
    push(*repetition.sub, frame.first.get());
  }

  void stepOptional(const OptionalExpr& option) {
    Frame& frame = frames_.back();
    MatchTree* tree = frame.tree;
    if (frame.stage++ == 0) {
      if (!enter(option, "OptionalExpr", tree)) return pop();
      frame.first = std::make_unique<MatchTree>(tree);
      frame.second = std::make_unique<MatchTree>(tree);
      return push(*option.sub, frame.first.get());
    }
    frame.first->commit(Policy::kMergesBranches);
    frame.second->commit(Policy::kMergesBranches);
    if (tree->context().debugging(kDebugMatch)) {
      tree->context().out() << "} OptionalExpr(" << option.toString() << ")::match => "
                            << tree->toString() << " \n";
    }
    pop();
  }

  std::vector<Frame>& frames_;  // the parse's, reused by every attempt
};

}  // namespace

template <class Policy>
void matchBody(const RegExpr& body, MatchTree* tree) {
  Matcher<Policy>(tree->context().scratch.frames).run(body, tree);
}

template void matchBody<ExactPolicy>(const RegExpr& body, MatchTree* tree);
template void matchBody<FastPolicy>(const RegExpr& body, MatchTree* tree);

void matchBody(const RegExpr& body, MatchTree* tree) {
  if (tree->context().fast) {
    matchBody<FastPolicy>(body, tree);
  } else {
    matchBody<ExactPolicy>(body, tree);
  }
}

}  // namespace synthor
