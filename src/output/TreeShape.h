// A tree as a flat list of nodes in depth-first order, for the formats that draw or nest it.
// Built by walking with an explicit stack, so the depth of a tree costs no call stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "tokens/ChildRange.h"

namespace synthor {

class Token;

struct TreeNode {
  const Token* token = nullptr;
  std::size_t parent = 0;  // the root is its own parent
  int depth = 0;           // 0 for the root
  bool word = false;       // a word: one reading, or the readings of an ambiguous word
  std::vector<std::size_t> children;
  std::size_t firstWord = 0;  // the words under the node, as indexes into TreeShape::words
  std::size_t endWord = 0;    // one past the last; firstWord == endWord when there is none
};

struct TreeShape {
  std::vector<TreeNode> nodes;     // depth-first, the root first
  std::vector<std::size_t> words;  // the word nodes, left to right
};

TreeShape shapeOf(const Token& root);

// A node's label as the tree line format shows it: "function:form"; an ambiguous word joins
// its readings' functions and forms with "|".
std::string nodeLabel(const Token& token);

// The word form a word node shows: its own, or that of an ambiguous word's first reading
// that has one. Empty for a constituent.
std::string nodeWordForm(const Token& token);

// True for a piece of a discontinuous constituent: a form that ends with "-" opens one, a
// function that begins with "-" continues one.
bool isDiscontinuousPiece(const Token& token);

// The readings of an ambiguous word, or none for any other token.
std::optional<ChildRange> readingsOf(const Token& token);

// The children of a constituent that is not an ambiguous word, or none.
std::optional<ChildRange> constituentChildren(const Token& token);

}  // namespace synthor
