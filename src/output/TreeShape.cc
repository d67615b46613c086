#include "output/TreeShape.h"

#include "tokens/Token.h"

namespace synthor {

std::optional<ChildRange> readingsOf(const Token& token) { return token.readings(); }

std::optional<ChildRange> constituentChildren(const Token& token) {
  if (token.kind() != TokenKind::group) return std::nullopt;
  return token.children();
}

std::string nodeLabel(const Token& token) {
  std::optional<ChildRange> readings = readingsOf(token);
  if (!readings) return token.function() + ":" + token.form();
  // As the tree line format joins them: a "|" only after a reading that had a word form.
  std::string functions, forms, word;
  for (const Token* reading : *readings) {
    if (!word.empty()) {
      functions += "|";
      forms += "|";
    }
    functions += reading->function();
    forms += reading->form();
    if (word.empty()) word = reading->wordForm();
  }
  return functions + ":" + forms;
}

std::string nodeWordForm(const Token& token) {
  std::optional<ChildRange> readings = readingsOf(token);
  if (!readings) return constituentChildren(token) ? std::string() : token.wordForm();
  for (const Token* reading : *readings) {
    if (!reading->wordForm().empty()) return reading->wordForm();
  }
  return "";
}

bool isDiscontinuousPiece(const Token& token) {
  return (!token.form().empty() && token.form().back() == '-') ||
         (!token.function().empty() && token.function().front() == '-');
}

namespace {

struct Pending {
  const Token* token;
  std::size_t parent;
  int depth;
};

void addNode(TreeShape& shape, const Pending& pending) {
  TreeNode node;
  node.token = pending.token;
  node.parent = pending.parent;
  node.depth = pending.depth;
  node.word = !constituentChildren(*pending.token);
  node.firstWord = node.endWord = shape.words.size();
  if (node.word) {
    node.endWord = node.firstWord + 1;
    shape.words.push_back(shape.nodes.size());
  }
  shape.nodes.push_back(std::move(node));
  if (pending.depth > 0) shape.nodes[pending.parent].children.push_back(shape.nodes.size() - 1);
}

// A constituent spans from its first child's first word to its last child's last word;
// children come after their parent, so going backwards sees them first.
void spanConstituents(TreeShape& shape) {
  for (std::size_t i = shape.nodes.size(); i-- > 0;) {
    TreeNode& node = shape.nodes[i];
    if (node.word || node.children.empty()) continue;
    node.firstWord = shape.nodes[node.children.front()].firstWord;
    node.endWord = shape.nodes[node.children.back()].endWord;
  }
}

}  // namespace

TreeShape shapeOf(const Token& root) {
  TreeShape shape;
  // Children are pushed right to left so that they come off left to right: depth-first order.
  std::vector<Pending> pending{{&root, 0, 0}};
  while (!pending.empty()) {
    const Pending next = pending.back();
    pending.pop_back();
    const std::size_t index = shape.nodes.size();
    addNode(shape, next);
    std::optional<ChildRange> children = constituentChildren(*next.token);
    if (!children) continue;
    for (auto child = children->rbegin(); child != children->rend(); ++child) {
      pending.push_back({*child, index, next.depth + 1});
    }
  }
  spanConstituents(shape);
  return shape;
}

}  // namespace synthor
