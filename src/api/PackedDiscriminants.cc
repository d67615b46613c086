#include "api/PackedDiscriminants.h"

#include <algorithm>
#include <limits>
#include <map>
#include <string>
#include <unordered_map>
#include <unordered_set>

#include "base/Natural.h"
#include "engine/PackedForest.h"
#include "engine/ParseContext.h"
#include "tokens/Token.h"

namespace synthor::api {

namespace {

// Above this many "right" decisions, inclusion and exclusion over them costs more than
// building the trees might.
constexpr std::size_t kMostRightDecisions = 12;
// The budget's work between readings of its clock, and more: a bracket's count walks the forest.
constexpr std::size_t kWorkPerBracket = 1024;

using Key = std::pair<std::string, std::vector<std::size_t>>;  // a bracket's label, positions

bool isConstituent(const Token& token) { return token.hasChildren() && !token.readings(); }

// The label a tree shows: an ambiguous word's readings joined with "|".
std::pair<std::string, std::string> labelOf(const Token& token) {
  std::optional<ChildRange> readings = token.readings();
  if (!readings) return {token.function(), token.form()};
  std::pair<std::string, std::string> joined;
  bool first = true;
  for (const Token* reading : *readings) {
    if (!first) {
      joined.first += "|";
      joined.second += "|";
    }
    first = false;
    joined.first += reading->function();
    joined.second += reading->form();
  }
  return joined;
}

// A split constituent's piece: the writers join it with its other pieces, so its bracket is no
// property of the state.
bool isPiece(const std::pair<std::string, std::string>& label) {
  return (label.second.size() > 1 && label.second.back() == '-') ||
         (label.first.size() > 1 && label.first.front() == '-');
}

// The brackets of the forest's states and leaves, each once, and which each state and leaf has.
class BracketClasses {
 public:
  bool build(const PackedForest& forest, const std::vector<Token*>& words) {
    for (std::size_t i = 0; i < words.size(); ++i) {
      positionOf_[words[i]] = i;
      if (std::optional<ChildRange> readings = words[i]->readings()) {
        for (const Token* reading : *readings) positionOf_[reading] = i;
      }
    }
    for (const Token* token : forest.nodeTokens()) {
      const std::optional<std::size_t> found = classOf(*token);
      if (!found) return false;
      nodeClass.push_back(*found);
    }
    for (const Token* leaf : forest.leafTokens()) {
      const std::optional<std::size_t> found = classOf(*leaf);
      if (!found) return false;
      leafClass.emplace_back(leaf, *found);
    }
    return true;
  }

  std::optional<std::size_t> find(const Bracket& bracket) const {
    const auto found = index_.find({bracket.label, bracket.positions});
    if (found == index_.end()) return std::nullopt;
    return found->second;
  }

  std::vector<Key> keys;  // by class
  std::vector<std::size_t> nodeClass;
  std::vector<std::pair<const Token*, std::size_t>> leafClass;

 private:
  std::optional<std::size_t> classOf(const Token& token) {
    const std::pair<std::string, std::string> label = labelOf(token);
    if (isPiece(label)) return std::nullopt;
    const Token* first = &token;
    while (isConstituent(*first)) first = first->children().front();
    const Token* last = &token;
    while (isConstituent(*last)) last = last->children().back();
    const auto from = positionOf_.find(first);
    const auto to = positionOf_.find(last);
    if (from == positionOf_.end() || to == positionOf_.end()) return std::nullopt;
    Key key{label.first + ":" + label.second, {}};
    for (std::size_t at = from->second; at <= to->second; ++at) key.second.push_back(at);
    const auto added = index_.emplace(std::move(key), keys.size());
    if (added.second) keys.push_back(added.first->first);
    return added.first->second;
  }

  std::unordered_map<const Token*, std::size_t> positionOf_;
  std::map<Key, std::size_t> index_;
};

// Counts of the trees that avoid sets of brackets.
class Refusals {
 public:
  Refusals(const PackedForest& forest, const BracketClasses& classes)
      : forest_(forest), classes_(classes) {}

  Natural treesWithout(const std::vector<bool>& refusedClasses) const {
    std::vector<bool> nodes(classes_.nodeClass.size());
    for (std::size_t i = 0; i < nodes.size(); ++i) nodes[i] = refusedClasses[classes_.nodeClass[i]];
    std::unordered_set<const Token*> leaves;
    for (const auto& [leaf, bracket] : classes_.leafClass) {
      if (refusedClasses[bracket]) leaves.insert(leaf);
    }
    return forest_.countWithout(nodes, leaves);
  }

  // The trees that hold every class of `held` and none of `refused`: by inclusion and
  // exclusion over the subsets of `held`.
  Natural trees(const std::vector<std::size_t>& held, std::vector<bool> refused) const {
    Natural added;
    Natural taken;
    for (std::size_t subset = 0; subset < (std::size_t{1} << held.size()); ++subset) {
      std::vector<bool> without = refused;
      std::size_t size = 0;
      for (std::size_t i = 0; i < held.size(); ++i) {
        if (subset >> i & 1) {
          without[held[i]] = true;
          ++size;
        }
      }
      (size % 2 == 0 ? added : taken) += treesWithout(without);
    }
    added -= taken;
    return added;
  }

 private:
  const PackedForest& forest_;
  const BracketClasses& classes_;
};

Natural distance(const Natural& a, const Natural& b) {
  Natural d = a < b ? b : a;
  d -= a < b ? a : b;
  return d;
}

Discriminant discriminantOf(const Key& key, const Natural& trees) {
  Discriminant found;
  found.bracket = {key.first, key.second};
  found.decimal = trees.decimal();
  const Natural most(std::numeric_limits<std::size_t>::max());
  found.trees = most < trees ? std::numeric_limits<std::size_t>::max()
                             : static_cast<std::size_t>(trees.below64());
  return found;
}

}  // namespace

std::optional<std::vector<Discriminant>> packedDiscriminants(const PackedForest& forest,
                                                             const std::vector<Token*>& words,
                                                             const std::vector<Decision>& decisions,
                                                             const std::atomic<bool>* cancel,
                                                             ParseContext& budget) {
  BracketClasses classes;
  if (!classes.build(forest, words)) return std::nullopt;
  std::vector<bool> refused(classes.keys.size());
  std::vector<bool> isHeld(classes.keys.size());
  std::vector<std::size_t> held;
  for (const Decision& decision : decisions) {
    const std::optional<std::size_t> found = classes.find(decision.bracket);
    if (!found) {
      if (decision.right) return std::vector<Discriminant>();  // no tree holds it
      continue;
    }
    if (!decision.right) {
      refused[*found] = true;
    } else if (!isHeld[*found]) {
      isHeld[*found] = true;
      held.push_back(*found);
    }
  }
  if (held.size() > kMostRightDecisions) return std::nullopt;
  const Refusals refusals(forest, classes);
  const Natural left = refusals.trees(held, refused);
  std::vector<std::pair<Discriminant, Natural>> found;  // with the distance from an even split
  for (std::size_t c = 0; c < classes.keys.size(); ++c) {
    if (refused[c] || isHeld[c]) continue;
    if (cancel && cancel->load()) return std::vector<Discriminant>();
    // Each bracket is a walk over the whole forest: reason enough to read the clock.
    budget.checkBudget(kWorkPerBracket);
    std::vector<bool> without = refused;
    without[c] = true;
    Natural holding = left;
    holding -= refusals.trees(held, without);
    if (holding.isZero() || holding == left) continue;
    found.emplace_back(discriminantOf(classes.keys[c], holding),
                       distance(holding * Natural(2), left));
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    if (a.second != b.second) return a.second < b.second;
    const Bracket& x = a.first.bracket;
    const Bracket& y = b.first.bracket;
    if (x.positions.front() != y.positions.front()) {
      return x.positions.front() < y.positions.front();
    }
    return x.label != y.label ? x.label < y.label : x.positions < y.positions;
  });
  std::vector<Discriminant> sorted;
  for (auto& entry : found) sorted.push_back(std::move(entry.first));
  return sorted;
}

}  // namespace synthor::api
