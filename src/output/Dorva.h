// The tree line format: "A1", "A2", ... before each tree, "&&" between trees; one line a node,
// its depth shown by "=" marks.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace synthor {

class Token;

void writeDorva(std::ostream& out, const std::vector<Token*>& trees);

// One tree, the token and everything under it, as if its root stood at `depth`. The compact
// layout puts a word after a tab on its node's line; the expanded one on a line of its own, one
// level deeper. Trees of any depth are written in a loop, not by recursion.
void writeDorvaTree(std::ostream& out, const Token& root, int depth, bool compact);
std::string dorvaText(const Token& root, int depth, bool compact);

}  // namespace synthor
