// The tree line format: "A1", "A2", ... before each tree, "&&" between trees.
#pragma once

#include <ostream>
#include <vector>

namespace synthor {

class Token;

void writeDorva(std::ostream& out, const std::vector<Token*>& trees);

}  // namespace synthor
