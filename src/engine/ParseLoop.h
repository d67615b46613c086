// The parse loop: every constituent the rules build over a chain of tokens.
#pragma once

#include <memory>

#include "engine/ParseGraph.h"

namespace synthor {

class Grammar;
class Token;
struct ParseContext;

// Parses the chain of tokens that ends with `last` (null for no input), from the last word to
// the first, and returns the graph of the states built.
std::unique_ptr<ParseGraph> parseChain(Token* last, const Grammar& grammar, ParseContext& context);

}  // namespace synthor
