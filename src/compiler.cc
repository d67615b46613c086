#include "compiler.h"

#include <iostream>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "Rule.h"
#include "SRNode.h"
#include "Token.h"

int debugLevel = 0;
int tree = 1;
std::vector<Token*>& output = *new std::vector<Token*>;

namespace {

// Passes at one position end once no rule builds anything new. Rules that wrap their own results
// are caught as they do it; this bound only guards against any other way of never ending.
constexpr unsigned kMaxPasses = 1000;

using States = std::vector<SRNode*>;

// The graph of parse states: one union per position, from the end of the sentence back to the
// first word. It owns the unions, their lists and the accepted states.
class ParseGraph {
 public:
  ParseGraph() { unions.push_back(new SRUnion(nullptr)); }
  ~ParseGraph() {
    for (SRUnion* position : unions) {
      if (!position->states) continue;
      for (SRNode* state : *position->states) delete state;
      delete position->states;
    }
    for (SRUnion* position : unions) delete position;
  }
  ParseGraph(const ParseGraph&) = delete;
  ParseGraph& operator=(const ParseGraph&) = delete;

  SRUnion* current() const { return unions.back(); }
  void add(States* states) { unions.push_back(new SRUnion(states)); }

  std::vector<SRUnion*> unions;
};

bool tracing() { return debugging(kDebugRun); }

bool sameStrings(const Token& a, const Token& b) {
  return a.function == b.function && a.form == b.form && a.function2 == b.function2 &&
         a.form2 == b.form2 && a.wordForm == b.wordForm && a.baseForm == b.baseForm;
}

// A constituent that wraps, through constituents of one child each, a token with its own strings
// matches every rule the wrapped token matched: the same rules would wrap it again in every
// later pass, without end.
bool rewrapsItself(const SRNode& state) {
  for (const SRNode* inner = state.wrapped; inner; inner = inner->wrapped) {
    if (!dynamic_cast<const TokenSet*>(inner->token) && sameStrings(*state.token, *inner->token)) {
      return true;
    }
  }
  return false;
}

// A rejected state, its constituent and the constituent's children: the rule attempt made them
// all for this state alone.
void discard(SRNode* state) {
  const auto* constituent = static_cast<const TokenGroup*>(state->token);
  for (Token* child : *constituent->children) delete child;
  delete constituent;
  delete state;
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
  Position(Token* token, unsigned wordNumber) : token(token), wordNumber(wordNumber) {}

  States* parse(SRUnion* right) {
    if (tracing()) std::cout << "Token: " << token->toString() << "\n";
    States* accepted = new States{new SRNode(token, right)};
    States frontier = *accepted;
    for (unsigned passes = 1; !frontier.empty(); ++passes) {
      if (passes > kMaxPasses) {
        warn("the rules still build new constituents after " + std::to_string(kMaxPasses) +
             " passes; stopped there");
        break;
      }
      frontier = runPass(frontier, *accepted);
    }
    if (tracing()) std::cout << "there are " << accepted->size() << " states at this point.\n";
    return accepted;
  }

 private:
  // Every rule over the frontier; returns the states accepted.
  States runPass(States& frontier, States& accepted) {
    if (tracing()) std::cout << frontier.size() << " active states...\n";
    States nextFrontier;
    std::unordered_set<std::string> seen;
    for (Rule* rule : rules) {
      States built = rule->match(&frontier);
      if (!built.empty() && tracing()) {
        std::cout << rule->toString() << " produced " << built.size() << " states:\n";
      }
      for (SRNode* state : built) {
        const std::string text = state->token->toString();
        state->token->setPrevious(token->getPrevious());
        if (const char* reason = rejection(*rule, *state, text, seen)) {
          if (tracing()) std::cout << "  " << text << reason << "\n";
          discard(state);
          continue;
        }
        nextFrontier.push_back(state);
        accepted.push_back(state);
        if (tracing()) std::cout << "  " << text << "\n";
      }
    }
    return nextFrontier;
  }

  // The filters a new constituent must pass, in order; returns why it is rejected, or null.
  const char* rejection(const Rule& rule, const SRNode& state, const std::string& text,
                        std::unordered_set<std::string>& seen) {
    if (rule.kind == '+' && state.token->getSize() <= 1) return "[HAS TOO FEW CHILDREN]";
    if (rule.kind == '!' && state.isComplete()) return "[IS ROOT]";
    if (!seen.insert(text).second) return "[IS DUPLICATE]";
    if (state.token->hasImpossibleDiscontinuities()) return "[HAS INCOMPLETE DISCONTINUITY]";
    if (state.wrapped && rewrapsItself(state)) {
      if (!rewrapReported) {
        warn(rule.toString() +
             " wraps its own result again and again; the rewrapped "
             "constituents are left out");
        rewrapReported = true;
      }
      return "[REWRAPS ITS OWN TAGS]";
    }
    return nullptr;
  }

  void warn(const std::string& message) const {
    std::cout.flush();
    std::cerr << "synthor: word " << wordNumber << " (" << token->toString() << "): " << message
              << "\n";
  }

  Token* const token;
  const unsigned wordNumber;
  bool rewrapReported = false;
};

Token* partialTree(std::vector<Token*>* chosen) {
  return new TokenGroup(chosen, "PARTIAL TREE", "The rules could not construct a complete tree", "",
                        "", "", "");
}

// The path from the end of the sentence back to the first word that takes, at each step, the
// state covering the most words.
std::vector<Token*>* widestPath(const std::vector<SRUnion*>& unions) {
  std::unordered_map<const SRUnion*, unsigned> index;
  std::unordered_map<const SRUnion*, States> incoming;
  std::unordered_map<const SRNode*, const SRUnion*> owner;
  std::unordered_map<const SRNode*, unsigned> span;
  for (unsigned i = 0; i < unions.size(); ++i) {
    const SRUnion* position = unions[i];
    index[position] = i;
    incoming[position];
    if (!position->states) continue;
    for (SRNode* state : *position->states) {
      owner[state] = position;
      span[state] = (i + 1) - index.at(state->next);
      incoming[state->next].push_back(state);
    }
  }
  std::vector<Token*> path;
  for (const SRUnion* cur = unions.front(); !incoming[cur].empty();) {
    const SRNode* best = nullptr;
    unsigned bestSpan = 0;
    for (const SRNode* state : incoming[cur]) {
      if (span[state] > bestSpan) {
        best = state;
        bestSpan = span[state];
      }
    }
    path.push_back(best->token);
    cur = owner[best];
  }
  return new std::vector<Token*>(path.rbegin(), path.rend());
}

void printTree(unsigned number, Token* root) {
  if (number > 1) std::cout << "&&\n";
  std::cout << "A" << number << "\n" << root->toDORVA(0, true);
  output.push_back(root);
}

// Every complete tree of the first position, or else the two partial trees.
void printTrees(const std::vector<SRUnion*>& unions, const SRUnion* first) {
  if (!tree || !first->states) return;
  unsigned count = 0;
  for (const SRNode* state : *first->states) {
    if (state->isComplete()) printTree(++count, state->token);
  }
  if (count != 0) return;
  printTree(1, partialTree(getGreedyGuess(first, nullptr)));
  printTree(2, partialTree(widestPath(unions)));
}

}  // namespace

void doParse(Token* last) {
  if (tracing()) std::cout << "\n----------------\n";
  ParseGraph graph;
  unsigned wordNumber = countTokens(last);
  for (Token* token = last; token; token = token->getPrevious(), --wordNumber) {
    graph.add(Position(token, wordNumber).parse(graph.current()));
    if (tracing()) std::cout << "----------------\n";
  }
  printTrees(graph.unions, graph.current());
}

std::vector<Token*>* getGreedyGuess(const SRUnion* from, std::vector<Token*>* chosen) {
  if (!chosen) chosen = new std::vector<Token*>;
  while (from->states) {
    const SRNode* best = nullptr;
    unsigned most = 0;
    for (const SRNode* state : *from->states) {
      if (state->token->getSize() > most) {
        best = state;
        most = state->token->getSize();
      }
    }
    chosen->push_back(best->token);
    from = best->next;
  }
  return chosen;
}
