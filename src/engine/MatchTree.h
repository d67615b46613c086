// Match trees: the open ends of a rule-body match in progress.
#pragma once

#include <cstdint>
#include <list>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/PoolAllocator.h"

namespace synthor {

class RENode;
class Symbol;
struct ParseContext;

// The tree's nodes are linked by their parent pointers; a MatchTree keeps only the branch list.
// Working copies share nodes with the tree they were made from; each node counts its children
// and the branch slots that hold it, and is freed here the moment both counts reach zero.
//
// The exact engine may hold one node in several slots of a tree (an optional part that matched
// nothing leaves its branch twice), and extends each slot separately. The fast engine keeps
// such a node in one slot with the number of slots it stands for, its multiplicity.
class MatchTree {
 public:
  // The list's nodes come from the parse's branch pool (ParseContext::branchPool).
  using Branches = std::list<RENode*, PoolAllocator<RENode*>>;
  using Branch = Branches::iterator;

  MatchTree(RENode* root, ParseContext& context);
  // A working copy of `parent`, to be merged back by commit().
  explicit MatchTree(MatchTree* parent);
  // Frees what only this tree holds: a match abandoned half-way leaves nothing behind.
  ~MatchTree();
  MatchTree(const MatchTree&) = delete;
  MatchTree& operator=(const MatchTree&) = delete;

  ParseContext& context() const { return *context_; }

  Branch begin() { return branches.begin(); }
  Branch end() { return branches.end(); }
  std::size_t size() const { return branches.size(); }

  // Replaces the branch at `it` by `children` (never empty); returns the last child's position.
  Branch addBranch(Branch it, const Symbol* symbol, const std::vector<RENode*>& children);
  // Removes the branch at `it`, freeing what died; returns the position that followed it.
  Branch removeBranch(Branch it);
  void clear();
  // Merges this working copy into the tree it was made from and leaves it empty. With
  // `mergeEqual` (the fast policy), a node both hold keeps one slot, the multiplicities added.
  void commit(bool mergeEqual);
  std::string toString() const;

  // How many slots of the exact engine the branch holding `node` stands for.
  std::uint64_t multiplicity(const RENode* node) const {
    auto found = multiplicity_.find(node);
    return found == multiplicity_.end() ? 1 : found->second;
  }

 private:
  // Gives up the branch at `it` and frees every node its death leaves unheld.
  Branch drop(Branch it);
  void setMultiplicity(const RENode* node, std::uint64_t count);
  void mergeInto(Branches& target);

  Branches branches;
  // The branches whose multiplicity is above 1 (fast engine only).
  std::unordered_map<const RENode*, std::uint64_t> multiplicity_;
  MatchTree* parent = nullptr;
  ParseContext* context_;
};

}  // namespace synthor
