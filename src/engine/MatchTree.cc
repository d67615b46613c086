#include "engine/MatchTree.h"

#include <algorithm>
#include <array>
#include <ostream>
#include <unordered_set>

#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "grammar/Symbol.h"

namespace synthor {

MatchTree::MatchTree(RENode* root, ParseContext& context)
    : branches({root}, PoolAllocator<RENode*>(context.branchPool)), context_(&context) {
  if (context.debugging(kDebugDetail)) context.out() << "Tree::Tree: " << toString() << "\n";
}

MatchTree::MatchTree(MatchTree* original)
    : branches(original->branches),
      multiplicity_(original->multiplicity_),
      parent(original),
      context_(original->context_) {
  for (RENode* node : branches) node->addCopy();
}

MatchTree::~MatchTree() {
  for (Branch it = begin(); it != end();) it = drop(it);
}

MatchTree::Branch MatchTree::addBranch(Branch it, const Symbol* symbol,
                                       const std::vector<RENode*>& children) {
  RENode* node = *it;
  if (context_->debugging(kDebugRule)) {
    context_->out() << toString() << "->addBranch(" << node->toString() << ", "
                    << symbol->toString() << ")\n";
  }
  const std::uint64_t count = multiplicity(node);
  for (RENode* child : children) {
    node->addChild();
    branches.insert(it, child);
    setMultiplicity(child, count);
  }
  multiplicity_.erase(node);
  Branch lastChild = std::prev(it);
  branches.erase(it);
  node->removeCopy();
  // The trace above wrote out the whole tree.
  context_->checkBudget(context_->debugging(kDebugRule) ? 1 + size() : 1);
  return lastChild;
}

MatchTree::Branch MatchTree::removeBranch(Branch it) {
  RENode* node = *it;
  if (context_->debugging(kDebugMatch)) context_->out() << "*remove* " << node->toString() << "\n";
  return drop(it);
}

MatchTree::Branch MatchTree::drop(Branch it) {
  RENode* node = *it;
  Branch following = branches.erase(it);
  multiplicity_.erase(node);
  node->removeCopy();
  // Free the node and every ancestor its death leaves without children or slots.
  while (node->isDead()) {
    RENode* parentNode = node->getParent();
    RENode::destroy(node, *context_);
    ++context_->nodesFreed;
    if (!parentNode) break;
    parentNode->removeChild();
    node = parentNode;
  }
  return following;
}

void MatchTree::clear() {
  for (Branch it = begin(); it != end();) it = removeBranch(it);
}

void MatchTree::commit(bool mergeEqual) {
  Branches& target = parent->branches;
  for (Branch it = target.begin(); it != target.end();) {
    RENode* node = *it;
    if (!node->isLeaf()) {
      // Extended in a working copy: its extensions come back with the copies.
      if (context_->debugging(kDebugDetail))
        context_->out() << "__Parent " << node->toString() << "\n";
      node->removeCopy();
      parent->multiplicity_.erase(node);
      it = target.erase(it);
    } else if (!node->isDead()) {
      if (context_->debugging(kDebugDetail))
        context_->out() << "__Live " << node->toString() << "\n";
      ++it;
    } else {
      if (context_->debugging(kDebugDetail))
        context_->out() << "__Dead " << node->toString() << "\n";
      *context_->errors << "*BUG* Tree::commit() :" << node->toString()
                        << " is dead. Tell Orvald his parser sux!\n";
      it = parent->removeBranch(it);
    }
  }
  if (context_->debugging(kDebugDetail)) {
    for (RENode* node : branches) context_->out() << "__New " << node->toString() << "\n";
  }
  if (mergeEqual) {
    mergeInto(target);
  } else {
    target.splice(target.end(), branches);
  }
}

// A node the target still holds takes this copy's slot into its multiplicity; the others are
// appended in order, with theirs.
void MatchTree::mergeInto(Branches& target) {
  // The nodes the target held before the merge. Most targets hold a handful, which a scan of a
  // copy on the stack finds faster than a set is built.
  constexpr std::size_t kScanned = 16;
  std::array<const RENode*, kScanned> few;
  const bool scan = target.size() <= kScanned;
  std::unordered_set<const RENode*> many;
  if (scan) {
    std::copy(target.begin(), target.end(), few.begin());
  } else {
    many.insert(target.begin(), target.end());
  }
  const auto fewEnd = few.begin() + (scan ? target.size() : 0);
  auto isHeld = [&](const RENode* node) {
    return scan ? std::find(few.begin(), fewEnd, node) != fewEnd : many.count(node) != 0;
  };
  for (RENode* node : branches) {
    const std::uint64_t count = multiplicity(node);
    if (isHeld(node)) {
      parent->setMultiplicity(node, parent->multiplicity(node) + count);
      node->removeCopy();
    } else {
      target.push_back(node);
      parent->setMultiplicity(node, count);
    }
  }
  branches.clear();
  multiplicity_.clear();
}

void MatchTree::setMultiplicity(const RENode* node, std::uint64_t count) {
  if (count > 1) {
    multiplicity_[node] = count;
  } else {
    multiplicity_.erase(node);
  }
}

std::string MatchTree::toString() const {
  std::string text = "Tree[\n";
  for (const RENode* node : branches) text += "  " + node->toString() + "\n";
  return text + "]Tree";
}

}  // namespace synthor
