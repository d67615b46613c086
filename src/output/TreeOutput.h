// How many of a sentence's trees the output shows: all of them, the first few, or their number.
#pragma once

#include <cstddef>
#include <ostream>
#include <string>

#include "tokens/SelectedTrees.h"

namespace synthor {

// The selection with at most `maxTrees` complete trees; `leftOut` gets how many were dropped.
// The two partial trees are always kept together.
TreeSelection firstTrees(const TreeSelection& selection, std::size_t maxTrees,
                         std::size_t& leftOut);

// "2 more complete trees not printed (--max-trees=1)".
std::string leftOutNote(std::size_t leftOut, std::size_t maxTrees);
// The same for a number of trees in decimal, which may pass 2^64.
std::string leftOutNote(const std::string& leftOut, std::size_t maxTrees);

}  // namespace synthor
