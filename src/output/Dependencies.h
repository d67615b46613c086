// A constituent tree read as dependencies, by the functions that mark each constituent's head.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace synthor {

class Token;

// The arc a word of the sentence gets.
struct DependencyArc {
  std::size_t head = 0;         // the head word's position in the sentence from 1; 0 for the root
  std::string relation;         // the dependent's function, "root", or "punct"/"dep" (see below)
  const Token* tree = nullptr;  // the word's token in the tree; null for a word outside it
};

// One arc for each of `words` (the sentence's input tokens, in order). In each constituent the
// head child is the first child whose function is one of `heads`, or else the child that spans
// the most words (the first of those); its
// head word is the constituent's. Each other child's head word depends on that word, with the
// child's function as the relation; the root's head word is the root. The pieces of a
// discontinuous constituent ("F:G-" ... "-F:G") count as one child, their children as its
// children. A word outside the tree (punctuation a rule looked through, a word before a
// malformed line) depends on the root's head word, as "punct" or "dep".
std::vector<DependencyArc> dependenciesOf(const std::vector<Token*>& words, const Token& root,
                                          const std::vector<std::string>& heads);

}  // namespace synthor
