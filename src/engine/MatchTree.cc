#include "engine/MatchTree.h"

#include <algorithm>
#include <ostream>

#include "base/Assert.h"
#include "base/Saturating.h"
#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "grammar/Symbol.h"

namespace synthor {

MatchTree::MatchTree(ParseContext& context)
    : branches(
          CountingAllocator<Branch>(context.branchMemory, context.branchBytes, &context.budget)),
      waiting(
          CountingAllocator<Branch>(context.branchMemory, context.branchBytes, &context.budget)),
      context_(&context) {}

MatchTree::MatchTree(RENode* root, ParseContext& context) : MatchTree(context) { plant(root); }

void MatchTree::plant(RENode* root) {
  try {
    branches.push_back({root, 1});
  } catch (...) {
    drop({root, 1});  // the root was made for this tree alone
    throw;
  }
  if (context_->debugging(kDebugDetail)) context_->out() << "Tree::Tree: " << toString() << "\n";
}

void MatchTree::copy(const MatchTree& original) {
  branches.assign(original.branches.begin(), original.branches.end());
  // One slot per branch, whatever its multiplicity. Shared nodes thus survive a removal made in
  // only one of the two trees.
  for (const Branch& branch : branches) branch.node->addCopy();
}

void MatchTree::release() {
  for (const Branch& branch : branches) drop(branch);
  // A pass may have been abandoned half-way. The entries before `nextWaiting` were kept, replaced
  // or removed already, so dropping them too would give up their slots twice.
  for (; passing(); ++nextWaiting) drop(current());
  branches.clear();
  waiting.clear();
  nextWaiting = 0;
}

void MatchTree::beginPass() {
  // Swapping trades the buffers and keeps both capacities. `waiting` must be empty here: entries
  // left in it would be cleared below with their slots still counted.
  waiting.swap(branches);
  branches.clear();
  nextWaiting = 0;
}

// Every step of a pass moves its branch only once the room for it is taken: an allocation or a
// budget that fails leaves the branch waiting, and the tree whole.
void MatchTree::keep() {
  branches.push_back(current());
  ++nextWaiting;
}

// Grows `buffer` as pushing `more` branches one by one would, but before the first of them.
void MatchTree::makeRoom(Branches& buffer, std::size_t more) {
  const std::size_t needed = buffer.size() + more;
  if (needed <= buffer.capacity()) return;
  std::size_t capacity = std::max<std::size_t>(buffer.capacity(), 1);
  while (capacity < needed) capacity *= 2;
  buffer.reserve(capacity);
}

void MatchTree::replace(const Symbol* symbol, const std::vector<RENode*>& children) {
  const Branch extended = current();
  if (context_->debugging(kDebugRule)) {
    context_->out() << toString() << "->addBranch(" << extended.node->toString() << ", "
                    << symbol->toString() << ")\n";
  }
  makeRoom(branches, children.size());
  for (RENode* child : children) {
    extended.node->addChild();
    branches.push_back({child, extended.multiplicity});
  }
  ++nextWaiting;
  extended.node->removeCopy();
  // The trace above wrote out the whole tree.
  context_->checkBudget(context_->debugging(kDebugRule) ? 1 + size() : 1);
}

void MatchTree::remove() {
  const Branch removed = current();
  if (context_->debugging(kDebugMatch)) {
    context_->out() << "*remove* " << removed.node->toString() << "\n";
  }
  ++nextWaiting;
  drop(removed);
}

void MatchTree::endPass() {
  // Clearing touches no node's counts, so the pass must have visited every branch before it ends.
  waiting.clear();
  nextWaiting = 0;
}

void MatchTree::drop(const Branch& branch) {
  RENode* node = branch.node;
  node->removeCopy();
  // Free the node and every ancestor its death leaves without children or slots.
  while (node->isDead()) {
    RENode* parentNode = node->getParent();
    RENode::destroy(node, *context_);
    SYNTHOR_ASSERT(context_->nodesFreed < context_->nodesCreated);
    ++context_->nodesFreed;
    if (!parentNode) break;
    parentNode->removeChild();
    node = parentNode;
  }
}

void MatchTree::clear() {
  beginPass();
  while (passing()) remove();
  endPass();
}

void MatchTree::commitInto(MatchTree& parent, bool mergeEqual) {
  const bool tracing = context_->debugging(kDebugDetail);
  parent.beginPass();
  while (parent.passing()) {
    RENode* node = parent.current().node;
    if (!node->isLeaf()) {
      // Extended in a working copy: its extensions come back with the copies.
      if (tracing) context_->out() << "__Parent " << node->toString() << "\n";
      node->removeCopy();
      ++parent.nextWaiting;
    } else if (!node->isDead()) {
      if (tracing) context_->out() << "__Live " << node->toString() << "\n";
      parent.keep();
    } else {
      if (tracing) context_->out() << "__Dead " << node->toString() << "\n";
      *context_->errors << "*BUG* Tree::commit() :" << node->toString()
                        << " is dead. Tell Orvald his parser sux!\n";
      SYNTHOR_ASSERT(!"a committed branch ends at a dead node");
      parent.remove();
    }
  }
  parent.endPass();
  if (tracing) {
    for (const Branch& branch : branches)
      context_->out() << "__New " << branch.node->toString() << "\n";
  }
  if (mergeEqual) {
    mergeInto(parent);
  } else {
    parent.branches.insert(parent.branches.end(), branches.begin(), branches.end());
  }
  branches.clear();
}

// A node the parent still holds takes this copy's slot into its multiplicity; the others are
// appended in order, with theirs. (The fast engine never holds a node twice in one tree.)
void MatchTree::mergeInto(MatchTree& parent) {
  // The nodes the parent held before the merge. Most parents hold a handful, which a scan finds
  // faster than a sorted index is built.
  constexpr std::size_t kScanned = 16;
  Branches& target = parent.branches;
  const std::size_t held = target.size();
  std::vector<std::pair<const RENode*, std::size_t>>& index = context_->scratch.heldBranches;
  index.clear();
  if (held > kScanned) {
    for (std::size_t i = 0; i < held; ++i) index.emplace_back(target[i].node, i);
    std::sort(index.begin(), index.end());
  }
  auto slotOf = [&](const RENode* node) -> Branch* {
    if (held <= kScanned) {
      auto found = std::find_if(target.begin(), target.begin() + held,
                                [node](const Branch& branch) { return branch.node == node; });
      return found == target.begin() + held ? nullptr : &*found;
    }
    auto found = std::lower_bound(index.begin(), index.end(), std::make_pair(node, std::size_t{0}));
    return found == index.end() || found->first != node ? nullptr : &target[found->second];
  };
  std::size_t moved = 0;
  try {
    for (; moved < branches.size(); ++moved) {
      const Branch& branch = branches[moved];
      if (Branch* slot = slotOf(branch.node)) {
        slot->multiplicity = saturatingAdd(slot->multiplicity, branch.multiplicity);
        branch.node->removeCopy();
      } else {
        target.push_back(branch);
      }
    }
  } catch (...) {
    // The parent holds the slots moved so far: this copy keeps only the rest.
    branches.erase(branches.begin(), branches.begin() + static_cast<std::ptrdiff_t>(moved));
    throw;
  }
}

std::string MatchTree::toString() const {
  std::string text = "Tree[\n";
  for (const Branch& branch : branches) text += "  " + branch.node->toString() + "\n";
  for (std::size_t i = nextWaiting; i < waiting.size(); ++i) {
    text += "  " + waiting[i].node->toString() + "\n";
  }
  return text + "]Tree";
}

}  // namespace synthor
