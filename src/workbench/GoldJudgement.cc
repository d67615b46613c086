/*
 * Compares a parse with a sentence's gold record and turns the result into a mark, scores and
 * bracket differences. judgeAgainstGold() makes the judgement that GoldTally::add() sums up, and
 * diffAgainstGold() explains a lost tree by the brackets on either side. The JSON functions give
 * plain counts and bracket data, leaving ratios to whoever reads them.
 */
#include "workbench/GoldJudgement.h"

#include <algorithm>
#include <iterator>

namespace synthor::workbench {

namespace {

// A total order over positions, then label: {0,1} comes before {0,1,2}, and that before {2}.
// Brackets equal in both fields count as the same one.
bool before(const api::Bracket& a, const api::Bracket& b) {
  return a.positions != b.positions ? a.positions < b.positions : a.label < b.label;
}

// The brackets of `from` that `other` lacks, each as often as `from` has it more.
std::vector<api::Bracket> beyond(std::vector<api::Bracket> from, std::vector<api::Bracket> other) {
  std::sort(from.begin(), from.end(), before);
  std::sort(other.begin(), other.end(), before);
  std::vector<api::Bracket> left;
  // set_difference needs both lists sorted by this same order, and it respects repeats: a bracket
  // found three times in `from` and once in `other` is left twice.
  std::set_difference(from.begin(), from.end(), other.begin(), other.end(),
                      std::back_inserter(left), before);
  return left;
}

JsonValue countsJson(const api::BracketCounts& counts, std::size_t exact) {
  JsonValue sums = JsonValue::object();
  sums.set("matched", JsonValue::number(static_cast<double>(counts.matched)));
  sums.set("gold", JsonValue::number(static_cast<double>(counts.gold)));
  sums.set("test", JsonValue::number(static_cast<double>(counts.test)));
  sums.set("crossing", JsonValue::number(static_cast<double>(counts.crossing)));
  sums.set("exact", JsonValue::number(static_cast<double>(exact)));
  return sums;
}

}  // namespace

GoldJudgement judgeAgainstGold(const api::Parse& parse, const api::GoldSentence* gold,
                               const std::string& problem) {
  GoldJudgement judgement;
  if (!gold) {
    judgement.scores.problem = problem;
    return judgement;
  }
  judgement.recorded = true;
  judgement.scores = api::evaluate(parse, *gold);
  // Here the mark stays kNone although `recorded` is true: there is a record, but no whole gold
  // tree to look for.
  if (!judgement.scores.problem.empty() || judgement.scores.goldPartial) return judgement;
  if (!judgement.scores.goldAt) {
    judgement.mark = GoldJudgement::Mark::kLost;
    return judgement;
  }
  // A record without decisions chose its tree by pointing at it: while the tree is there, it
  // is found. With decisions, they must still pick out that tree alone.
  if (!gold->decisions.empty()) {
    const std::vector<std::size_t> left = api::treesAfter(parse, gold->decisions);
    // Both tests are needed. If the gold tree is number 2, decisions that leave {2} pass, while
    // {1}, {1,2} or an empty list all give kChanged.
    if (left.size() != 1 || left.front() != *judgement.scores.goldAt) {
      judgement.mark = GoldJudgement::Mark::kChanged;
      return judgement;
    }
  }
  judgement.mark = GoldJudgement::Mark::kFound;
  return judgement;
}

const char* markName(GoldJudgement::Mark mark) {
  switch (mark) {
    case GoldJudgement::Mark::kFound:
      return "found";
    case GoldJudgement::Mark::kLost:
      return "lost";
    case GoldJudgement::Mark::kChanged:
      return "changed";
    case GoldJudgement::Mark::kNone:
      break;
  }
  return nullptr;
}

// `gold` must hold at least one tree, since the first is taken unchecked, and `tree` must be an
// index among the parse's trees.
BracketDiff diffAgainstGold(const api::Parse& parse, std::size_t tree,
                            const api::GoldSentence& gold) {
  BracketDiff diff;
  diff.tree = tree;
  const std::vector<api::Bracket> wanted = api::brackets(gold.trees.front());
  const std::vector<api::Bracket> made = api::brackets(parse, tree);
  diff.missing = beyond(wanted, made);
  diff.extra = beyond(made, wanted);
  return diff;
}

JsonValue bracketJson(const api::Bracket& bracket) {
  JsonValue item = JsonValue::object();
  item.set("label", JsonValue::string(bracket.label));
  JsonValue& positions = item.set("positions", JsonValue::array());
  for (std::size_t at : bracket.positions) positions.push(JsonValue::number(double(at)));
  // The span runs from the first position to one past the last, so it relies on ascending
  // positions and hides gaps: {2,3,5} gives start 2 and end 6. A bracket without positions gives 0
  // and 0, as front() and back() need an element.
  const bool none = bracket.positions.empty();
  item.set("start", JsonValue::number(none ? 0 : double(bracket.positions.front())));
  item.set("end", JsonValue::number(none ? 0 : double(bracket.positions.back() + 1)));
  return item;
}

void GoldTally::Sums::add(const api::BracketCounts& counts) {
  brackets.matched += counts.matched;
  brackets.gold += counts.gold;
  brackets.test += counts.test;
  brackets.crossing += counts.crossing;
  // Equal to both totals means nothing missing and nothing extra: 7 matched of 7 gold but 8 test
  // brackets is not exact.
  if (counts.matched == counts.gold && counts.matched == counts.test) ++exact;
}

// The sentence and its mark are counted before the early returns, so each sentence ends up in
// exactly one of errors, skipped and valid, and these three add up to the total. Only valid ones
// reach the bracket sums.
void GoldTally::add(const GoldJudgement& judgement) {
  ++sentences_;
  // The mark is the index, so the array needs a place for every value of the enum, kNone included.
  ++marks_[static_cast<int>(judgement.mark)];
  const api::SentenceScores& scores = judgement.scores;
  if (!scores.problem.empty()) {
    ++errors_;
    return;
  }
  if (scores.goldPartial) {
    ++skipped_;
    return;
  }
  ++valid_;
  first_.add(scores.first);
  best_.add(scores.best);
  if (scores.goldAt) ++found_;
  trees_ += scores.trees;
}

// kNone has no count of its own in the output; it is what remains of the sentences after found,
// lost and changed.
JsonValue GoldTally::json() const {
  JsonValue sums = JsonValue::object();
  auto count = [&](const char* name, std::size_t value) {
    sums.set(name, JsonValue::number(static_cast<double>(value)));
  };
  count("sentences", sentences_);
  count("errors", errors_);
  count("skipped", skipped_);
  count("valid", valid_);
  count("goldFound", found_);
  count("trees", trees_);
  count("found", marks_[static_cast<int>(GoldJudgement::Mark::kFound)]);
  count("lost", marks_[static_cast<int>(GoldJudgement::Mark::kLost)]);
  count("changed", marks_[static_cast<int>(GoldJudgement::Mark::kChanged)]);
  sums.set("first", countsJson(first_.brackets, first_.exact));
  sums.set("best", countsJson(best_.brackets, best_.exact));
  return sums;
}

}  // namespace synthor::workbench
