// The debug rendering of a token, as traces print it and the exact engine's duplicate check
// compares it.
#pragma once

#include <string>

namespace synthor {

class Token;
class Renderings;

// A word renders as its tags, base form and word form; a constituent as its head and its
// children's renderings in parentheses; an ambiguous word as its readings' in braces. The
// renderings of the children are kept in `kept` (the token's arena's), since every constituent
// built over them renders them again; the token's own is not.
std::string renderingOf(const Token& token, Renderings& kept);

}  // namespace synthor
