/*
 * Records packed states as nodes, groups and ways, then unpacks the first complete trees from them
 * lazily. Recording comes first: a node is added before its ways, and the counts are set before a
 * list's length is asked, since a group's sum is cached. firstTrees() then merges the lists of the
 * complete states: ensure() has makeNext() append members, in order, until the head of a list
 * exists, compare() picks the least head, and build() turns it into tokens. Members and built
 * constituents are kept, so later trees reuse them.
 */
#include "engine/PackedForest.h"

#include <unordered_set>

#include "base/Assert.h"
#include "engine/ParseContext.h"
#include "grammar/Expression.h"
#include "grammar/Grammar.h"
#include "grammar/Rule.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

namespace {

// What a way, a child and a member hold, for the budget.
constexpr std::size_t kBytesPerWay = sizeof(std::uint64_t) + 64;
constexpr std::size_t kBytesPerChild = 48;

bool plainSequence(const RegExpr& body) {
  std::vector<const RegExpr*> pending{&body};
  while (!pending.empty()) {
    const RegExpr* expr = pending.back();
    pending.pop_back();
    // A null part makes the body not plain, so the grammar is turned down rather than the pointer
    // followed.
    if (!expr) return false;
    if (expr->kind == RegExpr::Kind::literal) continue;
    if (expr->kind != RegExpr::Kind::sequence) return false;
    const auto* sequence = static_cast<const SequenceExpr*>(expr);
    pending.push_back(sequence->first);
    pending.push_back(sequence->second);
  }
  return true;
}

// Compares rather than subtracts: an unsigned difference would wrap, and its sign as an int would
// mean nothing.
int order(std::uint64_t a, std::uint64_t b) { return a < b ? -1 : (b < a ? 1 : 0); }

}  // namespace

bool grammarUnpacksInOrder(const Grammar& grammar) {
  for (const Rule* rule : grammar.rules()) {
    if (!plainSequence(*rule->body)) return false;
  }
  return true;
}

// The word ranks 0 and its readings 1, 2 and so on, which is how compare() orders two leaves.
void PackedForest::addWord(const Token& word) {
  readingRank_[&word] = 0;
  if (std::optional<ChildRange> readings = word.readings()) {
    unsigned rank = 0;
    for (const Token* reading : *readings) readingRank_[reading] = ++rank;
  }
}

void PackedForest::addNode(const Token* token, unsigned pass, const Token* listed) {
  const auto number = static_cast<std::uint32_t>(nodes_.size());
  nodes_.push_back(Node{token, pass, Natural(), {}, {}, {}});
  nodeOf_.emplace(token, number);
  // Offers the next free group number. When `listed` has a group already, emplace keeps the old
  // number and groups_ must not grow, or the numbers and the places would drift apart.
  const auto group = groupOf_.emplace(listed, static_cast<std::uint32_t>(groups_.size()));
  if (group.second) groups_.emplace_back();
  groups_[group.first->second].nodes.push_back(number);
  context_.budget.charge(sizeof(Node) + sizeof(Group) + 64);
}

void PackedForest::addWay(const Token* node, std::uint32_t rule, ChildRange children) {
  Node& held = nodes_[nodeOf_.at(node)];
  // Children and odometer digits are held as offsets, since both vectors move as they grow. A node
  // with two ways of two children each has four digits: the first way's start at 0, the second's
  // at 2.
  Way way{rule, static_cast<std::uint32_t>(children_.size()),
          static_cast<std::uint32_t>(children.size()),
          static_cast<std::uint32_t>(held.odometer.size())};
  bool first = true;
  for (Token* child : children) {
    // A first child began here in the last pass; the others are listed at later positions.
    const auto& found = first ? nodeOf_ : groupOf_;
    // A child recorded in neither role is a word or a reading, and stands for itself alone.
    const auto at = found.find(child);
    if (at == found.end()) {
      children_.push_back(Child{ChildKind::kLeaf, 0, child});
    } else {
      children_.push_back(Child{first ? ChildKind::kNode : ChildKind::kGroup, at->second, nullptr});
    }
    first = false;
  }
  held.ways.push_back(way);
  held.odometer.resize(held.odometer.size() + way.arity, 0);
  context_.budget.charge(kBytesPerWay + children.size() * kBytesPerChild);
}

void PackedForest::setCount(const Token* node, const Natural& count) {
  nodes_[nodeOf_.at(node)].count = count;
}

Natural PackedForest::lengthOf(const Child& child) {
  switch (child.kind) {
    case ChildKind::kLeaf:
      return 1;
    case ChildKind::kNode:
      return nodes_[child.index].count;
    case ChildKind::kGroup: {
      Group& group = groups_[child.index];
      // Zero means not summed yet. The sum is kept from then on, so the counts of the group's
      // nodes must be final at the first call.
      if (group.count.isZero()) {
        for (std::uint32_t node : group.nodes) group.count += nodes_[node].count;
      }
      return group.count;
    }
  }
  return 0;
}

// The index-th constituent a child's list holds for it: a group's are its passes' in turn.
std::optional<PackedForest::Ref> PackedForest::resolve(const Child& child, std::uint64_t index) {
  switch (child.kind) {
    case ChildKind::kLeaf:
      return Ref{Ref::kLeaf, 0, child.leaf};
    case ChildKind::kNode:
      return Ref{child.index, index, nullptr};
    case ChildKind::kGroup:
      // With counts 3 and 2, index 4 passes over the first node, becomes 1, and names member 1 of
      // the second. A count is subtracted only when it is no greater than the index, so it fits in
      // 64 bits.
      for (std::uint32_t node : groups_[child.index].nodes) {
        const Natural& count = nodes_[node].count;
        if (Natural(index) < count) return Ref{node, index, nullptr};
        index -= count.below64();
      }
      break;
  }
  SYNTHOR_ASSERT(false);
  return std::nullopt;
}

bool PackedForest::made(const Ref& ref) const {
  // Members are appended in order and never removed, so the length alone tells whether one exists.
  return ref.node == Ref::kLeaf || nodes_[ref.node].members.size() > ref.index;
}

unsigned PackedForest::rankOf(const Token* leaf) const {
  const auto found = readingRank_.find(leaf);
  return found == readingRank_.end() ? 0 : found->second;
}

// The enumerating engine's order of two constituents of one list. Two members of one node
// are in the order they were made; of two nodes, the earlier pass comes first, then the earlier
// rule, then the first child that differs decides, in its own list: a loop, not calls, since
// that goes as deep as the trees.
int PackedForest::compare(Ref a, Ref b) const {
  for (;;) {
    if (a == b) return 0;
    if (a.node == Ref::kLeaf || b.node == Ref::kLeaf) {
      if (a.node != b.node) return a.node == Ref::kLeaf ? -1 : 1;  // the word comes first
      return order(rankOf(a.leaf), rankOf(b.leaf));
    }
    // Members of a node are made in list order, so their places decide without a look at their
    // children.
    if (a.node == b.node) return order(a.index, b.index);
    const Node& left = nodes_[a.node];
    const Node& right = nodes_[b.node];
    if (left.pass != right.pass) return order(left.pass, right.pass);
    // From here on both members must have been made already; callers see to that through ensure()
    // or makeNext().
    const Member& ma = left.members[a.index];
    const Member& mb = right.members[b.index];
    const Way& wa = left.ways[ma.way];
    const Way& wb = right.ways[mb.way];
    if (wa.rule != wb.rule) return order(wa.rule, wb.rule);
    std::uint32_t slot = 0;
    while (slot < wa.arity && slot < wb.arity &&
           memberChildren_[ma.firstChild + slot] == memberChildren_[mb.firstChild + slot]) {
      ++slot;
    }
    // When one runs out of children with no difference found, the shorter comes first.
    if (slot == wa.arity || slot == wb.arity) return order(wa.arity, wb.arity);
    a = memberChildren_[ma.firstChild + slot];
    b = memberChildren_[mb.firstChild + slot];
  }
}

// Two ways of one node, at their odometers, whose children are all made.
int PackedForest::compareWays(const Node& node, const Way& a, const Way& b) {
  // Both ways belong to one node and so to one pass, which leaves the rule as the first thing to
  // compare.
  if (a.rule != b.rule) return order(a.rule, b.rule);
  for (std::uint32_t slot = 0; slot < a.arity && slot < b.arity; ++slot) {
    const int decided =
        compare(*resolve(children_[a.firstChild + slot], node.odometer[a.odometerAt + slot]),
                *resolve(children_[b.firstChild + slot], node.odometer[b.odometerAt + slot]));
    if (decided != 0) return decided;
  }
  return order(a.arity, b.arity);
}

// The next choice of children, the last child fastest, as the engine extends its branches.
void PackedForest::advance(Node& node, Way& way) {
  // Counts like an odometer: over lists of lengths 2 and 3, the choice (0, 2) turns into (1, 0).
  // After (1, 2) both digits wrap to 0 and the way is exhausted, as is a way without children
  // after its single member.
  for (std::uint32_t slot = way.arity; slot-- > 0;) {
    std::uint64_t& at = node.odometer[way.odometerAt + slot];
    if (Natural(at + 1) < lengthOf(children_[way.firstChild + slot])) {
      ++at;
      return;
    }
    at = 0;
  }
  way.exhausted = true;
}

std::optional<PackedForest::Ref> PackedForest::makeNext(std::uint32_t number) {
  Node& node = nodes_[number];
  // The ways can be compared only once the children at their odometers exist. The first one
  // missing is returned with nothing changed, and the caller makes it and asks again.
  for (const Way& way : node.ways) {
    if (way.exhausted) continue;
    for (std::uint32_t slot = 0; slot < way.arity; ++slot) {
      const Ref child =
          *resolve(children_[way.firstChild + slot], node.odometer[way.odometerAt + slot]);
      if (!made(child)) return child;
    }
  }
  // A merge: each way yields its choices in ascending order, so the least of the current ones is
  // the node's next member. On a tie the way recorded first stays.
  Way* best = nullptr;
  for (Way& way : node.ways) {
    if (!way.exhausted && (!best || compareWays(node, way, *best) < 0)) best = &way;
  }
  SYNTHOR_ASSERT(best);
  if (!best) return std::nullopt;
  const Member member{static_cast<std::uint32_t>(best - node.ways.data()),
                      static_cast<std::uint32_t>(memberChildren_.size())};
  for (std::uint32_t slot = 0; slot < best->arity; ++slot) {
    memberChildren_.push_back(
        *resolve(children_[best->firstChild + slot], node.odometer[best->odometerAt + slot]));
  }
  node.members.push_back(member);
  context_.budget.charge(sizeof(Member) + best->arity * sizeof(Ref));
  context_.checkBudget();
  // Moves on only after the chosen children are copied into memberChildren_, since the odometer is
  // overwritten.
  advance(node, *best);
  return std::nullopt;
}

// Makes the member `ref` names and every member it needs: a stack, not calls.
void PackedForest::ensure(const Ref& ref) {
  // `ref.index` must lie below its node's count. Members are made one at a time, so a node whose
  // third member is wanted stays on the stack while the first two are made.
  std::vector<Ref> pending{ref};
  while (!pending.empty()) {
    // A copy, not a reference: the push below may move the stack's storage.
    const Ref wanted = pending.back();
    if (made(wanted)) {
      pending.pop_back();
      continue;
    }
    if (std::optional<Ref> needed = makeNext(wanted.node)) pending.push_back(*needed);
  }
}

// The constituent `root` stands for, with the strings of its node's state and the children of
// its way; members shared by trees are made once, as the enumerating engine's trees share them.
Token* PackedForest::build(const Ref& root, TokenArena& arena) {
  if (root.node == Ref::kLeaf) return root.leaf;
  std::vector<Ref> pending{root};
  std::vector<Token*> children;
  while (!pending.empty()) {
    const Ref ref = pending.back();
    // A constituent can be pushed twice, under two parents or as two children of one, before it is
    // built; the later visit just drops it.
    if (builtAt_.count(ref)) {
      pending.pop_back();
      continue;
    }
    const Node& node = nodes_[ref.node];
    const Member& member = node.members[ref.index];
    const Way& way = node.ways[member.way];
    children.clear();
    bool ready = true;
    for (std::uint32_t slot = 0; slot < way.arity; ++slot) {
      const Ref child = memberChildren_[member.firstChild + slot];
      if (child.node == Ref::kLeaf) {
        children.push_back(child.leaf);
        continue;
      }
      const auto found = builtAt_.find(child);
      if (found == builtAt_.end()) {
        pending.push_back(child);
        ready = false;
      } else {
        children.push_back(found->second);
      }
    }
    // Children still missing now lie above this entry on the stack. It is visited again once they
    // are built, and the partial list is gathered afresh.
    if (!ready) continue;
    // The strings come from the node's recorded token, while the rule and the children are those
    // of the chosen way.
    const Token& state = *node.token;
    Token* constituent =
        arena.group(arena.children(children), state.function(), state.form(), state.function2(),
                    state.form2(), state.wordForm(), state.baseForm());
    constituent->setPrevious(state.getPrevious());
    constituent->builtBy = way.rule;
    builtAt_.emplace(ref, constituent);
    context_.budget.charge(kBytesPerChild);
    context_.checkBudget();
    pending.pop_back();
  }
  return builtAt_.at(root);
}

PackedForest::Trees PackedForest::firstTrees(std::size_t wanted, TokenArena& arena) {
  Trees result;
  // The complete states' lists, merged: a word, then each node of each complete key.
  std::vector<Ref> heads;
  for (Token* listed : complete_) {
    const auto group = groupOf_.find(listed);
    if (group == groupOf_.end()) {
      heads.push_back(Ref{Ref::kLeaf, 0, listed});
      result.total += 1;
      continue;
    }
    // Each node gets its own cursor, starting at member 0, so the passes of one key compete in the
    // merge like separate lists.
    for (std::uint32_t node : groups_[group->second].nodes) heads.push_back(Ref{node, 0, nullptr});
    result.total += lengthOf(Child{ChildKind::kGroup, group->second, nullptr});
  }
  std::vector<bool> done(heads.size(), false);
  while (result.trees.size() < wanted) {
    std::size_t best = heads.size();
    for (std::size_t i = 0; i < heads.size(); ++i) {
      if (done[i]) continue;
      // Makes just the member under the cursor, so lists are unpacked no further than the merge
      // has reached.
      ensure(heads[i]);
      if (best == heads.size() || compare(heads[i], heads[best]) < 0) best = i;
    }
    // No cursor is left, so fewer trees than `wanted` exist; the total is complete either way, as
    // it comes from the counts.
    if (best == heads.size()) break;
    result.trees.push_back(build(heads[best], arena));
    Ref& taken = heads[best];
    // A leaf is a list of one. A node's cursor retires at its last member: with a count of 3,
    // after index 2.
    if (taken.node == Ref::kLeaf || !(Natural(taken.index + 1) < nodes_[taken.node].count)) {
      done[best] = true;
    } else {
      ++taken.index;
    }
  }
  return result;
}

}  // namespace synthor
