// A rule attempt: the rule body matched from every frontier state, each match reduced.
#include <ostream>

#include "engine/MatchTree.h"
#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "engine/SRNode.h"
#include "grammar/Expression.h"
#include "grammar/Rule.h"

namespace synthor {

std::vector<SRNode*> Rule::match(std::vector<SRNode*>* frontier, ParseContext& context) const {
  context.checkBudget();
  ++context.statistics.ruleMatchInvoked;
  if (context.debugging(kDebugRule)) context.out() << "Rule: " << toString() << "\n";
  std::vector<SRNode*> built;
  SRUnion start(frontier);
  MatchTree tree(new RENode(context, &start, nullptr, nullptr, nullptr, nullptr), context);
  body->match(&tree);
  for (const RENode* branch : tree) {
    if (branch->isRoot()) {
      // The body matched without consuming a state: a constituent over nothing covers no
      // words and would point into this attempt's frontier, so none is built.
      if (context.debugging(kDebugRule)) context.out() << "  empty match: no constituent\n";
      continue;
    }
    built.push_back(branch->reduce(this));
  }
  tree.clear();
  return built;
}

}  // namespace synthor
