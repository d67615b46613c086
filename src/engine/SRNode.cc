#include "engine/SRNode.h"

#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "engine/SymbolMatch.h"
#include "grammar/Symbol.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// Whether `state` is a punctuation mark that `symbol` passes over to the states after it.
bool passesOver(const SRNode& state, const Symbol* symbol) {
  return state.token->isPunctuation() && !symbol->test.punctuation;
}

// Calls `visit` with each state of `pending` (the last one first) and, for a symbol that is not
// punctuation itself, with the states after each punctuation mark instead of the mark. A stack
// rather than calls, since the marks may follow each other without end.
template <typename Visit>
void forEachCandidate(std::vector<const SRNode*>& pending, const Symbol* symbol, Visit visit) {
  while (!pending.empty()) {
    const SRNode* state = pending.back();
    pending.pop_back();
    if (passesOver(*state, symbol)) {
      if (const StateList* after = state->next->states) {
        pending.insert(pending.end(), after->rbegin(), after->rend());
      }
      continue;
    }
    visit(*state);
  }
}

// The same over `states` in order, each followed by what it passes over to: only a punctuation
// mark needs the stack, so the common union of words is walked in place, not copied.
template <typename Visit>
void forEachCandidateOf(const StateList& states, std::vector<const SRNode*>& pending,
                        const Symbol* symbol, Visit visit) {
  for (const SRNode* state : states) {
    if (!passesOver(*state, symbol)) {
      visit(*state);
      continue;
    }
    pending.assign(1, state);
    forEachCandidate(pending, symbol, visit);
  }
}

void matchStates(std::vector<const SRNode*>& pending, MatchTree* tree, const Branch& branch,
                 const Symbol* symbol, std::vector<RENode*>& out, MatchState match) {
  forEachCandidate(pending, symbol,
                   [&](const SRNode& state) { match(state, tree, branch, symbol, out); });
}

}  // namespace

void SRNode::appendMatches(MatchTree* tree, const Branch& branch, const Symbol* symbol,
                           std::vector<RENode*>& out, MatchState match) const {
  std::vector<const SRNode*>& pending = tree->context().scratch.states;
  pending.assign(1, this);
  matchStates(pending, tree, branch, symbol, out, match);
}

bool SRNode::isComplete() const {
  if (token->getPrevious()) return false;
  // The first state of every union to the right is the plain token of its position: only
  // punctuation may follow.
  for (const SRUnion* rest = next; rest->states; rest = rest->states->front()->next) {
    if (!rest->states->front()->token->isPunctuation()) return false;
  }
  return true;
}

void SRUnion::appendMatches(MatchTree* tree, const Branch& branch, const Symbol* symbol,
                            std::vector<RENode*>& out, MatchState match) const {
  if (!states) return;
  forEachCandidateOf(*states, tree->context().scratch.states, symbol,
                     [&](const SRNode& state) { match(state, tree, branch, symbol, out); });
}

bool SRUnion::anyMatch(const Symbol* symbol, ParseContext& context, Ledger& ledger) const {
  if (!states) return false;
  std::vector<const Token*>& readings = context.scratch.readings;
  readings.clear();
  forEachCandidateOf(*states, context.scratch.states, symbol, [&](const SRNode& state) {
    if (readings.empty())
      appendMatchingReadings(*state.token, *symbol, readings, ledger, &context.arena.strings());
  });
  return !readings.empty();
}

}  // namespace synthor
