#include "engine/RENode.h"

#include "engine/ParseContext.h"
#include "engine/SRNode.h"
#include "grammar/Rule.h"
#include "grammar/Symbol.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

RENode::RENode(ParseContext& context, SRUnion* next_, RENode* parent_, const Symbol* symbol_,
               const SRNode* state_, const Token* token_, bool ownsToken_)
    : arena(context.arena),
      serial(context.nodesCreated++),
      next(next_),
      parent(parent_),
      symbol(symbol_),
      state(state_),
      token(token_),
      ownsToken(ownsToken_),
      depth(parent_ ? parent_->depth + 1 : 0) {}

RENode::~RENode() {
  if (ownsToken) arena.destroy(const_cast<Token*>(token));
}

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
  for (const RENode* node = this; node->symbol; node = node->parent) path.push_back(node);
  auto* accepted = new std::vector<Token*>;
  accepted->reserve(path.size());
  for (auto it = path.rbegin(); it != path.rend(); ++it) {
    const Symbol& matching = *(*it)->symbol;
    const Token& matched = *(*it)->token;
    if (matching.function->first() == "X") X = matched.function;
    if (matching.form->first() == "x") x = matched.form;
    if (matching.function2->first() == "Y") Y = matched.function2;
    if (matching.form2->first() == "y") y = matched.form2;
    accepted->push_back(matching.rewrite(&matched, arena));
  }
  return accepted;
}

SRNode* RENode::reduce(const Rule* rule) const {
  const Symbol& lhs = *rule->lhs;
  const std::string& function = lhs.function->first();
  const std::string& form = lhs.form->first();
  const std::string& function2 = lhs.function2->first();
  const std::string& form2 = lhs.form2->first();
  std::string X = function, x = form, Y = function2, y = form2;
  std::vector<Token*>* children = doAccept(rule, X, x, Y, y);

  std::string newFunction = function == "X" ? X : function;
  if (function == "Y") newFunction = Y;
  std::string newForm = form == "x" ? x : form;
  if (form == "y") newForm = y;
  Token* constituent =
      arena.make<TokenGroup>(children, newFunction, newForm, function2 == "Y" ? Y : function2,
                             form2 == "y" ? y : form2, "", "");
  SRNode* made = new SRNode(constituent, next);
  if (parent && parent->isRoot()) made->wrapped = state;
  return made;
}

}  // namespace synthor
