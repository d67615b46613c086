/*
 * Turns a finished match into a constituent. reduce starts at the node of the last matched symbol
 * and has doAccept walk the parent pointers to the root, rewriting each matched token into a child
 * and filling X, x, Y and y on the way. The left-hand side's tags are then settled from those
 * four, and the new token goes into a new state.
 */
#include "RENode.h"

#include "Rule.h"
#include "SRNode.h"
#include "Symbol.h"
#include "Token.h"

unsigned long long RENode::created = 0;

RENode::RENode(SRUnion* next, RENode* parent, const Symbol* symbol, const SRNode* state,
               Token* token)
    : serial(created++), next(next), parent(parent), symbol(symbol), state(state), token(token) {}

RENode::~RENode() { delete token; }

std::string RENode::doString() const { return "RENode[ "; }

std::string RENode::toString() const {
  return doString() + " ] (" + (isDead() ? "dead" : "live") + " " + (isLeaf() ? "leaf" : "inner") +
         ")";
}

std::vector<Token*>* RENode::doAccept(const Rule*, std::string& X, std::string& x, std::string& Y,
                                      std::string& y) const {
  // The path from the root down to this node, gathered bottom up; a long match makes it long,
  // so it is walked in a loop rather than through the parents' calls.
  std::vector<const RENode*> path;
  // The root has no symbol, which ends the walk and keeps it out of the path.
  for (const RENode* node = this; node->symbol; node = node->parent) path.push_back(node);
  auto* accepted = new std::vector<Token*>;
  accepted->reserve(path.size());
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Symbol& symbol = *(*it)->symbol;
    const Token& token = *(*it)->token;
    // When several body symbols carry the same variable, the rightmost one decides.
    if (symbol.function->first() == "X") X = token.function;
    if (symbol.form->first() == "x") x = token.form;
    if (symbol.function2->first() == "Y") Y = token.function2;
    if (symbol.form2->first() == "y") y = token.form2;
    accepted->push_back(symbol.rewrite(&token));
  }
  return accepted;
}

SRNode* RENode::reduce(const Rule* rule) const {
  const Symbol& lhs = *rule->lhs;
  const std::string& function = lhs.function->first();
  const std::string& form = lhs.form->first();
  const std::string& function2 = lhs.function2->first();
  const std::string& form2 = lhs.form2->first();
  // Each variable starts as the left-hand side's own tag, so one that no body symbol sets leaves a
  // defined value.
  std::string X = function, x = form, Y = function2, y = form2;
  std::vector<Token*>* children = doAccept(rule, X, x, Y, y);

  std::string newFunction = function == "X" ? X : function;
  // A left-hand function "Y" takes the second function tag matched: with Y = "OBJ" the
  // constituent's function is "OBJ".
  if (function == "Y") newFunction = Y;
  std::string newForm = form == "x" ? x : form;
  if (form == "y") newForm = y;
  Token* constituent =
      new TokenGroup(children, newFunction, newForm, function2 == "Y" ? Y : function2,
                     form2 == "y" ? y : form2, "", "");
  SRNode* made = new SRNode(constituent, next);
  if (parent && parent->isRoot()) made->wrapped = state;
  return made;
}
