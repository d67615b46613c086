// The packed states of a sentence with every way each was built, from which the first complete
// trees are unpacked in the order in which the enumerating engine lists them.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "base/Natural.h"
#include "tokens/ChildRange.h"

namespace synthor {

class Grammar;
class Token;
class TokenArena;
struct ParseContext;

// Whether the enumerating engine lists the constituents of one rule in the order of their
// children: every rule body is a plain sequence of symbols, so a rule attempt extends its
// branches in the order of the states they match, and the trees of a packed state can be put in
// that order.
bool grammarUnpacksInOrder(const Grammar& grammar);

// Filled by the packed parse (countTreesPacked), read by unpackFirstTrees.
//
// A packed state of one pass is a node; its members are the constituents the enumerating engine
// would have accepted for it, each a way of building it (a rule and a child for each of the
// rule's symbols) with a member of each child. A first child is a member of a node of the last
// pass at the same position; any other child lies at a later position, where it may be a member
// of the key's node in any pass (a group). The enumerating engine lists a position's states as
// its word, then pass by pass; within a pass rule by rule; within a rule by the first child,
// then the second, and so on, each in the order of its own list. That order is the comparison
// below, which the members of each node are made in, lazily, as the first trees need them.
class PackedForest {
 public:
  // A constituent of the enumerating engine: the index-th member of a node, or a word's reading.
  struct Ref {
    static constexpr std::uint32_t kLeaf = 0xFFFFFFFFu;
    std::uint32_t node = kLeaf;
    std::uint64_t index = 0;
    Token* leaf = nullptr;
    bool operator==(const Ref& other) const {
      return node == other.node && index == other.index && leaf == other.leaf;
    }
  };

  explicit PackedForest(ParseContext& context) : context_(context) {}

  // Recording, as the packed parse goes.
  // The readings of the word that a position begins with, in the order symbols try them.
  void addWord(const Token& word);
  // A new packed state of `pass` (from 1 on), held by `token`; `listed` is the token that
  // stands for its key in the position's list (the state itself in the key's first pass).
  void addNode(const Token* token, unsigned pass, const Token* listed);
  // A way of building the state that `node` holds: its rule and its children.
  void addWay(const Token* node, std::uint32_t rule, ChildRange children);
  // How many constituents the state stands for, once its pass is done.
  void setCount(const Token* node, const Natural& count);
  // A complete state of the first position, in the position's order.
  void addComplete(Token* listed) { complete_.push_back(listed); }

  // The first `wanted` complete trees, made in `arena`, and how many there are in all.
  struct Trees {
    std::vector<Token*> trees;
    Natural total;
  };
  Trees firstTrees(std::size_t wanted, TokenArena& arena);

  // Counting subsets of the trees (PackedForestCounts.cc).
  // The tokens that hold the nodes, in the order they were recorded.
  std::vector<const Token*> nodeTokens() const;
  // The words and readings that the ways and the complete states hold as leaves, once each.
  std::vector<const Token*> leafTokens() const;
  // The number of complete trees with no refused constituent: a refused node (by its place in
  // nodeTokens()) is built no way, and a refused leaf is matched by no symbol, so nothing over
  // either is built.
  Natural countWithout(const std::vector<bool>& refusedNodes,
                       const std::unordered_set<const Token*>& refusedLeaves) const;

 private:
  enum class ChildKind : std::uint8_t { kLeaf, kNode, kGroup };
  struct Child {
    ChildKind kind;
    std::uint32_t index;  // node or group
    Token* leaf;
  };
  struct Way {
    std::uint32_t rule;
    std::uint32_t firstChild;  // in children_
    std::uint32_t arity;
    std::uint32_t odometerAt;  // in the node's odometer
    bool exhausted = false;
  };
  struct Member {
    std::uint32_t way;
    std::uint32_t firstChild;  // in memberChildren_
  };
  struct Node {
    const Token* token;
    unsigned pass;
    Natural count;
    std::vector<Way> ways;
    std::vector<std::uint64_t> odometer;  // each way's next choice of children
    std::vector<Member> members;          // in order, as far as made
  };
  struct Group {
    std::vector<std::uint32_t> nodes;  // pass by pass
    Natural count;
  };

  std::optional<Ref> resolve(const Child& child, std::uint64_t index);
  Natural lengthOf(const Child& child);
  bool made(const Ref& ref) const;
  // Makes the next member of `node`, or names a member it needs first.
  std::optional<Ref> makeNext(std::uint32_t node);
  void ensure(const Ref& ref);
  void advance(Node& node, Way& way);
  int compare(Ref a, Ref b) const;
  int compareWays(const Node& node, const Way& a, const Way& b);
  Token* build(const Ref& root, TokenArena& arena);
  unsigned rankOf(const Token* leaf) const;

  ParseContext& context_;
  std::vector<Node> nodes_;
  std::vector<Group> groups_;
  std::vector<Child> children_;
  std::vector<Ref> memberChildren_;
  std::unordered_map<const Token*, std::uint32_t> nodeOf_;
  std::unordered_map<const Token*, std::uint32_t> groupOf_;
  std::unordered_map<const Token*, unsigned> readingRank_;
  std::vector<Token*> complete_;
  struct RefHash {
    std::size_t operator()(const Ref& ref) const {
      return std::hash<std::uint64_t>()(ref.index * 1000003u + ref.node);
    }
  };
  std::unordered_map<Ref, Token*, RefHash> builtAt_;  // the constituents made for the trees
};

}  // namespace synthor
