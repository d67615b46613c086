// A rule attempt: the rule body matched from every frontier state, each match reduced.
#include <ostream>
#include <unordered_map>
#include <vector>

#include "engine/MatchTree.h"
#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "engine/SRNode.h"
#include "grammar/Expression.h"
#include "grammar/Rule.h"

namespace synthor {

namespace {

// Numbers the distinct match paths of one rule attempt: two nodes get the same number when they
// matched the same symbols against the same readings of the same states, all the way up. Equal
// paths reduce to equal constituents.
class PathNumbers {
 public:
  std::uint32_t of(RENode* node) {
    std::vector<RENode*> unnumbered;
    for (RENode* up = node; !up->isRoot() && up->pathId == 0; up = up->getParent()) {
      unnumbered.push_back(up);
    }
    for (auto it = unnumbered.rbegin(); it != unnumbered.rend(); ++it) {
      RENode* step = *it;
      const Key key{step->getParent()->pathId, step->getMatchingSymbol(), step->getState(),
                    step->getToken()};
      step->pathId = ids_.emplace(key, static_cast<std::uint32_t>(ids_.size() + 1)).first->second;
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
};

// The exact engine: every branch reduced, one constituent each.
void reduceEach(const Rule& rule, MatchTree& tree, std::vector<SRNode*>& built) {
  ParseContext& context = tree.context();
  for (const RENode* branch : tree) {
    if (branch->isRoot()) {
      // The body matched without consuming a state: a constituent over nothing covers no
      // words and would point into this attempt's frontier, so none is built.
      if (context.debugging(kDebugRule)) context.out() << "  empty match: no constituent\n";
      continue;
    }
    built.push_back(branch->reduce(&rule));
  }
}

// The fast engine: each distinct path reduced once. Every further branch with that path would
// give an equal constituent that the parse loop rejects, so only the tokens it would have made
// are counted: a rewritten copy of each matched token and the constituent.
void reduceEachPathOnce(const Rule& rule, MatchTree& tree, std::vector<SRNode*>& built) {
  TokenArena& arena = tree.context().arena;
  PathNumbers paths;
  std::vector<bool> reduced;
  for (RENode* branch : tree) {
    if (branch->isRoot()) continue;
    const std::uint32_t path = paths.of(branch);
    if (reduced.size() <= paths.size()) reduced.resize(paths.size() + 1);
    std::uint64_t unbuilt = tree.multiplicity(branch);
    if (!reduced[path]) {
      reduced[path] = true;
      built.push_back(branch->reduce(&rule));
      --unbuilt;
    }
    arena.countUnmade(unbuilt * (branch->getDepth() + 1));
  }
}

}  // namespace

std::vector<SRNode*> Rule::match(std::vector<SRNode*>* frontier, ParseContext& context) const {
  context.checkBudget();
  ++context.statistics.ruleMatchInvoked;
  if (context.debugging(kDebugRule)) context.out() << "Rule: " << toString() << "\n";
  std::vector<SRNode*> built;
  SRUnion start(frontier);
  MatchTree tree(new RENode(context, &start, nullptr, nullptr, nullptr, nullptr), context);
  body->match(&tree);
  if (context.fast) {
    reduceEachPathOnce(*this, tree, built);
  } else {
    reduceEach(*this, tree, built);
  }
  tree.clear();
  return built;
}

}  // namespace synthor
