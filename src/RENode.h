// Matching nodes: one matched body symbol of one rule attempt.
#pragma once

#include <string>
#include <vector>

class Rule;
class Symbol;
class Token;
struct SRNode;
struct SRUnion;

// Nodes form a tree through their parent pointers; the root stands for the empty match. The
// match tree frees a node once it has no children and no branch slot. A node owns the copy of
// the token it matched.
class RENode {
 public:
  RENode(SRUnion* next, RENode* parent, const Symbol* symbol, const SRNode* state, Token* token);
  RENode(const RENode&) = delete;
  RENode& operator=(const RENode&) = delete;
  // The token copy goes with the node: rewriting has made the constituent's own child from it.
  ~RENode();

  void addChild() { ++childCount; }
  void removeChild() { --childCount; }
  void addCopy() { ++copyCount; }
  void removeCopy() { --copyCount; }
  bool isRoot() const { return parent == nullptr; }
  bool isLeaf() const { return childCount == 0; }
  bool isDead() const { return childCount == 0 && copyCount == 0; }
  RENode* getParent() const { return parent; }
  const Symbol* getMatchingSymbol() const { return symbol; }
  SRUnion* getNext() const { return next; }
  const SRNode* getState() const { return state; }
  Token* getToken() const { return token; }
  int getChildCount() const { return childCount; }
  // Nodes are numbered in order of creation: a node numbered below a mark taken earlier
  // existed before the mark.
  unsigned long long getSerial() const { return serial; }
  static unsigned long long nextSerial() { return created; }
  int getCopyCount() const { return copyCount; }

  std::string doString() const;
  std::string toString() const;

  // The rewritten copies of the tokens matched from the root down to this node, left to right;
  // fills the tag variables from the body symbols that carry the wildcards.
  std::vector<Token*>* doAccept(const Rule* rule, std::string& X, std::string& x, std::string& Y,
                                std::string& y) const;
  // A new state holding the constituent built over this node's path.
  SRNode* reduce(const Rule* rule) const;

 private:
  static unsigned long long created;

  const unsigned long long serial;
  int childCount = 0;
  int copyCount = 1;
  SRUnion* next;
  RENode* parent;
  const Symbol* symbol;
  const SRNode* state;
  Token* token;
};
