#include "engine/SRNode.h"

#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "grammar/Symbol.h"
#include "tokens/Token.h"

namespace synthor {

void SRNode::appendMatches(MatchTree* tree, MatchTree::Branch branch, const Symbol* symbol,
                           std::vector<RENode*>& out) const {
  if (token->isPunctuation() && !symbol->isPunctuation() && next) {
    next->appendMatches(tree, branch, symbol, out);  // look through the punctuation
    return;
  }
  ParseContext& context = tree->context();
  std::vector<Token*> copies;
  token->appendMatches(symbol, copies, context.arena, context.statistics);
  for (Token* copy : copies) out.push_back(new RENode(context, next, *branch, symbol, this, copy));
}

bool SRNode::isComplete() const {
  if (token->getPrevious()) return false;
  // The first state of every union to the right is the plain token of its position: only
  // punctuation may follow.
  for (const SRUnion* rest = next; rest->states; rest = rest->states->front()->next) {
    if (!rest->states->front()->token->isPunctuation()) return false;
  }
  return true;
}

void SRUnion::appendMatches(MatchTree* tree, MatchTree::Branch branch, const Symbol* symbol,
                            std::vector<RENode*>& out) const {
  if (!states) return;
  for (const SRNode* state : *states) state->appendMatches(tree, branch, symbol, out);
}

}  // namespace synthor
