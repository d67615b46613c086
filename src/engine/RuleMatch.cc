#include "engine/RuleMatch.h"

#include <ostream>
#include <unordered_map>
#include <vector>

#include "engine/ExpressionMatch.h"
#include "engine/MatchTree.h"
#include "engine/ParseContext.h"
#include "engine/PassAcceptance.h"
#include "engine/RENode.h"
#include "engine/SRNode.h"
#include "engine/SymbolMatch.h"
#include "grammar/Expression.h"
#include "grammar/FirstSymbols.h"
#include "grammar/Rule.h"
#include "grammar/Symbol.h"
#include "tokens/StructureIds.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

// Numbers the distinct match paths of one rule attempt: two nodes get the same number when they
// matched the same symbols against the same readings of the same states, all the way up. Equal
// paths reduce to equal constituents.
class PathNumbers {
 public:
  std::uint32_t of(RENode* node) {
    unnumbered_.clear();
    for (RENode* up = node; !up->isRoot() && up->pathId == 0; up = up->getParent()) {
      unnumbered_.push_back(up);
    }
    for (auto it = unnumbered_.rbegin(); it != unnumbered_.rend(); ++it) {
      RENode* step = *it;
      const Key key{step->getParent()->pathId, step->getMatchingSymbol(), step->getState(),
                    step->getToken()};
      step->pathId =
          ids_.try_emplace(key, static_cast<std::uint32_t>(ids_.size() + 1)).first->second;
    }
    return node->pathId;
  }

  std::size_t size() const { return ids_.size(); }

 private:
  struct Key {
    std::uint32_t parent;
    const void* symbol;
    const void* state;
    const void* token;
    bool operator==(const Key& other) const {
      return parent == other.parent && symbol == other.symbol && state == other.state &&
             token == other.token;
    }
  };
  struct KeyHash {
    std::size_t operator()(const Key& key) const {
      std::size_t hash = key.parent;
      for (const void* part : {key.symbol, key.state, key.token}) {
        hash = hash * 1000003u ^ std::hash<const void*>()(part);
      }
      return hash;
    }
  };

  std::unordered_map<Key, std::uint32_t, KeyHash> ids_;
  std::vector<RENode*> unnumbered_;  // reused between calls
};

// The exact engine: every branch reduced, one constituent each.
void reduceEach(const Rule& rule, MatchTree& tree, std::vector<SRNode*>& built) {
  ParseContext& context = tree.context();
  for (const RENode* branch : tree) {
    context.checkBudget();
    if (branch->isRoot()) {
      // The body matched without consuming a state: a constituent over nothing covers no
      // words and would point into this attempt's frontier, so none is built.
      if (context.debugging(kDebugRule)) context.out() << "  empty match: no constituent\n";
      continue;
    }
    std::vector<const RENode*> path;
    branch->path(path);
    built.push_back(branch->reduce(ConstituentHead(rule, path), path, context.ledger));
  }
}

// The structure number of the constituent over `path`, worked out without making it; its
// children's numbers are left in `childStructures`.
std::uint32_t structureOf(const ConstituentHead& head, const std::vector<const RENode*>& path,
                          StructureIds& structures, std::vector<std::uint32_t>& childStructures,
                          std::string& key) {
  childStructures.clear();
  for (const RENode* node : path) {
    const Token& matched = *node->getToken();
    const std::uint32_t matchedId = structures.of(matched);  // numbers its children too
    const Symbol& symbol = *node->getMatchingSymbol();
    if (!symbol.test.rewrites) {  // the child is the matched token or its like
      childStructures.push_back(matchedId);
      continue;
    }
    key.clear();
    matched.rewrittenStructureKey(rewrittenStrings(symbol, matched), key);
    childStructures.push_back(structures.ofKey(key));
  }
  static const std::string kNone;
  key.clear();
  appendGroupStructureKey({head.function, head.form, head.function2, head.form2, kNone, kNone},
                          childStructures, key);
  return structures.ofKey(key);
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
  if (!context.acceptance.prunes()) return branch.reduce(std::move(head), path, context.ledger);
  const std::uint32_t structure =
      structureOf(head, path, context.structures, scratch.childStructures, scratch.key);
  if (context.acceptance.rejectsUnbuilt(rule, path.size(), structure)) return nullptr;
  SRNode* state = branch.reduce(std::move(head), path, context.ledger);
  auto* constituent = static_cast<TokenGroup*>(state->token);
  constituent->structureId = structure;
  for (std::size_t i = 0; i < path.size(); ++i) {
    Token* child = (*constituent->children)[i];
    if (child->madeForParent) child->structureId = scratch.childStructures[i];
  }
  return state;
}

// The fast engine: each distinct path reduced once. Every further branch with that path would
// give an equal constituent that the parse loop rejects, so only the tokens it would have made
// are counted: a rewritten copy of each matched token and the constituent.
void reduceEachPathOnce(const Rule& rule, MatchTree& tree, std::vector<SRNode*>& built) {
  ParseContext& context = tree.context();
  // Reduces `branch`, whose path is new in this attempt when `firstOfPath`; the branch stands
  // for as many of the exact engine's as its multiplicity.
  auto reduce = [&](RENode* branch, bool firstOfPath) {
    std::uint64_t unbuilt = tree.multiplicity(branch);
    if (firstOfPath) {
      if (SRNode* state = reduceUnlessRejected(rule, *branch, context)) {
        built.push_back(state);
        --unbuilt;
      }
    }
    // Each would have made a copy of every matched token and the constituent.
    context.ledger.tokensNotMade(unbuilt * (branch->getDepth() + 1));
  };
  if (tree.size() == 1) {  // most attempts: one branch, one path
    RENode* branch = *tree.begin();
    if (!branch->isRoot()) reduce(branch, true);
    return;
  }
  PathNumbers paths;
  std::vector<bool> reduced;
  for (RENode* branch : tree) {
    if (branch->isRoot()) continue;
    const std::uint32_t path = paths.of(branch);
    if (reduced.size() <= paths.size()) reduced.resize(paths.size() + 1);
    reduce(branch, !reduced[path]);
    reduced[path] = true;
  }
}

// True when no symbol that the body tries first matches the frontier: then the attempt builds
// nothing and follows a course known in advance, whose counts are added here instead.
bool matchesNothing(const Rule& rule, SRUnion& start, ParseContext& context) {
  const FirstSymbols& first = rule.firstSymbols;
  Ledger course;
  for (const FirstSymbols::Try& attempt : first.tries) {
    Ledger::Scale scale(course, attempt.times);
    if (start.anyMatch(attempt.symbol, context, course)) return false;
  }
  course.expressionMatch(first.expressionMatches);
  context.ledger.charge(course);
  return true;
}

}  // namespace

std::vector<SRNode*> matchRule(const Rule& rule, std::vector<SRNode*>* frontier,
                               ParseContext& context) {
  context.checkBudget();
  context.ledger.ruleAttempt();
  if (context.debugging(kDebugRule)) context.out() << "Rule: " << rule.toString() << "\n";
  std::vector<SRNode*> built;
  SRUnion start(frontier);
  if (context.fast && matchesNothing(rule, start, context)) return built;
  MatchTree tree(new (context) RENode(context, &start, nullptr, nullptr, nullptr, nullptr),
                 context);
  matchBody(*rule.body, &tree);
  if (context.fast) {
    reduceEachPathOnce(rule, tree, built);
  } else {
    reduceEach(rule, tree, built);
  }
  tree.clear();
  return built;
}

}  // namespace synthor
