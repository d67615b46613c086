#include "engine/ExpressionMatch.h"

// A body nests as deep as its grammar writes it (50,000 alternatives nest 50,000 deep), so the
// expressions are walked with a stack of frames rather than by calls. Each frame is one
// expression's match in progress; its stage says which of its steps comes next, in the order
// in which a match by calls would take them.
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <vector>

#include "engine/ExactPolicy.h"
#include "engine/FastPolicy.h"
#include "engine/MatchTree.h"
#include "engine/MatchTreePool.h"
#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "engine/RecordingPolicy.h"
#include "engine/SRNode.h"
#include "grammar/Expression.h"
#include "grammar/Symbol.h"
#include "tokens/Rendering.h"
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
  std::vector<RENode*>& extensions = context.scratch.extensions;
  for (tree->beginPass(); tree->passing();) {
    const Branch branch = tree->current();
    SRUnion* next = branch.node->getNext();
    if (!next->states) {  // this branch already reaches the end of the sentence
      tree->remove();
      continue;
    }
    extensions.clear();
    next->appendMatches(tree, branch, literal.symbol, extensions, &Policy::matchState);
    if (context.debugging(kDebugDetail)) {
      for (const RENode* node : extensions) {
        context.out() << "MATCH: "
                      << renderingOf(*node->getState()->token, context.arena.renderings()) << "\n";
      }
    }
    if (extensions.empty()) {
      tree->remove();
    } else {
      tree->replace(literal.symbol, extensions);
    }
  }
  tree->endPass();
  if (context.debugging(kDebugMatch)) {
    context.out() << "} LiteralExpr::match => " << tree->toString() << "\n";
  }
}

// Removes the branches of a repetition's working copy that the sub-expression did not extend;
// true when some branch is left.
bool keepExtended(MatchTree* once, std::uint64_t firstNew) {
  // A repetition that consumed nothing is the same as stopping before it, which the level's
  // zero-repetition copy already holds; repeating it would never end.
  for (once->beginPass(); once->passing();) {
    if (once->current().node->getSerial() < firstNew) {
      once->remove();
    } else {
      once->keep();
    }
  }
  once->endPass();
  return once->size() != 0;
}

template <class Policy>
class Matcher {
 public:
  explicit Matcher(ParseContext& context)
      : context_(context), frames_(context.scratch.frames), trees_(context.trees) {}

  void run(const RegExpr& body, MatchTree* tree) {
    frames_.clear();
    const std::size_t mark = trees_.taken();
    push(body, tree);
    try {
      while (!frames_.empty()) {
        step();
        Policy::stepTaken(context_);
      }
    } catch (...) {
      // The working copies go now, while the nodes they hold are still the parse's.
      frames_.clear();
      trees_.giveBackTo(mark);
      throw;
    }
  }

 private:
  using Frame = MatchFrame;
  static constexpr bool kMerges = Policy::kMergesBranches;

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

  // Takes two working copies of the frame's tree: `first` is taken last.
  void takeCopies(Frame& frame) {
    frame.second = &trees_.copyOf(*frame.tree);
    frame.first = &trees_.copyOf(*frame.tree);
  }

  // Commits both copies, the first first, and gives them back.
  void commitCopies(Frame& frame) {
    frame.first->commitInto(*frame.tree, kMerges);
    frame.second->commitInto(*frame.tree, kMerges);
    trees_.giveBack();
    trees_.giveBack();
  }

  // Both alternatives start from the branches the tree had, each on a copy of its own.
  void stepAlternation(const AlternationExpr& alternation) {
    Frame& frame = frames_.back();
    MatchTree* tree = frame.tree;
    switch (frame.stage++) {
      case 0:
        if (!enter(alternation, "AlternationExpr", tree)) return pop();
        takeCopies(frame);
        tree->clear();
        return push(*alternation.left, frame.first);
      case 1:
        return push(*alternation.right, frame.second);
      default:
        commitCopies(frame);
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
    const bool extended = keepExtended(frame.first, frame.firstNew);
    frame.first->commitInto(*tree, kMerges);
    trees_.giveBack();
    if (extended && enter(repetition, "RepetitionExpr", tree)) return startLevel(repetition);
    for (; frame.levels != 0; --frame.levels) {
      trees_.top().commitInto(*tree, kMerges);
      trees_.giveBack();
      leave(repetition, "RepetitionExpr", tree);
    }
    pop();
  }

  // The level's zero-repetition copy stays in the pool under the copy the level works on.
  void startLevel(const RepetitionExpr& repetition) {
    Frame& frame = frames_.back();
    takeCopies(frame);
    ++frame.levels;
    frame.firstNew = frame.tree->context().nodesCreated;
    push(*repetition.sub, frame.first);
  }

  void stepOptional(const OptionalExpr& option) {
    Frame& frame = frames_.back();
    MatchTree* tree = frame.tree;
    if (frame.stage++ == 0) {
      if (!enter(option, "OptionalExpr", tree)) return pop();
      takeCopies(frame);
      return push(*option.sub, frame.first);
    }
    commitCopies(frame);
    if (tree->context().debugging(kDebugMatch)) {
      tree->context().out() << "} OptionalExpr(" << option.toString() << ")::match => "
                            << tree->toString() << " \n";
    }
    pop();
  }

  ParseContext& context_;
  std::vector<Frame>& frames_;  // the parse's, reused by every attempt
  MatchTreePool& trees_;
};

}  // namespace

template <class Policy>
void matchBody(const RegExpr& body, MatchTree* tree) {
  Matcher<Policy>(tree->context()).run(body, tree);
}

template void matchBody<ExactPolicy>(const RegExpr& body, MatchTree* tree);
template void matchBody<FastPolicy>(const RegExpr& body, MatchTree* tree);
template void matchBody<RecordingPolicy>(const RegExpr& body, MatchTree* tree);

void matchBody(const RegExpr& body, MatchTree* tree) {
  if (tree->context().fast) {
    matchBody<FastPolicy>(body, tree);
  } else {
    matchBody<ExactPolicy>(body, tree);
  }
}

}  // namespace synthor
