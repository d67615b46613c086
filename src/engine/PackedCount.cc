#include "engine/PackedCount.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Assert.h"
#include "engine/Discard.h"
#include "engine/PackedForest.h"
#include "engine/ParseContext.h"
#include "engine/ParseGraph.h"
#include "engine/PositionPasses.h"
#include "engine/RuleMatch.h"
#include "engine/SRNode.h"
#include "grammar/Expression.h"
#include "grammar/Grammar.h"
#include "grammar/Rule.h"
#include "grammar/Symbol.h"
#include "tokens/StructureIds.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

using States = std::vector<SRNode*>;
using Counts = std::unordered_map<const Token*, Natural>;

// What a packed state holds beyond its token and its state (the arena and the state pool
// charge those): its count and its places in the maps and the lists.
constexpr std::size_t kBytesPerState = 2 * sizeof(SRNode*) + 160;

bool bodyRelabels(const RegExpr& body) {
  // Bodies share subexpressions: each node is looked at once.
  std::unordered_set<const RegExpr*> seen;
  std::vector<const RegExpr*> pending{&body};
  while (!pending.empty()) {
    const RegExpr* expr = pending.back();
    pending.pop_back();
    if (!expr || !seen.insert(expr).second) continue;
    switch (expr->kind) {
      case RegExpr::Kind::literal:
        if (static_cast<const LiteralExpr*>(expr)->symbol->test.rewrites) return true;
        break;
      case RegExpr::Kind::sequence: {
        const auto* sequence = static_cast<const SequenceExpr*>(expr);
        pending.push_back(sequence->first);
        pending.push_back(sequence->second);
        break;
      }
      case RegExpr::Kind::alternation: {
        const auto* alternation = static_cast<const AlternationExpr*>(expr);
        pending.push_back(alternation->left);
        pending.push_back(alternation->right);
        break;
      }
      case RegExpr::Kind::repetition:
        pending.push_back(static_cast<const RepetitionExpr*>(expr)->sub);
        break;
      case RegExpr::Kind::optional:
        pending.push_back(static_cast<const OptionalExpr*>(expr)->sub);
        break;
      case RegExpr::Kind::other:
        return true;  // an expression this test does not know: assume the worst
    }
  }
  return false;
}

// The number that stands for a packed state: its head's strings, the union after it and, for a
// constituent of one child, the number of that child, whose chain of single children decides
// whether a rule wraps its own result. No constituent's structure number has 0 for its first
// child, so these never meet one.
std::uint32_t packingKey(const SRNode& state, StructureIds& structures) {
  const auto place = reinterpret_cast<std::uintptr_t>(state.next);
  const std::uint32_t wrapped = state.wrapped ? structures.of(*state.wrapped->token) : 0;
  const std::vector<std::uint32_t> key{0, static_cast<std::uint32_t>(place),
                                       static_cast<std::uint32_t>(place >> 31 >> 1), wrapped};
  return structures.ofGroup(state.token->strings(), key);
}

// The ways of building a constituent over these children: the product of what each child
// stands for. The first child began at this position and was accepted in the last pass; the
// others lie in positions already done.
Natural waysOver(const Token& constituent, const Counts& frontier, const Counts& done) {
  Natural ways = 1;
  bool first = true;
  for (const Token* child : constituent.children()) {
    const Counts& counts = first ? frontier : done;
    first = false;
    const auto found = counts.find(child);
    if (found == counts.end()) {
      SYNTHOR_ASSERT(!child->hasChildren());  // a word stands for one
      continue;
    }
    ways = ways * found->second;
  }
  return ways;
}

// The states that begin at one word, packed: one state per packing key in each pass, and one in
// the position's list for all passes.
class PackedPosition {
 public:
  PackedPosition(Token* token_, unsigned wordNumber_, const Grammar& grammar_,
                 ParseContext& context_, Counts& done_, PackedForest* forest_)
      : token(token_),
        wordNumber(wordNumber_),
        grammar(grammar_),
        context(context_),
        done(done_),
        forest(forest_) {}

  const States& parse(SRUnion* right) {
    States& accepted = context.scratch.accepted;
    States& frontier = context.scratch.frontier;
    accepted.assign(1, context.states.make(token, right));
    frontier = accepted;
    passes.run(frontier, [&] { runPass(frontier, accepted); });
    return accepted;
  }

 private:
  void runPass(States& frontier, States& accepted) {
    ++pass;
    States& nextFrontier = context.scratch.nextFrontier;
    nextFrontier.clear();
    nextCounts.clear();
    std::unordered_map<std::uint32_t, const Token*> inPass;
    States& built = context.scratch.built;
    context.acceptance.startPass(true);
    const std::vector<const Rule*>& rules = grammar.rules();
    for (std::uint32_t number = 0; number < rules.size(); ++number) {
      const Rule* rule = rules[number];
      matchRule(*rule, &frontier, context, built);
      for (SRNode* state : built) {
        context.checkBudget();
        state->token->setPrevious(token->getPrevious());
        state->token->builtBy = number;
        if (rejected(*rule, *state)) {
          discard(state, context);
          continue;
        }
        Natural ways = waysOver(*state->token, frontierCounts, done);
        const std::uint32_t key = packingKey(*state, context.structures);
        const auto held = inPass.find(key);
        if (held != inPass.end()) {  // another way of a state the pass holds
          nextCounts[held->second] += ways;
          if (forest) forest->addWay(held->second, number, children(*state));
          discard(state, context);
          continue;
        }
        state->token->structureId = key;
        inPass.emplace(key, state->token);
        nextCounts.emplace(state->token, std::move(ways));
        nextFrontier.push_back(state);
        context.budget.charge(kBytesPerState);
        const auto listed = inPosition.emplace(key, state->token);
        if (listed.second) accepted.push_back(state);
        if (forest) {
          forest->addNode(state->token, pass, listed.first->second);
          forest->addWay(state->token, number, children(*state));
        }
      }
    }
    if (forest) {
      for (const SRNode* state : nextFrontier) {
        forest->setCount(state->token, nextCounts.at(state->token));
      }
    }
    // The trees of equal keys from different passes differ in depth along their first
    // children, so the position's count for a key is the sum of the passes'.
    for (const SRNode* state : nextFrontier) {
      const Token* kept = inPosition.at(state->token->structureId);
      done[kept] += nextCounts.at(state->token);
    }
    frontier.swap(nextFrontier);
    frontierCounts.swap(nextCounts);
  }

  static ChildRange children(const SRNode& state) { return state.token->children(); }

  bool rejected(const Rule& rule, const SRNode& state) {
    return passes.rejection(rule, state, std::string(), &context.structures) != nullptr;
  }

  Token* const token;
  const unsigned wordNumber;
  const Grammar& grammar;
  ParseContext& context;
  Counts& done;
  PackedForest* const forest;
  unsigned pass = 0;
  Counts frontierCounts;  // the states of the last pass, by their tokens
  Counts nextCounts;      // those of this pass
  std::unordered_map<std::uint32_t, const Token*> inPosition;  // key to the listed state's token
  PositionPasses passes{*token, wordNumber, context};
};

}  // namespace

bool grammarCountsPacked(const Grammar& grammar) {
  for (const Rule* rule : grammar.rules()) {
    if (bodyRelabels(*rule->body)) return false;
  }
  return true;
}

bool sentenceCountsPacked(const Token* last) {
  bool wordAfter = false;
  for (const Token* t = last; t; t = t->getPrevious()) {
    if (!t->isPunctuation()) {
      wordAfter = true;
    } else if (wordAfter) {
      return false;
    }
  }
  return true;
}

Natural countTreesPacked(Token* last, const Grammar& grammar, ParseContext& context,
                         PackedForest* forest) {
  unsigned wordNumber = 0;
  for (Token* t = last; t; t = t->getPrevious()) ++wordNumber;
  ParseGraph graph(context.graphMemory, wordNumber);
  context.graphBytes = graph.indexBytes();
  context.words = wordNumber;
  context.keptByRule.assign(grammar.rules().size(), 0);
  Counts done;
  for (Token* token = last; token; token = token->getPrevious(), --wordNumber) {
    context.wordReached = wordNumber;
    if (forest) forest->addWord(*token);
    const States& states =
        PackedPosition(token, wordNumber, grammar, context, done, forest).parse(graph.current());
    graph.add(states);
  }
  Natural trees;
  const SRUnion* first = graph.current();
  if (!first->states) return trees;
  for (const SRNode* state : *first->states) {
    if (!state->isComplete()) continue;
    if (forest) forest->addComplete(state->token);
    const auto found = done.find(state->token);
    trees += found == done.end() ? Natural(1) : found->second;
  }
  return trees;
}

}  // namespace synthor
