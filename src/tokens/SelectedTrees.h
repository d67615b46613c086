// The trees a parse yields, as the tree writers take them.
#pragma once

#include <vector>

namespace synthor {

class Token;

struct TreeSelection {
  std::vector<Token*> trees;
  bool complete = false;  // the trees cover the sentence; otherwise they are the partial trees
};

}  // namespace synthor
