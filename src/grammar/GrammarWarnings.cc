#include "grammar/GrammarWarnings.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <map>
#include <set>
#include <tuple>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "grammar/Expression.h"
#include "grammar/Rule.h"
#include "grammar/Symbol.h"

namespace synthor {

namespace {

using Definition = ReadFindings::Definition;

// Has to be tested for before adding: one more token would wrap it round to 0.
constexpr std::uint64_t kUnbounded = std::numeric_limits<std::uint64_t>::max();

// The children of an expression node, first to last.
std::vector<const RegExpr*> childrenOf(const RegExpr* e) {
  // The casts rely on the kind naming the node's real class. Literals and the remaining kinds have
  // no children and end a walk.
  switch (e->kind) {
    case RegExpr::Kind::sequence:
      return {static_cast<const SequenceExpr*>(e)->first,
              static_cast<const SequenceExpr*>(e)->second};
    case RegExpr::Kind::alternation:
      return {static_cast<const AlternationExpr*>(e)->left,
              static_cast<const AlternationExpr*>(e)->right};
    case RegExpr::Kind::repetition:
      return {static_cast<const RepetitionExpr*>(e)->sub};
    case RegExpr::Kind::optional:
      return {static_cast<const OptionalExpr*>(e)->sub};
    default:
      return {};
  }
}

// What the warnings need of rule bodies, worked out once per expression node: a node may be
// shared (a+ is a a*), so that a body's rendering can double with each "+", but its nodes are
// few. Bodies nest as deep as they are written: the walk keeps a stack of its own.
class BodyShapes {
 public:
  struct Shape {
    std::uint64_t mostTokens;  // the most tokens the expression can match
    std::size_t structure;     // equal for expressions written alike
  };

  // Works bottom-up: a node with children goes back on the stack, marked, underneath them, so that
  // their shapes are ready when it comes up again. The returned reference survives later calls,
  // since an unordered_map does not move its elements when it grows.
  const Shape& of(const RegExpr* body) {
    std::vector<std::pair<const RegExpr*, bool>> steps{{body, false}};
    while (!steps.empty()) {
      auto [e, childrenDone] = steps.back();
      steps.pop_back();
      // A shared node can be on the stack twice, or be known from an earlier body.
      if (shapes_.count(e)) continue;
      const std::vector<const RegExpr*> children = childrenOf(e);
      if (!childrenDone && !children.empty()) {
        steps.push_back({e, true});
        for (const RegExpr* child : children) steps.push_back({child, false});
        continue;
      }
      shapes_[e] = combine(e, children);
    }
    return shapes_.at(body);
  }

 private:
  // The children's shapes must already be in the map: at() throws for one that is not.
  Shape combine(const RegExpr* e, const std::vector<const RegExpr*>& children) {
    if (children.empty()) {
      const std::string text = e->kind == RegExpr::Kind::literal
                                   ? static_cast<const LiteralExpr*>(e)->symbol->toString()
                                   : std::string();
      // A literal matches one token and is told apart by its symbol's text; other leaves match
      // none and share the empty text.
      return {e->kind == RegExpr::Kind::literal ? 1u : 0u, intern({0, 0, 0}, text)};
    }
    // With a single child, both references name the same shape.
    const Shape& a = shapes_.at(children[0]);
    const Shape& b = shapes_.at(children.back());
    std::uint64_t most = 0;
    switch (e->kind) {
      // A sequence of parts with at most 1 and 2 tokens matches at most 3; one unbounded part
      // makes the whole unbounded.
      case RegExpr::Kind::sequence:
        most = a.mostTokens == kUnbounded || b.mostTokens == kUnbounded
                   ? kUnbounded
                   : a.mostTokens + b.mostTokens;
        break;
      case RegExpr::Kind::alternation:
        most = std::max(a.mostTokens, b.mostTokens);
        break;
      case RegExpr::Kind::repetition:
        // Repeating something that matches no token still matches none.
        most = a.mostTokens == 0 ? 0 : kUnbounded;
        break;
      default:
        // An optional part can be absent, but that does not lower the most it can match.
        most = a.mostTokens;
        break;
    }
    // The kind is part of the key, so that a repetition and an option of the same child get
    // different numbers.
    return {most, intern({static_cast<std::size_t>(e->kind), a.structure, b.structure}, "")};
  }

  // Numbers keys in order of first appearance: the first gets 0, the next new one 1, and a
  // repeated key gets its old number back, as emplace leaves an existing entry alone. Numbers can
  // therefore be compared only within one BodyShapes.
  std::size_t intern(std::tuple<std::size_t, std::size_t, std::size_t> key,
                     const std::string& text) {
    auto found = ids_.emplace(std::make_pair(key, text), ids_.size());
    return found.first->second;
  }

  // Keyed by address: the nodes must stay alive and unchanged as long as this object is used.
  std::unordered_map<const RegExpr*, Shape> shapes_;
  std::map<std::pair<std::tuple<std::size_t, std::size_t, std::size_t>, std::string>, std::size_t>
      ids_;
};

// Every symbol a body tests, each once.
std::vector<const Symbol*> bodySymbols(const RegExpr* body) {
  std::vector<const Symbol*> symbols;
  std::unordered_set<const RegExpr*> seen;  // a shared node (the a of a+) is walked once
  std::vector<const RegExpr*> pending{body};
  while (!pending.empty()) {
    const RegExpr* e = pending.back();
    pending.pop_back();
    if (!seen.insert(e).second) continue;
    if (e->kind == RegExpr::Kind::literal) {
      symbols.push_back(static_cast<const LiteralExpr*>(e)->symbol);
    }
    // Later children come off the stack first, so the symbols are not in written order;
    // grammarWarnings only asks whether some symbol fits.
    for (const RegExpr* child : childrenOf(e)) pending.push_back(child);
  }
  return symbols;
}

// The four tag fields of a symbol with their names and wildcards.
struct FieldOf {
  // A pointer to member, so that one loop can reach the same field in different symbols.
  TagField* Symbol::*field;
  const char* name;
  const char* wildcard;
};
// The order is that of the array in SampleReadings: passes and tagsNeverSeen use one index for
// both, so reordering either alone would compare forms with functions.
constexpr FieldOf kFourFields[] = {{&Symbol::function, "function", "X"},
                                   {&Symbol::form, "form", "x"},
                                   {&Symbol::function2, "second function", "Y"},
                                   {&Symbol::form2, "second form", "y"}};

// A tag made of arrow characters only: a habit from other rule notations ("=>", "->").
bool looksLikeArrow(const std::string& tag) {
  // The empty tag has to be excluded, because the search finds no other character in it either. A
  // lone "-" counts as an arrow.
  return !tag.empty() && tag.find_first_not_of("<>-") == std::string::npos;
}

// The text must be the one the places were noted in, since their offsets index it. A symbol gets
// one warning per arrow tag.
void warnArrowTags(const Symbol* symbol, const SourceSpan& place, std::string_view text,
                   std::vector<GrammarWarning>& warnings) {
  for (const FieldOf& f : kFourFields) {
    for (const std::string& tag : *(symbol->*f.field)->tags) {
      if (!looksLikeArrow(tag)) continue;
      // In "A => B", a symbol starting at offset 3 has the "=" at offset 2 just before it. A
      // symbol at offset 0 has nothing before it to look at.
      const bool afterEquals = place.begin > 0 && text[place.begin - 1] == '=';
      std::string message =
          "the symbol '" + symbol->toString() + "' has the " + f.name + " '" + tag + "'";
      message += afterEquals ? ": '=" + tag +
                                   "' is read as '=' and a symbol; a rule is written "
                                   "'A = B C ;'"
                             : ", which looks like part of an arrow; a rule is written "
                               "'A = B C ;'";
      warnings.push_back({place, message});
    }
  }
}

// The symbol tests nothing in its four tag fields: it matches every reading.
bool matchesEveryReading(const Symbol* symbol) {
  for (const FieldOf& f : kFourFields) {
    const TagField* field = symbol->*f.field;
    // A wildcard counts only in its own field: "X" among the forms is a tag like others. One
    // wildcard lifts the test even when more tags stand beside it.
    if (!field->tags->empty() && !field->contains(f.wildcard)) return false;
  }
  return true;
}

// Looks at tags only; a rewriter on a quoted field does not count.
bool hasLiterals(const Symbol* symbol) {
  return !symbol->wordForms->tags->empty() || !symbol->baseForms->tags->empty();
}

void warnRule(const Definition& d, BodyShapes& shapes, std::vector<GrammarWarning>& warnings) {
  const Rule* rule = d.rule;
  // Empty here includes the quoted fields, so a rule gets this warning or the next one, not both.
  if (rule->lhs->isEmpty()) {
    warnings.push_back({d.place,
                        "the rule's left side is empty: what it builds has no function and no "
                        "form"});
  }
  if (hasLiterals(rule->lhs)) {
    warnings.push_back({d.place,
                        "quoted forms on a rule's left side are ignored: what a rule builds has "
                        "no word or base form"});
  }
  // A body of one symbol matches at most 1 token and is reported; two symbols in sequence make 2,
  // and a repeated symbol is unbounded, so both pass.
  if (rule->kind == '+' && shapes.of(rule->body).mostTokens <= 1) {
    warnings.push_back({d.place,
                        "this '=+' rule never builds anything: its body matches at most one "
                        "word or constituent, and '=+' keeps only constituents of two or more"});
  }
}

// The checks are independent, and one synonym can collect several warnings. Both sides must be
// set, which holds for definitions that are not rules.
void warnSynonym(const Definition& d, std::vector<GrammarWarning>& warnings) {
  const std::string given = d.left->toString();
  if (matchesEveryReading(d.right)) {
    std::string message =
        "the right side of this synonym tests no tag, so every reading of "
        "every word gets an extra reading as '" +
        given + "'";
    if (hasLiterals(d.right)) message += " (synonyms ignore quoted forms)";
    warnings.push_back({d.place, message});
  }
  if (hasLiterals(d.left)) {
    warnings.push_back({d.place, "synonyms ignore quoted forms on the left side"});
  }
  if (d.left->rewrites() || d.right->rewrites()) {
    warnings.push_back({d.place, "rewriters have no effect in a synonym"});
  }
  for (const FieldOf& f : kFourFields) {
    const TagField* field = d.left->*f.field;
    if (field->tags->size() > 1) {
      warnings.push_back({d.place, "a synonym gives one tag: of the " + std::string(f.name) + "s " +
                                       field->toString() + " only '" + field->first() +
                                       "' is given"});
    }
  }
  // The extra reading differs from the one it is made from only where the left side has a tag
  // that the right side does not already require.
  bool changes = false;
  for (const FieldOf& f : kFourFields) {
    const TagField* target = d.left->*f.field;
    const TagField* test = d.right->*f.field;
    // With N as the form on both sides nothing changes. If the right side allows N or V, its set
    // has two tags, and a V reading does gain an N reading.
    if (!target->first().empty() &&
        !(test->tags->size() == 1 && test->first() == target->first())) {
      changes = true;
    }
  }
  if (!changes) {
    warnings.push_back({d.place,
                        "this synonym gives nothing new: each reading it matches gets an extra "
                        "reading equal to itself"});
  }
}

// Whether some body symbol of the grammar tests `tag` in the field `field`.
bool someRuleTests(const std::vector<const Symbol*>& tested, TagField* Symbol::*field,
                   const std::string& tag) {
  // Looks for the tag itself: a body symbol whose field is empty or holds just a wildcard does not
  // count as testing it.
  return std::any_of(tested.begin(), tested.end(),
                     [&](const Symbol* symbol) { return (symbol->*field)->contains(tag); });
}

// Whether `symbol` could match a constituent that a rule with this left side builds.
bool couldTake(const Symbol* symbol, const Symbol* lhs) {
  if (hasLiterals(symbol)) return false;  // what rules build has no word or base form
  for (const FieldOf& f : kFourFields) {
    const TagField* test = symbol->*f.field;
    const std::string& label = (lhs->*f.field)->first();
    // A left-side wildcard takes a child's tag, which may be any tag.
    const bool anyLabel = label == "X" || label == "x" || label == "Y" || label == "y";
    // An empty label passes only an empty or wildcard test, so a symbol that asks for a form
    // cannot take a left side without one. A test for NP or PP takes the label NP.
    if (test->tags->empty() || test->contains(f.wildcard) || anyLabel) continue;
    if (!test->contains(label)) return false;
  }
  return true;
}

std::string ruleLine(const Definition& d) { return std::to_string(d.place.line); }

// Whether the synonym's test, over its four tag fields, passes the reading.
bool passes(const Symbol* test, const std::array<std::string, 4>& reading) {
  // Tags within a field are alternatives, while the fields must all agree: a form test of N or V
  // passes a reading with form V if the other three fields pass too.
  for (std::size_t i = 0; i < 4; ++i) {
    const TagField* field = test->*kFourFields[i].field;
    if (field->tags->empty() || field->contains(kFourFields[i].wildcard)) continue;
    if (!field->contains(reading[i])) return false;
  }
  return true;
}

// "the form tag 'PROPER'", for the tags of `test` that no reading of the sample has in their
// field; empty when each of them occurs in some reading.
std::string tagsNeverSeen(const Symbol* test, const SampleReadings& sample) {
  std::string named;
  std::size_t count = 0;
  for (std::size_t i = 0; i < 4; ++i) {
    const TagField* field = test->*kFourFields[i].field;
    // A field with a wildcard tests nothing, so its other tags cannot be what keeps the synonym
    // from matching.
    if (field->contains(kFourFields[i].wildcard)) continue;
    for (const std::string& tag : *field->tags) {
      const bool seen = std::any_of(sample.readings.begin(), sample.readings.end(),
                                    [&](const auto& reading) { return reading[i] == tag; });
      if (seen) continue;
      // sampleWarnings looks for the " and " between two names to choose between "occurs" and
      // "occur".
      named +=
          std::string(count ? " and the " : "the ") + kFourFields[i].name + " tag '" + tag + "'";
      ++count;
    }
  }
  return named;
}

// A wildcard: in a body it passes any tag; on a left side or in a rewriter it copies a tag.
bool isWildcard(const std::string& tag) {
  return tag == "X" || tag == "x" || tag == "Y" || tag == "y";
}

// The tags each of the four fields can hold in a parse of the sample: its readings' tags, the
// tags synonyms give, rules build and rewriters write, and, where a left side or a rewriter
// takes the other pair's tag (Y for a function), the other pair's tags too.
class ReachableTags {
 public:
  ReachableTags(const ReadFindings& findings, const SampleReadings& sample) {
    for (const auto& reading : sample.readings) {
      for (std::size_t i = 0; i < 4; ++i) tags_[i].insert(reading[i]);
    }
    bool crossed[4] = {};
    auto give = [&](std::size_t i, const std::string& tag) {
      if (tag.empty() || tag == "nil") return;
      if (!isWildcard(tag)) {
        tags_[i].insert(tag);
      } else if ((i < 2) != (tag == "X" || tag == "x")) {
        crossed[i] = true;  // Y in the first pair, X in the second: the other pair's tag
      }
    };
    for (const Definition& d : findings.definitions) {
      const Symbol* given = d.rule ? d.rule->lhs : d.left;
      for (std::size_t i = 0; i < 4; ++i) give(i, (given->*kFourFields[i].field)->first());
      if (!d.rule) continue;
      for (const Symbol* symbol : bodySymbols(d.rule->body)) {
        for (std::size_t i = 0; i < 4; ++i) give(i, (symbol->*kFourFields[i].field)->rewriter);
      }
    }
    const std::set<std::string> before[4] = {tags_[0], tags_[1], tags_[2], tags_[3]};
    for (std::size_t i = 0; i < 4; ++i) {
      if (crossed[i]) tags_[i].insert(before[i ^ 2].begin(), before[i ^ 2].end());
    }
  }

  bool has(std::size_t field, const std::string& tag) const { return tags_[field].count(tag); }

 private:
  std::set<std::string> tags_[4];  // function, form, second function, second form
};

}  // namespace

std::vector<GrammarWarning> bodyTagWarnings(const ReadFindings& findings,
                                            const SampleReadings& sample) {
  const ReachableTags reachable(findings, sample);
  std::vector<GrammarWarning> warnings;
  std::unordered_set<const Symbol*> warned;
  for (const Definition& d : findings.definitions) {
    if (!d.rule) continue;
    for (const Symbol* symbol : bodySymbols(d.rule->body)) {
      if (symbol->isPunctuation() || !warned.insert(symbol).second) continue;
      const auto place = findings.symbolPlaces.find(symbol);
      const SourceSpan& at = place == findings.symbolPlaces.end() ? d.place : place->second;
      for (std::size_t i = 0; i < 4; ++i) {
        const TagSet& tags = *(symbol->*kFourFields[i].field)->tags;
        for (const std::string& tag : tags) {
          if (isWildcard(tag) || reachable.has(i, tag)) continue;
          warnings.push_back(
              {at, std::string("the ") + kFourFields[i].name + " tag '" + tag +
                       "' occurs in no reading of the sample, and no rule or synonym gives "
                       "it" +
                       (tags.size() == 1 ? ": this symbol matches nothing" : "")});
        }
      }
    }
  }
  return warnings;
}

std::vector<GrammarWarning> definitionWarnings(const ReadFindings& findings,
                                               std::string_view text) {
  std::vector<GrammarWarning> warnings;
  // The places are in an unordered map, so these warnings come in no fixed order; those about
  // definitions follow in the order of the list.
  for (const auto& [symbol, place] : findings.symbolPlaces) {
    warnArrowTags(symbol, place, text, warnings);
  }
  // One object for the whole list, so that nodes shared between bodies are worked out once.
  BodyShapes shapes;
  for (const Definition& d : findings.definitions) {
    if (d.rule) {
      warnRule(d, shapes, warnings);
    } else {
      warnSynonym(d, warnings);
    }
  }
  return warnings;
}

std::vector<GrammarWarning> grammarWarnings(const ReadFindings& findings) {
  std::vector<GrammarWarning> warnings;
  // Complete before the loops below ask it anything, so a definition's position relative to the
  // rules that use it does not matter.
  std::vector<const Symbol*> tested;
  for (const Definition& d : findings.definitions) {
    if (!d.rule) continue;
    for (const Symbol* symbol : bodySymbols(d.rule->body)) tested.push_back(symbol);
  }

  // Must serve the whole loop: structure numbers from different objects would not be comparable.
  BodyShapes shapes;
  std::map<std::string, const Definition*> seen;
  for (const Definition& d : findings.definitions) {
    // A rule is its left side, its kind and the structure of its body (whose rendering may be
    // too long to make).
    const std::string key = d.rule ? d.rule->lhs->toString() + "=" + d.rule->kind + " " +
                                         std::to_string(shapes.of(d.rule->body).structure)
                                   : d.synonym->toString();
    auto [first, isNew] = seen.emplace(key, &d);
    if (!isNew) {
      warnings.push_back({d.place, std::string(d.rule ? "the same rule" : "the same synonym") +
                                       " as on line " + ruleLine(*first->second) +
                                       (d.rule ? ": it builds nothing that one does not"
                                               : ": each reading gets the same extra reading "
                                                 "twice")});
    }
  }

  for (const Definition& d : findings.definitions) {
    // definitionWarnings already reports synonyms that match every reading.
    if (d.rule || matchesEveryReading(d.right)) continue;
    bool tags = false, usedTag = false;
    std::string named;
    for (const FieldOf& f : kFourFields) {
      const std::string& tag = (d.left->*f.field)->first();
      if (tag.empty()) continue;
      tags = true;
      // One tested tag is enough: a synonym giving a function and a form is not reported if some
      // rule tests just the form.
      usedTag = usedTag || someRuleTests(tested, f.field, tag);
      named += (named.empty() ? "" : " and ") + std::string(f.name) + " '" + tag + "'";
    }
    // Without a tag on the left side there is nothing to name, and no warning.
    if (tags && !usedTag) {
      warnings.push_back({d.place, "no rule tests the " + named +
                                       " this synonym gives, so the readings it adds are "
                                       "never used"});
    }
  }

  for (const Definition& d : findings.definitions) {
    if (!d.rule || d.rule->kind != '!') continue;
    // The tested symbols include the rule's own body, so a rule that takes in its own result
    // counts as taken.
    const bool taken = std::any_of(tested.begin(), tested.end(), [&](const Symbol* symbol) {
      return couldTake(symbol, d.rule->lhs);
    });
    if (!taken) {
      warnings.push_back({d.place,
                          "no rule takes in what this '=!' rule builds, and '=!' "
                          "keeps it from being the whole tree: it can only stand in "
                          "partial trees"});
    }
  }
  return warnings;
}

std::vector<GrammarWarning> sampleWarnings(const ReadFindings& findings,
                                           const SampleReadings& sample) {
  std::vector<GrammarWarning> warnings;
  for (const Definition& d : findings.definitions) {
    if (!d.synonym) continue;
    const bool fires = std::any_of(sample.readings.begin(), sample.readings.end(),
                                   [&](const auto& reading) { return passes(d.synonym, reading); });
    if (fires) continue;
    const auto place = findings.symbolPlaces.find(d.right);
    const SourceSpan& at = place == findings.symbolPlaces.end() ? d.place : place->second;
    const std::string missing = tagsNeverSeen(d.right, sample);
    warnings.push_back({at, missing.empty()
                                ? "no reading of the sample has these tags together: this "
                                  "synonym adds no reading to it"
                                : missing + " never occur" +
                                      (missing.find(" and ") == std::string::npos ? "s" : "") +
                                      " in the sample: this synonym adds no reading to it"});
  }
  for (GrammarWarning& warning : bodyTagWarnings(findings, sample)) {
    warnings.push_back(std::move(warning));
  }
  return warnings;
}

}  // namespace synthor
