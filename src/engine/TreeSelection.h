// Which trees a parse yields: every complete tree, or else two partial trees.
#pragma once

#include <vector>

#include "tokens/SelectedTrees.h"

namespace synthor {

class ParseGraph;
class Token;
class TokenArena;
struct SRUnion;

// The complete trees of the first position in union order, or, when there is none, the two
// partial trees (made in `arena`): the greedy guess and the widest path. Nothing for an empty
// sentence.
TreeSelection selectTrees(const ParseGraph& graph, TokenArena& arena);

// Appends the tokens of the path that takes, at each position from `from` on, the state with
// the most parts.
void getGreedyGuess(const SRUnion* from, std::vector<Token*>& chosen);

}  // namespace synthor
