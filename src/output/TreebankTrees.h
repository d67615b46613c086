// A parse's trees and words as treebank trees (treebank/TreebankTree.h), for the export format,
// scoring against gold trees and discriminants.
#pragma once

#include <vector>

#include "treebank/TreebankTree.h"

namespace synthor {

class Token;

// The sentence's input tokens as words, their positions their indexes. An ambiguous word
// shows its readings' functions and forms joined by "|" and its first reading's word form.
std::vector<TreebankNode> treebankWordsOf(const std::vector<Token*>& words);

// The tree under `root` as it stands, its pieces of split constituents apart; each word's
// position is its index in `words`, the sentence's input tokens.
TreebankTree treebankTreeOf(const std::vector<Token*>& words, const Token& root, bool partial);

}  // namespace synthor
