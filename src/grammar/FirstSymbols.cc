#include "grammar/FirstSymbols.h"

#include "base/Saturating.h"
#include "grammar/Expression.h"

namespace synthor {

namespace {

// Far more steps than a body of 100,000 symbols takes; reached only by bodies whose shared parts
// nest, where the walk doubles with each level.
constexpr std::uint64_t kMostSteps = std::uint64_t{1} << 20;

// Follows the body as the matcher would when no symbol matches, with a stack of frames (a body
// nests as deep as its grammar writes it). A frame's `slots` is how often the empty match stands
// in the branch list the expression starts from; `last_` is that count after the expression
// popped last.
class FailedMatch {
 public:
  FirstSymbols run(const RegExpr& body) {
    frames_.push_back({&body, 1});
    for (std::uint64_t steps = 0; !frames_.empty(); ++steps) {
      if (steps == kMostSteps) {
        FirstSymbols unknown;
        unknown.known = false;
        return unknown;
      }
      step();
    }
    return std::move(result_);
  }

 private:
  struct Frame {
    const RegExpr* expr;
    std::uint64_t slots;
    int stage = 0;
    std::uint64_t left = 0;  // what the left alternative left
  };

  void step() {
    Frame& frame = frames_.back();
    if (frame.stage == 0) {
      ++result_.expressionMatches;
      if (frame.slots == 0 && frame.expr->kind != RegExpr::Kind::other) return finish(0);
    }
    switch (frame.expr->kind) {
      case RegExpr::Kind::literal:
        // Tried on the frontier from every slot; matching nothing, the branches are removed.
        result_.tries.push_back({static_cast<const LiteralExpr*>(frame.expr)->symbol, frame.slots});
        return finish(0);
      case RegExpr::Kind::sequence: {
        const auto& sequence = static_cast<const SequenceExpr&>(*frame.expr);
        if (frame.stage++ == 0) return call(sequence.first, frame.slots);
        if (frame.stage == 2) return call(sequence.second, last_);
        return finish(last_);
      }
      case RegExpr::Kind::alternation: {
        // Each alternative on a copy; the tree was cleared, the copies are merged into it.
        const auto& alternation = static_cast<const AlternationExpr&>(*frame.expr);
        if (frame.stage++ == 0) return call(alternation.left, frame.slots);
        if (frame.stage == 2) {
          frame.left = last_;
          return call(alternation.right, frame.slots);
        }
        return finish(saturatingAdd(frame.left, last_));
      }
      case RegExpr::Kind::optional:
        // The tree keeps its unextended branches, and gets both the taken copy's and the skipped
        // copy's merged into it.
        if (frame.stage++ == 0) {
          return call(static_cast<const OptionalExpr*>(frame.expr)->sub, frame.slots);
        }
        return finish(saturatingAdd(saturatingMultiply(2, frame.slots), last_));
      case RegExpr::Kind::repetition:
        // A round that extended nothing is dropped; the tree keeps its branches and gets the
        // level's zero-repetition copy merged into it.
        if (frame.stage++ == 0) {
          return call(static_cast<const RepetitionExpr*>(frame.expr)->sub, frame.slots);
        }
        return finish(saturatingMultiply(2, frame.slots));
      case RegExpr::Kind::other:
        return finish(frame.slots);
    }
  }

  void call(const RegExpr* expr, std::uint64_t slots) { frames_.push_back({expr, slots}); }

  void finish(std::uint64_t slots) {
    last_ = slots;
    frames_.pop_back();
  }

  std::vector<Frame> frames_;
  std::uint64_t last_ = 0;
  FirstSymbols result_;
};

}  // namespace

FirstSymbols firstSymbolsOf(const RegExpr& body) { return FailedMatch().run(body); }

}  // namespace synthor
