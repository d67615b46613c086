/*
 * Converts brackets, and the decisions and discriminants that hold them, between the api types and
 * JSON. A bracket's id spells out its positions and label, so readDecisions rebuilds the bracket
 * from the text alone, with no table of issued ids. bracketId and bracketOfId must therefore
 * change together.
 */
#include "workbench/DecisionJson.h"

#include "workbench/GoldJudgement.h"

namespace synthor::workbench {

// Positions 2, 3 and 5 with label NP give "2,3,5/NP". Without positions the id starts with the
// slash, which bracketOfId refuses.
std::string bracketId(const api::Bracket& bracket) {
  std::string id;
  for (std::size_t at : bracket.positions) id += (id.empty() ? "" : ",") + std::to_string(at);
  return id + "/" + bracket.label;
}

std::optional<api::Bracket> bracketOfId(const std::string& id) {
  const std::size_t slash = id.find('/');
  // The first slash divides the id, so a label may itself contain slashes.
  if (slash == std::string::npos || slash == 0 || slash + 1 == id.size()) return std::nullopt;
  api::Bracket bracket;
  bracket.label = id.substr(slash + 1);
  std::size_t value = 0;
  bool digits = false;
  // Runs up to and including the slash, which ends the last number as a comma ends the others.
  for (std::size_t i = 0; i <= slash; ++i) {
    const char c = id[i];
    // The bound is tested before multiplying, so a 64-bit value cannot wrap; a digit beyond it
    // falls through to the check below and is refused.
    if (c >= '0' && c <= '9' && value < (std::size_t(1) << 40)) {
      value = value * 10 + static_cast<std::size_t>(c - '0');
      digits = true;
      continue;
    }
    // Positions ascend, each once, as a bracket holds them.
    if ((c != ',' && c != '/') || !digits ||
        (!bracket.positions.empty() && value <= bracket.positions.back())) {
      return std::nullopt;
    }
    bracket.positions.push_back(value);
    value = 0;
    digits = false;
  }
  return bracket;
}

std::optional<std::vector<api::Decision>> readDecisions(const JsonValue* list,
                                                        std::string& problem) {
  std::vector<api::Decision> decisions;
  if (!list || list->isNull()) return decisions;
  // Set ahead for the early returns below, and cleared once the whole list has been read.
  problem = "\"decisions\" must be a list of {\"discriminant\": id, \"keep\": true or false}";
  if (!list->isArray()) return std::nullopt;
  for (const JsonValue& item : list->items()) {
    const JsonValue* id = item.isObject() ? item.find("discriminant") : nullptr;
    const JsonValue* keep = item.isObject() ? item.find("keep") : nullptr;
    if (!id || !id->isString() || !keep || keep->kind() != JsonValue::Kind::kBool) {
      return std::nullopt;
    }
    // Only the id's form is checked here, not whether a tree has such a bracket.
    std::optional<api::Bracket> bracket = bracketOfId(id->asString());
    if (!bracket) {
      problem = "no discriminant has the id \"" + id->asString() + "\"";
      return std::nullopt;
    }
    decisions.push_back({std::move(*bracket), keep->asBool()});
  }
  problem.clear();
  return decisions;
}

JsonValue decisionsJson(const std::vector<api::Decision>& decisions) {
  JsonValue list = JsonValue::array();
  for (const api::Decision& decision : decisions) {
    JsonValue& item = list.push(bracketJson(decision.bracket));
    item.set("discriminant", JsonValue::string(bracketId(decision.bracket)));
    item.set("keep", JsonValue::boolean(decision.right));
  }
  return list;
}

JsonValue discriminantsJson(const std::vector<api::Discriminant>& discriminants) {
  JsonValue list = JsonValue::array();
  for (const api::Discriminant& found : discriminants) {
    JsonValue& item = list.push(bracketJson(found.bracket));
    item.set("id", JsonValue::string(bracketId(found.bracket)));
    item.set("trees", JsonValue::number(static_cast<double>(found.trees)));
  }
  return list;
}

}  // namespace synthor::workbench
