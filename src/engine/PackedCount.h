// Counting the complete trees of a sentence without building each of them: the constituents
// that nothing later can tell apart are one state, which counts the ways it was built.
#pragma once

#include "base/Natural.h"

namespace synthor {

class Grammar;
class PackedForest;
class Token;
struct ParseContext;

// Whether counting by packed states gives the enumerating engine's count for every sentence of
// `grammar`: no symbol of a rule body relabels what it matches. (A relabelled constituent may
// render like one of another label over the same words, and two such states could not be
// summed without knowing how their trees overlap.)
bool grammarCountsPacked(const Grammar& grammar);

// Whether the words that end with `last` allow it: no punctuation before a word that is not
// punctuation. (A rule looks through punctuation, so a constituent that begins at a comma may
// render like one that begins after it.)
bool sentenceCountsPacked(const Token* last);

// The number of complete trees the enumerating fast engine finds over the chain of words that
// ends with `last`, where both tests above hold. Traces nothing; warns as the parse loop does.
// Throws BudgetExceeded as the parse loop does when the budget runs out. With a forest, records
// every packed state and the ways it was built there, for unpacking trees.
Natural countTreesPacked(Token* last, const Grammar& grammar, ParseContext& context,
                         PackedForest* forest = nullptr);

}  // namespace synthor
