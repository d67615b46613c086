/*
 * Counts the trees a packed forest stands for without unpacking them, and lists the tokens such a
 * count can refuse. A node has the sum over its ways of the product of its children's counts, and
 * a group the sum over its nodes. Refused nodes are given by index, in the order of nodeTokens(),
 * and refused leaves by token, from those leafTokens() lists.
 */
#include <unordered_set>

#include "engine/PackedForest.h"
#include "tokens/Token.h"

namespace synthor {

std::vector<const Token*> PackedForest::nodeTokens() const {
  std::vector<const Token*> tokens;
  tokens.reserve(nodes_.size());
  for (const Node& node : nodes_) tokens.push_back(node.token);
  return tokens;
}

std::vector<const Token*> PackedForest::leafTokens() const {
  std::vector<const Token*> leaves;
  std::unordered_set<const Token*> seen;
  for (const Child& child : children_) {
    // The insertion succeeds on first sight alone, so a leaf that several ways share is listed
    // once.
    if (child.kind == ChildKind::kLeaf && seen.insert(child.leaf).second) {
      leaves.push_back(child.leaf);
    }
  }
  for (const Token* complete : complete_) {
    // A complete token with a group is counted through that group's nodes, so it is no leaf here.
    if (groupOf_.count(complete) == 0 && seen.insert(complete).second) leaves.push_back(complete);
  }
  return leaves;
}

Natural PackedForest::countWithout(const std::vector<bool>& refusedNodes,
                                   const std::unordered_set<const Token*>& refusedLeaves) const {
  // Nodes are recorded after every node their ways name (a first child in the pass before, the
  // others at positions done before), so one walk in that order sees each child's count first.
  std::vector<Natural> counts(nodes_.size());
  std::vector<Natural> groupCounts(groups_.size());
  std::vector<bool> groupDone(groups_.size(), false);
  const auto groupCount = [&](std::uint32_t group) -> const Natural& {
    // The sum is kept from the first request on, so asking before all the group's nodes are
    // counted would fix it too low.
    if (!groupDone[group]) {
      for (std::uint32_t node : groups_[group].nodes) groupCounts[group] += counts[node];
      groupDone[group] = true;
    }
    return groupCounts[group];
  };
  const auto leafCount = [&](const Token* leaf) {
    return Natural(refusedLeaves.count(leaf) ? 0 : 1);
  };
  for (std::size_t i = 0; i < nodes_.size(); ++i) {
    // A refused node keeps its initial zero, which zeroes each way that uses it. Nodes past the
    // end of a shorter `refusedNodes` are not refused.
    if (i < refusedNodes.size() && refusedNodes[i]) continue;
    Natural sum;
    for (const Way& way : nodes_[i].ways) {
      // Children counting 2 and 3 make 6 trees, and a second way over one accepted leaf raises the
      // node to 7. A way without children counts 1.
      Natural product = 1;
      for (std::uint32_t c = 0; c < way.arity && !product.isZero(); ++c) {
        const Child& child = children_[way.firstChild + c];
        switch (child.kind) {
          case ChildKind::kLeaf:
            product = product * leafCount(child.leaf);
            break;
          case ChildKind::kNode:
            product = product * counts[child.index];
            break;
          case ChildKind::kGroup:
            product = product * groupCount(child.index);
            break;
        }
      }
      sum += product;
    }
    counts[i] = std::move(sum);
  }
  Natural trees;
  for (const Token* complete : complete_) {
    const auto group = groupOf_.find(complete);
    trees += group == groupOf_.end() ? leafCount(complete) : groupCount(group->second);
  }
  return trees;
}

}  // namespace synthor
