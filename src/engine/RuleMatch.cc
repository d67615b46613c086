/*
 * Runs one rule attempt under a policy chosen at compile time: the frontier becomes a start union,
 * the body is matched from an empty root into a tree, and the policy reduces that tree into
 * `built`.
 */
#include "engine/RuleMatch.h"

#include <cstddef>
#include <ostream>
#include <vector>

#include "engine/ExactPolicy.h"
#include "engine/ExpressionMatch.h"
#include "engine/FastPolicy.h"
#include "engine/MatchTree.h"
#include "engine/MatchTreePool.h"
#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "engine/RecordingPolicy.h"
#include "engine/SRNode.h"
#include "grammar/Rule.h"

namespace synthor {

template <class Policy>
void matchRuleWith(const Rule& rule, std::vector<SRNode*>* frontier, ParseContext& context,
                   std::vector<SRNode*>& built) {
  // Emptied before `frontier` is read, so the two must be different vectors.
  built.clear();
  context.readScratch();
  context.checkBudget();
  context.ledger.ruleAttempt();
  if (context.debugging(kDebugRule)) context.out() << "Rule: " << rule.toString() << "\n";
  // The list points into `frontier` without copying it, so the frontier must not change until the
  // attempt ends.
  const StateList states(frontier->data(), frontier->size());
  SRUnion start(&states);
  if (Policy::skipsAttempt(rule, start, context)) return;
  // The tree comes from the parse's pool and goes back to it, whatever happens.
  struct Taken {
    ~Taken() { pool.giveBackTo(mark); }
    MatchTreePool& pool;
    // The mark is read before planting, so this attempt's own tree lies past it and goes back too.
    const std::size_t mark;
  } taken{context.trees, context.trees.taken()};
  MatchTree& tree = context.trees.plant(
      new (context) RENode(context, &start, nullptr, nullptr, nullptr, nullptr));
  matchBody<Policy>(*rule.body, &tree);
  Policy::reduce(rule, tree, built);
  tree.clear();
}

// The template is defined only in this file, so a policy used from elsewhere needs its
// instantiation here.
template void matchRuleWith<ExactPolicy>(const Rule&, std::vector<SRNode*>*, ParseContext&,
                                         std::vector<SRNode*>&);
template void matchRuleWith<FastPolicy>(const Rule&, std::vector<SRNode*>*, ParseContext&,
                                        std::vector<SRNode*>&);
template void matchRuleWith<RecordingPolicy>(const Rule&, std::vector<SRNode*>*, ParseContext&,
                                             std::vector<SRNode*>&);

void matchRule(const Rule& rule, std::vector<SRNode*>* frontier, ParseContext& context,
               std::vector<SRNode*>& built) {
  if (context.fast) {
    matchRuleWith<FastPolicy>(rule, frontier, context, built);
  } else {
    matchRuleWith<ExactPolicy>(rule, frontier, context, built);
  }
}

}  // namespace synthor
