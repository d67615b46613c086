// The counters of -s as one parse keeps them, whichever policy runs it.
#pragma once

#include <cstdint>

#include "base/Saturating.h"
#include "base/Statistics.h"

namespace synthor {

// The exact policy counts every step as it takes it. The fast policy takes a step once for a
// match branch that stands for several of the exact policy's (its multiplicity), and leaves out
// work whose outcome it knows; it charges what the exact policy would have counted: a step
// taken under a Scale counts as many times as the scale says, and work left out is charged in
// bulk. Every count and scale stops at its largest value instead of wrapping, so that no counter
// falls as the work grows. The tokens that are really made are counted by the arena that makes
// them; the ledger holds the ones the fast policy stands for without making them.
class Ledger {
 public:
  // One attempt of one rule at one position.
  void ruleAttempt() { add(steps_.ruleMatchInvoked, 1); }
  // Rule-body expressions matched over a match tree.
  void expressionMatch(std::uint64_t count = 1) { add(steps_.regexMatchInvoked, count); }
  // One token tested against a symbol: each reading, and an ambiguous word itself.
  void readingTest() { add(steps_.appendMatchesInvoked, scale_); }
  // Tokens the exact policy makes here and the fast policy does not: copies of matched readings
  // it points at instead, constituents it knows would be rejected.
  void tokensNotMade(std::uint64_t count) {
    add(steps_.tokensCreated, saturatingMultiply(scale_, count));
  }

  // Adds everything `other` counted: the steps of a course worked out rather than taken.
  void charge(const Ledger& other) { steps_ += other.steps_; }

  // The counters of -s, given the tokens the arena made.
  Statistics totals(std::uint64_t tokensMade) const {
    Statistics result = steps_;
    add(result.tokensCreated, tokensMade);
    return result;
  }

  // While it lives, each step counts `times` times over (scales nest by multiplying).
  class Scale {
   public:
    Scale(Ledger& ledger, std::uint64_t times) : ledger_(ledger), saved_(ledger.scale_) {
      ledger.scale_ = saturatingMultiply(ledger.scale_, times);
    }
    ~Scale() { ledger_.scale_ = saved_; }
    Scale(const Scale&) = delete;
    Scale& operator=(const Scale&) = delete;

   private:
    Ledger& ledger_;
    const std::uint64_t saved_;
  };

 private:
  static void add(std::uint64_t& counter, std::uint64_t count) {
    counter = saturatingAdd(counter, count);
  }

  Statistics steps_;  // tokensCreated: the tokens not made
  std::uint64_t scale_ = 1;
};

}  // namespace synthor
