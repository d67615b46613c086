#include "treebank/TreebankTree.h"

#include <algorithm>
#include <deque>
#include <tuple>
#include <utility>

namespace synthor {

std::vector<std::vector<std::size_t>> wordPositionsUnder(const TreebankTree& tree) {
  std::vector<std::vector<std::size_t>> under(tree.nodes.size());
  // Every node comes before its children, so a walk from the last node up sees a node's
  // children finished before the node itself.
  for (std::size_t i = tree.nodes.size(); i-- > 0;) {
    const TreebankNode& node = tree.nodes[i];
    if (node.word) under[i].push_back(node.position);
    for (std::size_t child : node.children) {
      under[i].insert(under[i].end(), under[child].begin(), under[child].end());
    }
    std::sort(under[i].begin(), under[i].end());
  }
  return under;
}

namespace {

bool opens(const TreebankNode& node) { return node.form.size() > 1 && node.form.back() == '-'; }

bool continues(const TreebankNode& node) {
  return node.function.size() > 1 && node.function.front() == '-';
}

// The label all pieces of one split constituent share, without the marks.
std::pair<std::string, std::string> pieceKey(const TreebankNode& node) {
  std::string function = continues(node) ? node.function.substr(1) : node.function;
  std::string form = opens(node) ? node.form.substr(0, node.form.size() - 1) : node.form;
  return {std::move(function), std::move(form)};
}

TreebankNode withoutMarks(const TreebankNode& node) {
  TreebankNode clean = node;
  clean.children.clear();
  std::tie(clean.function, clean.form) = pieceKey(node);
  return clean;
}

// What is left to copy: the children of `from` in the old tree go under `to` in the new one.
struct ChildrenToCopy {
  std::size_t from;
  std::size_t to;
};

class Joiner {
 public:
  explicit Joiner(const TreebankTree& tree) : old_(tree) { joined_.partial = tree.partial; }

  TreebankTree run() {
    if (old_.nodes.empty()) return joined_;
    add(old_.nodes[0]);
    // Breadth first, so that the pieces of one constituent hand their children over in order.
    work_.push_back({0, 0});
    while (!work_.empty()) {
      const ChildrenToCopy next = work_.front();
      work_.pop_front();
      copyChildren(next);
    }
    return std::move(joined_);
  }

 private:
  std::size_t add(TreebankNode node) {
    node.children.clear();
    joined_.nodes.push_back(std::move(node));
    return joined_.nodes.size() - 1;
  }

  std::size_t addUnder(std::size_t parent, TreebankNode node) {
    const std::size_t added = add(std::move(node));
    joined_.nodes[parent].children.push_back(added);
    return added;
  }

  void copyChildren(const ChildrenToCopy& job) {
    // The pieces still open among these children, by their shared label, and the node each
    // became.
    std::vector<std::pair<std::pair<std::string, std::string>, std::size_t>> open;
    for (std::size_t child : old_.nodes[job.from].children) {
      const TreebankNode& node = old_.nodes[child];
      if (!opens(node) && !continues(node)) {
        const std::size_t added = addUnder(job.to, node);
        if (!node.word) work_.push_back({child, added});
        continue;
      }
      const auto key = pieceKey(node);
      auto found = std::find_if(open.begin(), open.end(),
                                [&key](const auto& piece) { return piece.first == key; });
      std::size_t joined = 0;
      if (continues(node) && found != open.end()) {
        joined = found->second;
        if (!opens(node)) open.erase(found);
      } else {
        TreebankNode head = withoutMarks(node);
        head.word = false;
        head.wordForm.clear();
        head.baseForm.clear();
        head.keptTags.clear();
        joined = addUnder(job.to, std::move(head));
        if (opens(node)) open.emplace_back(key, joined);
      }
      if (node.word) {
        addUnder(joined, withoutMarks(node));
      } else {
        work_.push_back({child, joined});
      }
    }
  }

  const TreebankTree& old_;
  TreebankTree joined_;
  std::deque<ChildrenToCopy> work_;
};

}  // namespace

TreebankTree joinSplitConstituents(const TreebankTree& tree) { return Joiner(tree).run(); }

}  // namespace synthor
