#include "engine/ParseLoop.h"

#include <cstdint>
#include <memory>
#include <ostream>
#include <string>

#include "engine/ParseContext.h"
#include "engine/RuleMatch.h"
#include "engine/SRNode.h"
#include "grammar/Grammar.h"
#include "grammar/Rule.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

// Passes at one position end once no rule builds anything new. Rules that wrap their own results
// are caught as they do it; this bound only guards against any other way of never ending.
constexpr unsigned kMaxPasses = 1000;
// Bytes of a rendering that count as one step of work for the budget's clock.
constexpr std::size_t kBytesPerCheck = 256;

using States = std::vector<SRNode*>;

// A rejected state, its constituent and the children made for it: the rule attempt made them
// for this state alone.
void discard(SRNode* state, ParseContext& context) {
  auto* constituent = static_cast<TokenGroup*>(state->token);
  for (Token* child : constituent->children()) {
    if (child->madeForParent) context.arena.destroy(child);
  }
  const ChildRange children = constituent->children();
  context.arena.destroy(constituent);
  context.arena.releaseChildren(children);
  context.states.release(state);
}

// The exact engine's renderings, kept by each constituent and its copies once a constituent
// over it is rendered, lie behind the tokens' own pointers, out of the arena's sight: a
// rendering counts twice for them. (The pass's duplicate check counts its own copy.)
std::size_t renderingsKept(const std::string& rendering) { return 2 * rendering.size(); }

// What the graph keeps of a position: its union, and the copy of its states.
std::size_t graphBytesOf(const std::vector<SRNode*>& states) {
  return sizeof(SRUnion) + sizeof(SRUnion*) + sizeof(std::vector<SRNode*>) +
         states.size() * sizeof(SRNode*);
}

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
    if (tracing()) context.out() << "Token: " << token->toString() << "\n";
    States& accepted = context.scratch.accepted;
    States& frontier = context.scratch.frontier;
    accepted.assign(1, context.states.make(token, right));
    frontier = accepted;
    for (unsigned passes = 1; !frontier.empty(); ++passes) {
      if (passes > kMaxPasses) {
        warn("the rules still build new constituents after " + std::to_string(kMaxPasses) +
             " passes; stopped there");
        break;
      }
      runPass(frontier, accepted);
    }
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
        const std::string text =
            context.fast && !tracing() ? std::string() : state->token->toString();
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
        context.budget.charge(renderingsKept(text));
        nextFrontier.push_back(state);
        accepted.push_back(state);
        ++context.keptByRule[number];
        if (tracing()) context.out() << "  " << text << "\n";
      }
    }
    frontier.swap(nextFrontier);
  }

  // Why the pass rejects a new constituent, or null; the first constituent that wraps its own
  // tags is reported.
  const char* rejection(const Rule& rule, const SRNode& state, const std::string& text) {
    const char* reason = context.acceptance.rejection(rule, state, text,
                                                      context.fast ? &context.structures : nullptr);
    if (reason == PassAcceptance::kRewraps && !rewrapReported) {
      warn(rule.toString() +
           " wraps its own result again and again; the rewrapped "
           "constituents are left out");
      rewrapReported = true;
    }
    return reason;
  }

  bool tracing() const { return context.debugging(kDebugRun); }

  void warn(const std::string& message) const {
    context.out().flush();
    *context.errors << "synthor: word " << wordNumber << " (" << token->toString()
                    << "): " << message << "\n";
  }

  Token* const token;
  const unsigned wordNumber;
  const Grammar& grammar;
  ParseContext& context;
  bool rewrapReported = false;
};

}  // namespace

std::unique_ptr<ParseGraph> parseChain(Token* last, const Grammar& grammar, ParseContext& context) {
  const bool tracing = context.debugging(kDebugRun);
  if (tracing) context.out() << "\n----------------\n";
  auto graph = std::make_unique<ParseGraph>();
  unsigned wordNumber = countTokens(last);
  context.words = wordNumber;
  context.keptByRule.assign(grammar.rules().size(), 0);
  for (Token* token = last; token; token = token->getPrevious(), --wordNumber) {
    context.wordReached = wordNumber;
    const States& states = Position(token, wordNumber, grammar, context).parse(graph->current());
    context.graphBytes += graphBytesOf(states);
    graph->add(States(states.begin(), states.end()));
    if (tracing) context.out() << "----------------\n";
  }
  return graph;
}

}  // namespace synthor
