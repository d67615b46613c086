#include "engine/TreeSelection.h"

#include <memory>
#include <unordered_map>

#include "engine/ParseGraph.h"
#include "engine/SRNode.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

using States = std::vector<SRNode*>;

Token* partialTree(const std::vector<Token*>& chosen, TokenArena& arena) {
  return arena.group(arena.children(chosen), "PARTIAL TREE",
                     "The rules could not construct a complete tree", "", "", "", "");
}

// The path from the end of the sentence back to the first word that takes, at each step, the
// state covering the most words.
std::vector<Token*> widestPath(const std::vector<SRUnion*>& unions) {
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
  return std::vector<Token*>(path.rbegin(), path.rend());
}

}  // namespace

TreeSelection selectTrees(const ParseGraph& graph, TokenArena& arena) {
  TreeSelection selection;
  const SRUnion* first = graph.current();
  if (!first->states) return selection;
  for (const SRNode* state : *first->states) {
    if (state->isComplete()) selection.trees.push_back(state->token);
  }
  selection.complete = !selection.trees.empty();
  if (selection.complete) return selection;
  std::vector<Token*> greedy;
  getGreedyGuess(first, greedy);
  selection.trees.push_back(partialTree(std::move(greedy), arena));
  selection.trees.push_back(partialTree(widestPath(graph.unions()), arena));
  return selection;
}

void getGreedyGuess(const SRUnion* from, std::vector<Token*>& chosen) {
  while (from->states) {
    const SRNode* best = nullptr;
    unsigned most = 0;
    for (const SRNode* state : *from->states) {
      if (state->token->getSize() > most) {
        best = state;
        most = state->token->getSize();
      }
    }
    chosen.push_back(best->token);
    from = best->next;
  }
}

}  // namespace synthor
