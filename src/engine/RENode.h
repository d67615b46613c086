// Matching nodes: one matched body symbol of one rule attempt.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "base/Assert.h"

namespace synthor {

class Ledger;
class RENode;
class Rule;
class Symbol;
class Token;
class TokenArena;
struct ParseContext;
struct SRNode;
struct SRUnion;

// Nodes form a tree through their parent pointers; the root stands for the empty match. The
// match tree frees a node once it has no children and no branch slot. A node of the exact
// engine owns the copy of the token it matched, which lives in the sentence's arena; a node of
// the fast engine points at the matched reading itself (`ownsToken` false).
// The four tags of a constituent built by a rule: its left-hand side's, with the variables
// X, x, Y and y taken from the body symbols that carry them, the last match winning.
struct ConstituentHead {
  ConstituentHead(const Rule& rule, const std::vector<const RENode*>& path);

  // The matched tokens' strings or the grammar's, which outlive the reduction.
  const std::string *function, *form, *function2, *form2;
};

class RENode {
 public:
  RENode(ParseContext& context, SRUnion* next, RENode* parent, const Symbol* symbol,
         const SRNode* state, const Token* token, bool ownsToken = true);
  RENode(const RENode&) = delete;
  RENode& operator=(const RENode&) = delete;

  // Nodes live in their parse's node pool: made by `new (context) RENode(context, ...)` and
  // freed by destroy().
  static void* operator new(std::size_t size, ParseContext& context);
  static void operator delete(void* node, ParseContext& context);  // when a constructor throws
  static void operator delete(void* node) = delete;
  static void destroy(RENode* node, ParseContext& context);

  void addChild() { ++childCount; }
  void removeChild() {
    SYNTHOR_ASSERT(childCount > 0);
    --childCount;
  }
  void addCopy() { ++copyCount; }
  void removeCopy() {
    SYNTHOR_ASSERT(copyCount > 0);
    --copyCount;
  }
  bool isRoot() const { return parent == nullptr; }
  bool isLeaf() const { return childCount == 0; }
  bool isDead() const { return childCount == 0 && copyCount == 0; }
  RENode* getParent() const { return parent; }
  const Symbol* getMatchingSymbol() const { return symbol; }
  SRUnion* getNext() const { return next; }
  const SRNode* getState() const { return state; }
  const Token* getToken() const { return token; }
  // The number of matched symbols from the root down to this node.
  unsigned getDepth() const { return depth; }
  int getChildCount() const { return childCount; }
  // Nodes are numbered in order of creation: a node numbered below a mark taken earlier
  // existed before the mark.
  std::uint64_t getSerial() const { return serial; }
  int getCopyCount() const { return copyCount; }

  std::string doString() const;
  std::string toString() const;

  // Sets `nodes` to the matched nodes from the root's child down to this node, left to right.
  void path(std::vector<const RENode*>& nodes) const;
  // The constituent's child for the token this node matched.
  Token* child(Ledger& ledger, TokenArena& arena) const;
  // A new state holding the constituent with `head` built over `path` (this node's).
  SRNode* reduce(ConstituentHead head, const std::vector<const RENode*>& path,
                 ParseContext& context) const;

 private:
  ~RENode() = default;

  // A node is made for every symbol a rule matches, millions in a long attempt: its fields are
  // ordered to fill 64 bytes without padding, and the arena is the context's, not a field.
  const unsigned depth : 31;
  // The token copy goes with the node: rewriting has made the constituent's own child from it.
  const unsigned ownsToken : 1;

 public:
  // The rule attempt's number for this node's path, 0 until it is given one.
  std::uint32_t pathId = 0;

 private:
  const std::uint64_t serial;
  int childCount = 0;
  int copyCount = 1;
  SRUnion* next;
  RENode* parent;
  const Symbol* symbol;
  const SRNode* state;
  const Token* token;
};

}  // namespace synthor
