#include "engine/ExactPolicy.h"

#include <ostream>

#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "engine/SRNode.h"
#include "engine/SymbolMatch.h"
#include "grammar/Symbol.h"
#include "tokens/Token.h"

namespace synthor {

void ExactPolicy::matchState(const SRNode& state, MatchTree* tree, const Branch& branch,
                             const Symbol* symbol, std::vector<RENode*>& out) {
  ParseContext& context = tree->context();
  std::vector<Token*> copies;
  appendMatches(*state.token, *symbol, copies, context.arena, context.ledger);
  for (Token* copy : copies) {
    out.push_back(new (context) RENode(context, state.next, branch.node, symbol, &state, copy));
  }
}

// Every branch reduced, one constituent each.
void ExactPolicy::reduce(const Rule& rule, MatchTree& tree, std::vector<SRNode*>& built) {
  ParseContext& context = tree.context();
  for (const Branch& slot : tree) {
    const RENode* branch = slot.node;
    context.checkBudget();
    if (branch->isRoot()) {
      // The body matched without consuming a state: a constituent over nothing covers no
      // words and would point into this attempt's frontier, so none is built.
      if (context.debugging(kDebugRule)) context.out() << "  empty match: no constituent\n";
      continue;
    }
    std::vector<const RENode*> path;
    branch->path(path);
    built.push_back(branch->reduce(ConstituentHead(rule, path), path, context));
  }
}

}  // namespace synthor
