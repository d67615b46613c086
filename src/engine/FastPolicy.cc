#include "engine/FastPolicy.h"

#include "base/Saturating.h"
#include "engine/Ledger.h"
#include "engine/ParseContext.h"
#include "engine/PassAcceptance.h"
#include "engine/PathNumbers.h"
#include "engine/RENode.h"
#include "engine/SRNode.h"
#include "engine/SymbolMatch.h"
#include "grammar/FirstSymbols.h"
#include "grammar/Rule.h"
#include "grammar/Symbol.h"
#include "tokens/StructureIds.h"
#include "tokens/Token.h"

namespace synthor {

// The branch stands for as many branches of the exact policy as its multiplicity, and each of
// them would have tested the readings and made the copies.
void FastPolicy::matchState(const SRNode& state, MatchTree* tree, const Branch& branch,
                            const Symbol* symbol, std::vector<RENode*>& out) {
  ParseContext& context = tree->context();
  std::vector<const Token*>& readings = context.scratch.readings;
  readings.clear();
  Ledger::Scale scale(context.ledger, branch.multiplicity);
  appendMatchingReadings(*state.token, *symbol, readings, context.ledger, &context.arena.strings());
  context.ledger.tokensNotMade(readings.size());
  for (const Token* reading : readings) {
    out.push_back(new (context)
                      RENode(context, state.next, branch.node, symbol, &state, reading, false));
  }
}

namespace {

// The structure number of the constituent over `path`, worked out without making it; its
// children's numbers are left in `childStructures`.
std::uint32_t structureOf(const ConstituentHead& head, const std::vector<const RENode*>& path,
                          StructureIds& structures, std::vector<std::uint32_t>& childStructures) {
  childStructures.clear();
  for (const RENode* node : path) {
    const Token& matched = *node->getToken();
    const std::uint32_t matchedId = structures.of(matched);  // numbers its children too
    const Symbol& symbol = *node->getMatchingSymbol();
    if (!symbol.test.rewrites) {  // the child is the matched token or its like
      childStructures.push_back(matchedId);
      continue;
    }
    childStructures.push_back(structures.ofRewritten(matched, rewrittenStrings(symbol, matched)));
  }
  static const std::string kNone;
  return structures.ofGroup(
      {*head.function, *head.form, *head.function2, *head.form2, kNone, kNone}, childStructures);
}

// Builds the constituent over `branch`'s path unless the parse loop would reject it for
// certain: a rule "=+" over one symbol, or an equal constituent the pass has accepted already.
// Null when not built; the constituent then counts among the tokens not made.
SRNode* reduceUnlessRejected(const Rule& rule, const RENode& branch, ParseContext& context) {
  ParseContext::Scratch& scratch = context.scratch;
  const std::vector<const RENode*>& path = scratch.path;
  branch.path(scratch.path);
  if (PassAcceptance::tooFewChildren(rule, path.size())) return nullptr;
  ConstituentHead head(rule, path);
  if (!context.acceptance.prunes()) return branch.reduce(std::move(head), path, context);
  const std::uint32_t structure =
      structureOf(head, path, context.structures, scratch.childStructures);
  if (context.acceptance.rejectsUnbuilt(rule, path.size(), structure)) return nullptr;
  SRNode* state = branch.reduce(std::move(head), path, context);
  Token* constituent = state->token;
  constituent->structureId = structure;
  for (std::size_t i = 0; i < path.size(); ++i) {
    Token* child = constituent->children()[i];
    if (child->madeForParent) child->structureId = scratch.childStructures[i];
  }
  return state;
}

}  // namespace

// Each distinct path reduced once. Every further branch with that path would give an equal
// constituent that the parse loop rejects, so only the tokens it would have made are charged:
// a rewritten copy of each matched token and the constituent.
void FastPolicy::reduce(const Rule& rule, MatchTree& tree, std::vector<SRNode*>& built) {
  ParseContext& context = tree.context();
  // Reduces `branch`, whose path is new in this attempt when `firstOfPath`; the branch stands
  // for as many of the exact engine's as its multiplicity.
  auto reduce = [&](const Branch& slot, bool firstOfPath) {
    const RENode* branch = slot.node;
    std::uint64_t unbuilt = slot.multiplicity;
    if (firstOfPath) {
      if (SRNode* state = reduceUnlessRejected(rule, *branch, context)) {
        built.push_back(state);
        --unbuilt;
      }
    }
    // Each would have made a copy of every matched token and the constituent.
    context.ledger.tokensNotMade(saturatingMultiply(unbuilt, branch->getDepth() + 1));
  };
  if (tree.size() == 1) {  // most attempts: one branch, one path
    const Branch& branch = *tree.begin();
    if (!branch.node->isRoot()) reduce(branch, true);
    return;
  }
  PathNumbers& paths = context.scratch.paths;
  paths.forget();
  std::vector<bool>& reduced = context.scratch.reducedPaths;
  reduced.clear();
  for (const Branch& branch : tree) {
    if (branch.node->isRoot()) continue;
    // As the exact engine does for each branch: an attempt with many paths builds many
    // constituents, and the stores they fill must not run far past the budget unchecked.
    context.checkBudget();
    const std::uint32_t path = paths.of(branch.node);
    if (reduced.size() <= paths.size()) reduced.resize(paths.size() + 1);
    reduce(branch, !reduced[path]);
    reduced[path] = true;
  }
}

bool FastPolicy::skipsAttempt(const Rule& rule, SRUnion& start, ParseContext& context) {
  const FirstSymbols& first = rule.firstSymbols;
  if (!first.known) return false;
  Ledger course;
  for (const FirstSymbols::Try& attempt : first.tries) {
    Ledger::Scale scale(course, attempt.times);
    if (start.anyMatch(attempt.symbol, context, course)) return false;
  }
  course.expressionMatch(first.expressionMatches);
  context.ledger.charge(course);
  return true;
}

}  // namespace synthor
