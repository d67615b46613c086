/*
 * Flattens the selected trees of a parse into one node array and answers the public tree handles
 * from it. buildTreeView appends each tree's nodes, root first, with their strings, spans and
 * child indexes worked out in advance. A Tree is then just a shared pointer to that result and a
 * node index, so its accessors are lookups and stepping to a child changes only the index.
 */
#include "api/ParseResult.h"
#include "output/TreeShape.h"
#include "output/WordPositions.h"
#include "tokens/Token.h"

namespace synthor::api {

namespace {

Reading readingOf(const Token& token) {
  return {token.function, token.form, token.function2, token.form2, token.wordForm, token.baseForm};
}

// Appends the nodes of one tree, depth first, the root first.
void addTree(Tree::Result& view, const Token& root, bool partial,
             const std::vector<Token*>& words) {
  const TreeShape shape = shapeOf(root);
  const std::vector<std::size_t> positions = sentencePositions(words, shape);
  // Child indexes in the shape count from this tree's own root, while the array may already hold
  // earlier trees. With 5 nodes there, base is 5 and child 2 is stored as 7.
  const std::size_t base = view.nodes.size();
  view.roots.push_back(base);
  for (const TreeNode& shaped : shape.nodes) {
    Tree::Result::Node node;
    node.token = shaped.token;
    node.strings = readingOf(*shaped.token);
    node.strings.wordForm = nodeWordForm(*shaped.token);
    node.label = nodeLabel(*shaped.token);
    node.word = shaped.word;
    // A token no rule built leaves the field unset, which Tree::rule() turns into null.
    if (shaped.token->builtBy != Token::kNoRule) node.rule = shaped.token->builtBy;
    const WordSpan span = spanOf(shaped, positions, words.size());
    node.start = span.start;
    node.end = span.end;
    for (std::size_t child : shaped.children) node.children.push_back(base + child);
    if (std::optional<ChildRange> readings = readingsOf(*shaped.token)) {
      for (const Token* reading : *readings) node.readings.push_back(readingOf(*reading));
    }
    view.nodes.push_back(std::move(node));
  }
  // Has to follow the loop, since the root's node exists only once it has been appended.
  view.nodes[base].partialRoot = partial;
}

}  // namespace

// Appends without clearing, so a second call on the same parse would list its trees twice. The
// back pointer lets Tree::rule() reach the grammar.
void buildTreeView(Parse::Impl& parse) {
  parse.view.parse = &parse;
  for (const Token* root : parse.selection.trees) {
    addTree(parse.view, *root, !parse.selection.complete, parse.sentence->words());
  }
}

std::vector<Reading> Parse::words() const {
  std::vector<Reading> words;
  if (!impl_->sentence) return words;
  for (const Token* word : impl_->sentence->words()) words.push_back(readingOf(*word));
  return words;
}

Tree::Tree(std::shared_ptr<const Result> result, std::size_t node)
    : result_(std::move(result)), node_(node) {}

const std::string& Tree::function() const { return result_->nodes[node_].strings.function; }
const std::string& Tree::form() const { return result_->nodes[node_].strings.form; }
const std::string& Tree::function2() const { return result_->nodes[node_].strings.function2; }
const std::string& Tree::form2() const { return result_->nodes[node_].strings.form2; }
const std::string& Tree::wordForm() const { return result_->nodes[node_].strings.wordForm; }
const std::string& Tree::baseForm() const { return result_->nodes[node_].strings.baseForm; }
std::string Tree::label() const { return result_->nodes[node_].label; }
bool Tree::isWord() const { return result_->nodes[node_].word; }
std::size_t Tree::start() const { return result_->nodes[node_].start; }
std::size_t Tree::end() const { return result_->nodes[node_].end; }
std::size_t Tree::childCount() const { return result_->nodes[node_].children.size(); }

Tree Tree::child(std::size_t index) const {
  // The stored index already counts from the start of the array; at() throws std::out_of_range
  // when there is no such child.
  return Tree(result_, result_->nodes[node_].children.at(index));
}

const GrammarRule* Tree::rule() const {
  const std::optional<std::size_t>& rule = result_->nodes[node_].rule;
  if (!rule) return nullptr;
  return &result_->parse->grammar->rules[*rule];
}

std::vector<Tree> Tree::children() const {
  std::vector<Tree> children;
  for (std::size_t child : result_->nodes[node_].children) children.push_back(Tree(result_, child));
  return children;
}

const std::vector<Reading>& Tree::readings() const { return result_->nodes[node_].readings; }

}  // namespace synthor::api
