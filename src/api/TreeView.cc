/*
 * Answers a caller's questions about a finished parse straight from its flat TreeTable. A Tree is
 * only a shared pointer to the result and a node number, so each accessor looks its node up again
 * and moving about the tree copies no nodes. Parse::node makes the first handles, and child and
 * parent make further ones from indexes stored in the table. Handles made here share ownership
 * with the parse, and references they return into the table stay valid while some handle to that
 * result lives.
 */
#include "api/ParseResult.h"

namespace synthor::api {

namespace {

const TreeTable::Node& nodeOf(const Tree::Result& result, std::size_t node) {
  return result.table.nodes[node];
}

const std::string& stringOf(const Tree::Result& result, std::size_t node, int which) {
  return result.table.text(nodeOf(result, node).strings[which]);
}

// Works by position: the six slots of `strings` have the same order as the members of Reading, so
// reordering either one would swap strings without a compile error.
Reading readingOf(const TreeTable& table, const TreeTable::Node& node) {
  return {table.text(node.strings[0]), table.text(node.strings[1]), table.text(node.strings[2]),
          table.text(node.strings[3]), table.text(node.strings[4]), table.text(node.strings[5])};
}

// Tree::readings returns a reference, so the empty answer needs an object that outlives the call.
const std::vector<Reading> kNoReadings;

}  // namespace

std::vector<Reading> Parse::words() const {
  std::vector<Reading> words;
  const TreeTable& table = impl_->result.table;
  words.reserve(table.words.size());
  for (const TreeTable::Node& word : table.words) words.push_back(readingOf(table, word));
  return words;
}

namespace {

// A word's own word form, or that of an ambiguous word's first reading that has one.
const std::string& wordFormOf(const TreeTable& table, const TreeTable::Node& node) {
  switch (node.kind) {
    case TreeTable::Kind::constituent:
      return table.text(0);
    case TreeTable::Kind::ambiguousWord:
      for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
        // Index 0 is the empty text, so comparing the index is enough to tell that a reading has
        // no word form.
        if (table.readings[i].strings[4] != 0) return table.text(table.readings[i].strings[4]);
      }
      return table.text(0);
    case TreeTable::Kind::word:
      break;
  }
  return table.text(node.strings[4]);
}

}  // namespace

std::vector<std::string> Parse::wordForms() const {
  std::vector<std::string> forms;
  const TreeTable& table = impl_->result.table;
  forms.reserve(table.words.size());
  for (const TreeTable::Node& word : table.words) forms.push_back(wordFormOf(table, word));
  return forms;
}

// Does not check `node`; child() and Parse::node test the range before they come here, and
// parent() takes its index from the table.
Tree::Tree(std::shared_ptr<const Result> result, std::size_t node)
    : result_(std::move(result)), node_(node) {}

const std::string& Tree::function() const { return stringOf(*result_, node_, 0); }
const std::string& Tree::form() const { return stringOf(*result_, node_, 1); }
const std::string& Tree::function2() const { return stringOf(*result_, node_, 2); }
const std::string& Tree::form2() const { return stringOf(*result_, node_, 3); }

const std::string& Tree::wordForm() const {
  return wordFormOf(result_->table, nodeOf(*result_, node_));
}

const std::string& Tree::baseForm() const { return stringOf(*result_, node_, 5); }

// As the tree line format labels a node: an ambiguous word joins its readings' functions and
// forms with "|", a "|" only after a reading that had a word form.
std::string Tree::label() const {
  // Two readings S:n and Od:n that both have word forms give "S|Od:n|n". If the first has none, no
  // bar precedes the second: "SOd:nn".
  const TreeTable::Node& node = nodeOf(*result_, node_);
  const TreeTable& table = result_->table;
  if (node.kind != TreeTable::Kind::ambiguousWord) return function() + ":" + form();
  std::string functions, forms;
  bool word = false;
  for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
    const TreeTable::Node& reading = table.readings[i];
    if (word) {
      functions += "|";
      forms += "|";
    }
    functions += table.text(reading.strings[0]);
    forms += table.text(reading.strings[1]);
    if (!word) word = reading.strings[4] != 0;
  }
  return functions + ":" + forms;
}

bool Tree::isWord() const { return nodeOf(*result_, node_).kind != TreeTable::Kind::constituent; }
std::size_t Tree::start() const { return nodeOf(*result_, node_).start; }
std::size_t Tree::end() const { return nodeOf(*result_, node_).end; }

std::size_t Tree::childCount() const {
  const TreeTable::Node& node = nodeOf(*result_, node_);
  // An ambiguous word's `count` is its number of readings, not of children, so it must not be
  // passed on here.
  return node.kind == TreeTable::Kind::constituent ? node.count : 0;
}

Tree Tree::child(std::size_t index) const {
  // `links` is one array for the whole table, so an index past this node's count could silently
  // reach a child of another node.
  if (index >= childCount()) {
    throw std::out_of_range("child " + std::to_string(index) + " of a node with " +
                            std::to_string(childCount()) + " children");
  }
  return Tree(result_, result_->table.links[nodeOf(*result_, node_).first + index]);
}

const GrammarRule* Tree::rule() const {
  const std::uint32_t rule = nodeOf(*result_, node_).rule;
  if (rule == TreeTable::kNone) return nullptr;
  return &result_->parse->grammar->rules[rule];
}

std::vector<Tree> Tree::children() const {
  std::vector<Tree> children;
  const std::size_t count = childCount();
  children.reserve(count);
  for (std::size_t i = 0; i < count; ++i) children.push_back(child(i));
  return children;
}

const std::vector<Reading>& Tree::readings() const {
  const std::uint32_t list = nodeOf(*result_, node_).readingList;
  return list == TreeTable::kNone ? kNoReadings : result_->table.readingLists[list];
}

std::size_t Tree::index() const { return node_; }

Parse Tree::parse() const {
  // Points at the parse but shares the ownership `result_` already has, so the new handle keeps
  // the same parse alive and copies nothing.
  return Parse(std::shared_ptr<const Parse::Impl>(result_, result_->parse));
}

std::optional<Tree> Tree::parent() const {
  const std::uint32_t parent = nodeOf(*result_, node_).parent;
  if (parent == TreeTable::kNone) return std::nullopt;
  return Tree(result_, parent);
}

std::size_t Parse::nodeCount() const { return impl_->result.table.nodes.size(); }

Tree Parse::node(std::size_t index) const {
  if (index >= nodeCount()) {
    throw std::out_of_range("node " + std::to_string(index) + " of a parse with " +
                            std::to_string(nodeCount()) + " nodes");
  }
  // The pointer addresses the result inside the Impl while counting as an owner of the whole Impl.
  // A Tree therefore stays usable after the Parse it came from is destroyed.
  return Tree(std::shared_ptr<const Tree::Result>(impl_, &impl_->result), index);
}

Grammar Parse::grammar() const { return Grammar(impl_->grammar); }

}  // namespace synthor::api
