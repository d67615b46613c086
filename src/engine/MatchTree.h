// Match trees: the open ends of a rule-body match in progress.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/CountingAllocator.h"

namespace synthor {

class RENode;
class Symbol;
struct ParseContext;

// One open end of a match: a node, and how many slots of the exact engine it stands for.
struct Branch {
  RENode* node;
  std::uint64_t multiplicity;
};

// The tree's nodes are linked by their parent pointers; a MatchTree keeps only its branches, in
// order, in a flat buffer. Working copies share nodes with the tree they were made from; each
// node counts its children and the branch slots that hold it, and is freed here the moment both
// counts reach zero.
//
// The exact engine may hold one node in several slots of a tree (an optional part that matched
// nothing leaves its branch twice), and extends each slot separately. The fast engine keeps
// such a node in one slot with the number of slots it stands for, its multiplicity.
//
// The branches are changed by passes: each branch in turn is kept, replaced by its extensions
// or removed. During a pass the branches not yet visited wait in a second buffer, so that the
// tree still reads, at every moment, as its branches in order (those written so far, then
// those left). Both buffers keep their capacity, and the parse's MatchTreePool reuses trees, so
// that once warm a pass or a copy allocates nothing.
class MatchTree {
 public:
  using Branches = std::vector<Branch, CountingAllocator<Branch>>;

  // An empty tree; its buffers' bytes are counted in the context's `branchBytes`.
  explicit MatchTree(ParseContext& context);
  MatchTree(RENode* root, ParseContext& context);
  // Frees what only this tree holds: a match abandoned half-way leaves nothing behind.
  ~MatchTree() { release(); }
  MatchTree(const MatchTree&) = delete;
  MatchTree& operator=(const MatchTree&) = delete;

  ParseContext& context() const { return *context_; }

  // Makes this empty tree hold `root` alone.
  void plant(RENode* root);
  // Makes this empty tree a working copy of `original`, to be merged back by commitInto().
  void copy(const MatchTree& original);
  // Gives up every branch, freeing what dies, without a trace.
  void release();

  // The branches, outside a pass.
  Branches::const_iterator begin() const { return branches.begin(); }
  Branches::const_iterator end() const { return branches.end(); }
  std::size_t size() const { return branches.size() + waiting.size() - nextWaiting; }

  void beginPass();
  bool passing() const { return nextWaiting < waiting.size(); }
  // The branch the pass is at.
  const Branch& current() const { return waiting[nextWaiting]; }
  void keep();
  // Replaces the current branch by `children` (never empty), which the pass then leaves alone.
  void replace(const Symbol* symbol, const std::vector<RENode*>& children);
  // Removes the current branch, freeing what died.
  void remove();
  void endPass();

  // Removes every branch, in order.
  void clear();
  // Merges this working copy into `parent`, the tree it was made from, and leaves it empty.
  // With `mergeEqual` (the fast policy), a node both hold keeps one slot, the multiplicities
  // added.
  void commitInto(MatchTree& parent, bool mergeEqual);
  std::string toString() const;

 private:
  // Gives up `branch`'s slot and frees every node its death leaves unheld.
  void drop(const Branch& branch);
  void mergeInto(MatchTree& parent);
  static void makeRoom(Branches& buffer, std::size_t more);

  Branches branches;
  // During a pass: the branches as they were, from `nextWaiting` on not yet visited.
  Branches waiting;
  std::size_t nextWaiting = 0;
  ParseContext* context_;
};

}  // namespace synthor
