// Which trees a parse yields: every complete tree, or else two partial trees.
#pragma once

#include <vector>

#include "tokens/SelectedTrees.h"

namespace synthor {

class ParseGraph;
struct ParseContext;

// The complete trees of the first position in union order, or, when there is none, the two
// partial trees (made in the context's arena): the greedy guess, which takes at each position
// the state with the most parts, and the widest path. Nothing for an empty sentence. What it
// holds meanwhile is charged to the context's budget, which it checks at every state it looks
// at: it throws BudgetExceeded as the parse would.
TreeSelection selectTrees(const ParseGraph& graph, ParseContext& context);

}  // namespace synthor
