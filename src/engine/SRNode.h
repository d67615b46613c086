// Parse states and the unions of states that begin at one position.
#pragma once

#include <cstddef>
#include <cstdint>
#include <iterator>
#include <vector>

#include "base/Assert.h"
#include "engine/MatchTree.h"

namespace synthor {

class Ledger;
class RENode;
class Symbol;
class Token;
struct SRNode;
struct SRUnion;
struct ParseContext;

// How a policy matches one state against a symbol (ExactPolicy::matchState, FastPolicy::...).
using MatchState = void (*)(const SRNode& state, MatchTree* tree, const Branch& branch,
                            const Symbol* symbol, std::vector<RENode*>& out);

// A token (a word or a constituent) and the union of the position right after it.
struct SRNode {
  SRNode(Token* token_, SRUnion* next_) : token(token_), next(next_) {}

  // Appends one new matching node under the branch for every way this state matches `symbol`,
  // as `match` makes them. Punctuation is looked through by a symbol that is not punctuation
  // itself.
  void appendMatches(MatchTree* tree, const Branch& branch, const Symbol* symbol,
                     std::vector<RENode*>& out, MatchState match) const;
  // The token spans the whole sentence, trailing punctuation aside.
  bool isComplete() const;

  Token* token;
  SRUnion* next;
  // For a constituent of one child: the state it was built over.
  const SRNode* wrapped = nullptr;
};

// The graph's copy of a position's states, in the parse's memory (see ParseGraph).
class StateList {
 public:
  StateList(SRNode* const* first, std::size_t count) : first_(first), count_(count) {}

  SRNode* const* begin() const { return first_; }
  SRNode* const* end() const { return first_ + count_; }
  std::reverse_iterator<SRNode* const*> rbegin() const {
    return std::reverse_iterator<SRNode* const*>(end());
  }
  std::reverse_iterator<SRNode* const*> rend() const {
    return std::reverse_iterator<SRNode* const*>(begin());
  }
  std::size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  SRNode* front() const {
    SYNTHOR_ASSERT(count_ != 0);
    return first_[0];
  }

 private:
  SRNode* const* first_;
  std::size_t count_;
};

// The states that begin at one position, the plain-token state first. A null list marks the
// end of the sentence.
struct SRUnion {
  explicit SRUnion(const StateList* states_) : states(states_) {}

  void appendMatches(MatchTree* tree, const Branch& branch, const Symbol* symbol,
                     std::vector<RENode*>& out, MatchState match) const;
  // True when a state matches `symbol`, as appendMatches would find it. When none does,
  // `ledger` has counted the reading tests that appendMatches counts.
  bool anyMatch(const Symbol* symbol, ParseContext& context, Ledger& ledger) const;

  const StateList* states;
};

}  // namespace synthor
