/*
 * Turns tokens into treebank nodes, for the flat list of input words or for a whole tree. Both
 * ways take the labels from nodeOf and then set what depends on the place: whether it is a word,
 * its position and its children. Tree nodes keep the depth-first order of the shape, so its child
 * indexes hold unchanged.
 */
#include "output/TreebankTrees.h"

#include "output/TreeShape.h"
#include "output/WordPositions.h"
#include "tokens/TaggedReading.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// The bar depends on the index, not on the text: forms "a" and "" give "a|", so the parts still
// line up with the readings.
void joinWith(std::string& joined, const std::string& part, bool first) {
  if (!first) joined += "|";
  joined += part;
}

TreebankNode nodeOf(const Token& token) {
  TreebankNode node;
  node.function2 = token.function2();
  node.form2 = token.form2();
  node.wordForm = nodeWordForm(token);
  node.baseForm = token.baseForm();
  node.punctuation = token.isPunctuation();
  if (const std::string* kept = keptTagsOf(token)) node.keptTags = *kept;
  const std::optional<ChildRange> readings = readingsOf(token);
  if (!readings) {
    node.function = token.function();
    node.form = token.form();
    return node;
  }
  for (std::size_t i = 0; i < readings->size(); ++i) {
    joinWith(node.function, (*readings)[i]->function(), i == 0);
    joinWith(node.form, (*readings)[i]->form(), i == 0);
  }
  // Taken from the first reading even when the word form came from a later one.
  if (!readings->empty()) node.baseForm = (*readings)[0]->baseForm();
  return node;
}

}  // namespace

std::vector<TreebankNode> treebankWordsOf(const std::vector<Token*>& words) {
  std::vector<TreebankNode> nodes;
  for (std::size_t i = 0; i < words.size(); ++i) {
    nodes.push_back(nodeOf(*words[i]));
    nodes.back().word = true;
    nodes.back().position = i;
  }
  return nodes;
}

TreebankTree treebankTreeOf(const std::vector<Token*>& words, const Token& root, bool partial) {
  const TreeShape shape = shapeOf(root);
  const std::vector<std::size_t> positions = sentencePositions(words, shape);
  TreebankTree tree;
  tree.partial = partial;
  for (const TreeNode& shaped : shape.nodes) {
    TreebankNode node = nodeOf(*shaped.token);
    node.word = shaped.word;
    if (!node.word) {
      // nodeOf fills these from the token whatever its kind; a constituent must not carry them.
      node.wordForm.clear();
      node.baseForm.clear();
    } else if (shaped.firstWord < positions.size()) {
      // A word's firstWord is its own index in the shape's words, which is how `positions` is
      // indexed.
      node.position = positions[shaped.firstWord];
    }
    node.children = shaped.children;
    tree.nodes.push_back(std::move(node));
  }
  return tree;
}

}  // namespace synthor
