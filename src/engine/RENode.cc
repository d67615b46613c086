#include "engine/RENode.h"

#include <algorithm>
#include <memory>

#include "engine/ParseContext.h"
#include "engine/SRNode.h"
#include "engine/SymbolMatch.h"
#include "grammar/Rule.h"
#include "grammar/Symbol.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

RENode::RENode(ParseContext& context, SRUnion* next_, RENode* parent_, const Symbol* symbol_,
               const SRNode* state_, const Token* token_, bool ownsToken_)
    : depth(parent_ ? parent_->depth + 1 : 0),
      ownsToken(ownsToken_),
      serial(context.nodesCreated++),
      next(next_),
      parent(parent_),
      symbol(symbol_),
      state(state_),
      token(token_) {
  // A path as deep as 2^31 symbols would need more nodes than memory holds.
  SYNTHOR_ASSERT(!parent_ || static_cast<unsigned>(parent_->depth) + 1 < (1u << 31));
}

static_assert(sizeof(void*) != 8 || sizeof(RENode) <= 64, "a node fills more than a cache line");

void* RENode::operator new(std::size_t, ParseContext& context) {
  return context.nodePool.allocate();
}

void RENode::operator delete(void* node, ParseContext& context) { context.nodePool.release(node); }

void RENode::destroy(RENode* node, ParseContext& context) {
  if (node->ownsToken) context.arena.destroy(const_cast<Token*>(node->token));
  node->~RENode();
  context.nodePool.release(node);
}

std::string RENode::doString() const { return "RENode[ "; }

std::string RENode::toString() const {
  return doString() + " ] (" + (isDead() ? "dead" : "live") + " " + (isLeaf() ? "leaf" : "inner") +
         ")";
}

void RENode::path(std::vector<const RENode*>& nodes) const {
  // A long match makes a long path, so it is gathered in a loop rather than through calls.
  nodes.clear();
  for (const RENode* node = this; node->symbol; node = node->parent) nodes.push_back(node);
  std::reverse(nodes.begin(), nodes.end());
}

ConstituentHead::ConstituentHead(const Rule& rule, const std::vector<const RENode*>& path) {
  const Symbol& lhs = *rule.lhs;
  const std::string* X = &lhs.function->first();
  const std::string* x = &lhs.form->first();
  const std::string* Y = &lhs.function2->first();
  const std::string* y = &lhs.form2->first();
  const std::string* const lhsTags[] = {X, x, Y, y};
  for (const RENode* node : path) {
    const std::array<FieldTest, kTagFields>& fields = node->getMatchingSymbol()->test.fields;
    const Token& matched = *node->getToken();
    if (fields[kFunction].variable == 'X') X = &matched.function();
    if (fields[kForm].variable == 'x') x = &matched.form();
    if (fields[kFunction2].variable == 'Y') Y = &matched.function2();
    if (fields[kForm2].variable == 'y') y = &matched.form2();
  }
  // The left-hand side's variables take the values; its other tags stand for themselves.
  auto value = [&](TagFieldIndex field) -> const std::string& {
    switch (lhs.test.fields[field].variable) {
      case 'X':
        return field == kFunction ? *X : *lhsTags[field];
      case 'x':
        return field == kForm ? *x : *lhsTags[field];
      case 'Y':
        return field == kFunction || field == kFunction2 ? *Y : *lhsTags[field];
      case 'y':
        return field == kForm || field == kForm2 ? *y : *lhsTags[field];
      default:
        return *lhsTags[field];
    }
  };
  function = &value(kFunction);
  form = &value(kForm);
  function2 = &value(kFunction2);
  form2 = &value(kForm2);
}

// The exact engine's node owns a copy of the matched token, which goes with the node. The fast
// engine's points at the matched reading or constituent itself, which lives as long as the
// sentence; a symbol without rewriters would copy it unchanged, so it is shared instead (and
// charged as made). Matched readings are never sets of readings, whose copies would be plain.
Token* RENode::child(Ledger& ledger, TokenArena& arena) const {
  if (!ownsToken && !symbol->test.rewrites) {
    ledger.tokensNotMade(1);
    return const_cast<Token*>(token);
  }
  Token* copy = rewrite(*symbol, *token, arena);
  copy->madeForParent = true;
  return copy;
}

SRNode* RENode::reduce(ConstituentHead head, const std::vector<const RENode*>& path,
                       ParseContext& context) const {
  TokenArena& arena = context.arena;
  Token** children = arena.childList(path.size());
  for (std::size_t i = 0; i < path.size(); ++i) {
    children[i] = path[i]->child(context.ledger, arena);
  }
  Token* constituent = arena.constituent(ChildRange(children, path.size()), *head.function,
                                         *head.form, *head.function2, *head.form2);
  SRNode* made = context.states.make(constituent, next);
  if (parent && parent->isRoot()) made->wrapped = state;
  return made;
}

}  // namespace synthor
