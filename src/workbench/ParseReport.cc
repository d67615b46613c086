#include "workbench/ParseReport.h"

#include <set>
#include <string>
#include <tuple>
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

std::string stringMember(const JsonValue& node, const char* name) {
  const JsonValue* value = node.find(name);
  return value && value->isString() ? value->asString() : std::string();
}

double numberMember(const JsonValue& node, const char* name) {
  const JsonValue* value = node.find(name);
  return value && value->isNumber() ? value->asNumber() : -1;
}

}  // namespace

JsonValue diagnosticsJson(const std::vector<Diagnostic>& diagnostics) {
  JsonValue list = JsonValue::array();
  for (const Diagnostic& d : diagnostics) {
    JsonValue& item = list.push(JsonValue::object());
    item.set("severity",
             JsonValue::string(d.severity == Diagnostic::Severity::kError ? "error" : "warning"));
    item.set("line", JsonValue::number(d.line));
    item.set("column", JsonValue::number(d.column));
    item.set("message", JsonValue::string(d.message));
  }
  return list;
}

JsonValue statementsJson(const std::vector<Statement>& statements) {
  JsonValue list = JsonValue::array();
  for (const Statement& s : statements) {
    JsonValue& item = list.push(JsonValue::object());
    bool rule = s.kind == Statement::Kind::kRule;
    item.set("kind", JsonValue::string(rule ? "rule" : "synonym"));
    item.set("line", JsonValue::number(s.line));
    item.set("text", JsonValue::string(s.text));
  }
  return list;
}

CoverageReport::CoverageReport(const CompiledGrammar& grammar)
    : grammar_(grammar), rules_(grammar.statements.size()) {}

JsonValue CoverageReport::add(SentenceOutcome outcome) {
  ++sentences_;
  ++statuses_[static_cast<int>(outcome.status)];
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
  answer.set("svg", JsonValue::string(outcome.svg));
  JsonValue& trees = answer.set("trees", std::move(outcome.trees));
  answer.set("words", std::move(outcome.words));
  countConstituents(trees, outcome.status == SentenceOutcome::Status::kComplete);
  answer.set("shownTrees", JsonValue::number(trees.items().size()));
  return answer;
}

// Marks each constituent with the rules that can have built it ("rules", indexes into the
// grammar's statements) and counts each distinct constituent once per sentence for them.
void CoverageReport::countConstituents(JsonValue& trees, bool complete) {
  std::set<std::tuple<double, double, std::string, std::string>> seen;
  std::vector<JsonValue*> pending;
  for (JsonValue& tree : trees.items()) {
    // A partial tree's root stands for no rule: only its children are constituents.
    if (complete) {
      pending.push_back(&tree);
    } else if (JsonValue* children = &tree.members()["children"]; children->isArray()) {
      for (JsonValue& child : children->items()) pending.push_back(&child);
    }
  }
  while (!pending.empty()) {
    JsonValue& node = *pending.back();
    pending.pop_back();
    auto children = node.members().find("children");
    if (children == node.members().end() || !children->second.isArray()) continue;
    for (JsonValue& child : children->second.items()) pending.push_back(&child);
    std::string function = stringMember(node, "function"), form = stringMember(node, "form");
    JsonValue candidates = JsonValue::array();
    bool fresh =
        seen.insert({numberMember(node, "start"), numberMember(node, "end"), function, form})
            .second;
    for (std::size_t i = 0; i < grammar_.statements.size(); ++i) {
      if (!canBuild(grammar_.statements[i], function, form)) continue;
      candidates.push(JsonValue::number(i));
      if (!fresh) continue;
      ++rules_[i].built;
      if (complete) ++rules_[i].inComplete;
    }
    node.set("rules", std::move(candidates));
  }
}

JsonValue CoverageReport::summary() const {
  JsonValue summary = JsonValue::object();
  summary.set("sentences", JsonValue::number(sentences_));
  for (auto status : {SentenceOutcome::Status::kComplete, SentenceOutcome::Status::kPartial,
                      SentenceOutcome::Status::kAbandoned, SentenceOutcome::Status::kEmpty}) {
    summary.set(statusName(status), JsonValue::number(statuses_[static_cast<int>(status)]));
  }
  summary.set("malformed", JsonValue::number(malformed_));
  JsonValue& rules = summary.set("rules", JsonValue::array());
  for (std::size_t i = 0; i < rules_.size(); ++i) {
    if (grammar_.statements[i].kind != Statement::Kind::kRule) continue;
    JsonValue& item = rules.push(JsonValue::object());
    item.set("statement", JsonValue::number(i));
    item.set("line", JsonValue::number(grammar_.statements[i].line));
    item.set("text", JsonValue::string(grammar_.statements[i].text));
    item.set("built", JsonValue::number(rules_[i].built));
    item.set("inComplete", JsonValue::number(rules_[i].inComplete));
  }
  return summary;
}

}  // namespace synthor::workbench
