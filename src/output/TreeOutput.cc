/*
 * Cuts a sentence's complete trees to a limit and words the note that tells how many were dropped.
 */
#include "output/TreeOutput.h"

namespace synthor {

TreeSelection firstTrees(const TreeSelection& selection, std::size_t maxTrees,
                         std::size_t& leftOut) {
  leftOut = 0;
  if (!selection.complete || selection.trees.size() <= maxTrees) return selection;
  // The test above rules out wrapping below zero: 5 trees with a limit of 2 leave out 3.
  leftOut = selection.trees.size() - maxTrees;
  TreeSelection shown;
  shown.complete = true;
  shown.trees.assign(selection.trees.begin(), selection.trees.begin() + maxTrees);
  return shown;
}

std::string leftOutNote(std::size_t leftOut, std::size_t maxTrees) {
  return leftOutNote(std::to_string(leftOut), maxTrees);
}

std::string leftOutNote(const std::string& leftOut, std::size_t maxTrees) {
  // Compared as text, because the number may be too large for an integer.
  return leftOut + " more complete " + (leftOut == "1" ? "tree" : "trees") +
         " not printed (--max-trees=" + std::to_string(maxTrees) + ")";
}

}  // namespace synthor
