/*
 * Turns parse results into JSON and keeps running totals along the way. One CoverageReport serves
 * one grammar: add() takes a sentence's outcome, returns its answer and adds its counts to the
 * totals, and summary() and goldSummary() read the totals so far without changing them. Rules are
 * named by their index in the grammar's rule list, both in the answers and in the summary.
 */
#include "workbench/ParseReport.h"

#include <utility>

namespace synthor::workbench {

namespace {

const char* statusName(SentenceOutcome::Status status) {
  switch (status) {
    case SentenceOutcome::Status::kComplete:
      return "complete";
    case SentenceOutcome::Status::kPartial:
      return "partial";
    case SentenceOutcome::Status::kAbandoned:
      return "abandoned";
    case SentenceOutcome::Status::kEmpty:
      break;
  }
  return "empty";
}

}  // namespace

JsonValue diagnosticsJson(const std::vector<Diagnostic>& diagnostics) {
  JsonValue list = JsonValue::array();
  for (const Diagnostic& d : diagnostics) {
    // push returns a reference into the list's vector, which the next push may move, so each item
    // is filled before another is added.
    JsonValue& item = list.push(JsonValue::object());
    item.set("severity",
             JsonValue::string(d.severity == Diagnostic::Severity::kError ? "error" : "warning"));
    item.set("line", JsonValue::number(d.line));
    item.set("column", JsonValue::number(d.column));
    item.set("message", JsonValue::string(d.message));
  }
  return list;
}

JsonValue rulesJson(const std::vector<RuleEntry>& rules) {
  JsonValue list = JsonValue::array();
  for (const RuleEntry& rule : rules) {
    JsonValue& item = list.push(JsonValue::object());
    item.set("line", JsonValue::number(rule.line));
    item.set("column", JsonValue::number(rule.column));
    item.set("text", JsonValue::string(rule.text));
  }
  return list;
}

namespace {

void addGold(JsonValue& answer, const SentenceOutcome& outcome) {
  const GoldJudgement& gold = *outcome.gold;
  const char* mark = markName(gold.mark);
  // The key is written even without a mark, as null; goldTree, goldProblem and goldPartial are
  // left out when they have nothing to say.
  answer.set("gold", mark ? JsonValue::string(mark) : JsonValue());
  if (gold.scores.goldAt) {
    answer.set("goldTree", JsonValue::number(static_cast<double>(*gold.scores.goldAt)));
  }
  // Only a record that is there and does not fit is worth a word: most sentences have none.
  if (gold.recorded && !gold.scores.problem.empty()) {
    answer.set("goldProblem", JsonValue::string(gold.scores.problem));
  }
  if (gold.scores.goldPartial) answer.set("goldPartial", JsonValue::boolean(true));
  if (!outcome.diff) return;
  JsonValue& diff = answer.set("goldDiff", JsonValue::object());
  diff.set("tree", JsonValue::number(static_cast<double>(outcome.diff->tree)));
  JsonValue& missing = diff.set("missing", JsonValue::array());
  for (const api::Bracket& bracket : outcome.diff->missing) missing.push(bracketJson(bracket));
  JsonValue& extra = diff.set("extra", JsonValue::array());
  for (const api::Bracket& bracket : outcome.diff->extra) extra.push(bracketJson(bracket));
}

}  // namespace

// Keeps a reference to the grammar, which must outlive the report; the counters are sized to its
// rules here, and summary() relies on the two still matching.
CoverageReport::CoverageReport(const CompiledGrammar& grammar, bool gold)
    : grammar_(grammar), rules_(grammar.rules.size()) {
  if (gold) gold_.emplace();
}

JsonValue CoverageReport::goldSummary() const { return gold_ ? gold_->json() : JsonValue(); }

JsonValue CoverageReport::add(SentenceOutcome outcome) {
  ++sentences_;
  // The enum's value is the index: the four statuses, 0 to 3, fill statuses_, so another status
  // needs a longer array.
  ++statuses_[static_cast<int>(outcome.status)];
  // Counts sentences, not lines: one with three malformed lines adds 1.
  if (!outcome.malformed.empty()) ++malformed_;
  JsonValue answer = JsonValue::object();
  answer.set("status", JsonValue::string(statusName(outcome.status)));
  answer.set("completeTrees", JsonValue::number(outcome.completeTrees));
  JsonValue& malformed = answer.set("malformed", JsonValue::array());
  for (const MalformedLine& line : outcome.malformed) {
    JsonValue& item = malformed.push(JsonValue::object());
    item.set("line", JsonValue::number(line.line));
    item.set("message", JsonValue::string(line.message));
  }
  if (!outcome.abandonment.empty()) {
    answer.set("abandoned", JsonValue::string(outcome.abandonment));
  }
  if (gold_ && outcome.gold) {
    gold_->add(*outcome.gold);
    addGold(answer, outcome);
  }
  if (outcome.pictures) {
    answer.set("svg", JsonValue::string(outcome.svg));
    // The trees are moved out of the outcome, so nothing below may read them there; their number
    // is taken from the answer instead.
    const JsonValue& trees = answer.set("trees", std::move(outcome.trees));
    answer.set("words", std::move(outcome.words));
    answer.set("shownTrees", JsonValue::number(trees.items().size()));
  }
  // The rules the sentence takes part in, so that the page can list a rule's sentences.
  JsonValue& built = answer.set("rules", JsonValue::array());
  // built is still used after this second key goes in: members sit in a std::map, where an
  // insertion leaves references to the others valid.
  JsonValue& inComplete = answer.set("completeRules", JsonValue::array());
  // A count vector that is empty or shorter than the rule list reads as zeros. With built {2, 0,
  // 1} and inComplete {1, 0, 0}, the answer lists rules 0 and 2 and completeRules 0, while the
  // totals grow by the counts themselves.
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    if (i < outcome.built.size()) rules_[i].built += outcome.built[i];
    if (i < outcome.inComplete.size()) rules_[i].inComplete += outcome.inComplete[i];
    if (i < outcome.built.size() && outcome.built[i] > 0) {
      built.push(JsonValue::number(static_cast<double>(i)));
    }
    if (i < outcome.inComplete.size() && outcome.inComplete[i] > 0) {
      inComplete.push(JsonValue::number(static_cast<double>(i)));
    }
  }
  return answer;
}

JsonValue CoverageReport::summary() const {
  JsonValue summary = JsonValue::object();
  summary.set("sentences", JsonValue::number(sentences_));
  // All four keys are written, also those with a count of zero.
  for (auto status : {SentenceOutcome::Status::kComplete, SentenceOutcome::Status::kPartial,
                      SentenceOutcome::Status::kAbandoned, SentenceOutcome::Status::kEmpty}) {
    summary.set(statusName(status), JsonValue::number(statuses_[static_cast<int>(status)]));
  }
  summary.set("malformed", JsonValue::number(malformed_));
  JsonValue& rules = summary.set("rules", JsonValue::array());
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    JsonValue& item = rules.push(JsonValue::object());
    item.set("rule", JsonValue::number(i));
    item.set("line", JsonValue::number(grammar_.rules[i].line));
    item.set("text", JsonValue::string(grammar_.rules[i].text));
    item.set("built", JsonValue::number(rules_[i].built));
    item.set("inComplete", JsonValue::number(rules_[i].inComplete));
  }
  return summary;
}

}  // namespace synthor::workbench
