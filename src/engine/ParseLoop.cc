#include "engine/ParseLoop.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "engine/Discard.h"
#include "engine/ParseContext.h"
#include "engine/PositionPasses.h"
#include "engine/RuleMatch.h"
#include "engine/SRNode.h"
#include "grammar/Grammar.h"
#include "grammar/Rule.h"
#include "tokens/Rendering.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

// Bytes of a rendering that count as one step of work for the budget's clock.
constexpr std::size_t kBytesPerCheck = 256;

using States = std::vector<SRNode*>;

unsigned countTokens(Token* last) {
  unsigned count = 0;
  for (Token* t = last; t; t = t->getPrevious()) ++count;
  return count;
}

// The states that begin at one word: its plain-token state, then every constituent the rules
// build from there, pass by pass, until a pass accepts nothing.
class Position {
 public:
  Position(Token* token_, unsigned wordNumber_, const Grammar& grammar_, ParseContext& context_)
      : token(token_), wordNumber(wordNumber_), grammar(grammar_), context(context_) {}

  // The states, in the parse's scratch vectors that keep their room from word to word; the
  // caller copies them before the next position.
  const States& parse(SRUnion* right) {
    if (tracing())
      context.out() << "Token: " << renderingOf(*token, context.arena.renderings()) << "\n";
    States& accepted = context.scratch.accepted;
    States& frontier = context.scratch.frontier;
    accepted.assign(1, context.states.make(token, right));
    frontier = accepted;
    passes.run(frontier, [&] { runPass(frontier, accepted); });
    if (tracing()) context.out() << "there are " << accepted.size() << " states at this point.\n";
    return accepted;
  }

 private:
  // Every rule over the frontier, which becomes the states the pass accepts.
  void runPass(States& frontier, States& accepted) {
    if (tracing()) context.out() << frontier.size() << " active states...\n";
    States& nextFrontier = context.scratch.nextFrontier;
    nextFrontier.clear();
    States& built = context.scratch.built;
    // Untraced, the fast engine leaves out the constituents the checks below would reject.
    context.acceptance.startPass(context.fast && !tracing());
    const std::vector<const Rule*>& rules = grammar.rules();
    for (std::uint32_t number = 0; number < rules.size(); ++number) {
      const Rule* rule = rules[number];
      matchRule(*rule, &frontier, context, built);
      if (!built.empty() && tracing()) {
        context.out() << rule->toString() << " produced " << built.size() << " states:\n";
      }
      for (SRNode* state : built) {
        const std::string text = context.fast && !tracing()
                                     ? std::string()
                                     : renderingOf(*state->token, context.arena.renderings());
        // Rendering, hashing and comparing a constituent grows with its size: a rule that wraps
        // its own results makes renderings as long as the passes are many.
        context.checkBudget(1 + text.size() / kBytesPerCheck);
        state->token->setPrevious(token->getPrevious());
        state->token->builtBy = number;
        if (const char* reason = rejection(*rule, *state, text)) {
          if (tracing()) context.out() << "  " << text << reason << "\n";
          discard(state, context);
          continue;
        }
        nextFrontier.push_back(state);
        accepted.push_back(state);
        ++context.keptByRule[number];
        if (tracing()) context.out() << "  " << text << "\n";
      }
    }
    frontier.swap(nextFrontier);
  }

  const char* rejection(const Rule& rule, const SRNode& state, const std::string& text) {
    return passes.rejection(rule, state, text, context.fast ? &context.structures : nullptr);
  }

  bool tracing() const { return context.debugging(kDebugRun); }

  Token* const token;
  const unsigned wordNumber;
  const Grammar& grammar;
  ParseContext& context;
  PositionPasses passes{*token, wordNumber, context};
};

}  // namespace

std::unique_ptr<ParseGraph> parseChain(Token* last, const Grammar& grammar, ParseContext& context) {
  const bool tracing = context.debugging(kDebugRun);
  if (tracing) context.out() << "\n----------------\n";
  unsigned wordNumber = countTokens(last);
  auto graph = std::make_unique<ParseGraph>(context.graphMemory, wordNumber);
  context.graphBytes = graph->indexBytes();
  context.words = wordNumber;
  context.keptByRule.assign(grammar.rules().size(), 0);
  for (Token* token = last; token; token = token->getPrevious(), --wordNumber) {
    context.wordReached = wordNumber;
    const States& states = Position(token, wordNumber, grammar, context).parse(graph->current());
    graph->add(states);
    if (tracing) context.out() << "----------------\n";
  }
  return graph;
}

}  // namespace synthor
