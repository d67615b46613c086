/*
 * Turns a parse tree into nested JSON objects without recursion. Each object gets the strings that
 * setStrings writes and a start and end; a rule index, readings and children follow only where the
 * tree has them. treeJson builds the result in place: its stack pairs a tree with the slot it
 * fills, a parent makes empty slots for its parts, and later rounds of the loop fill those in.
 */
#include "workbench/TreeJson.h"

#include <optional>
#include <utility>

namespace synthor::workbench {

namespace {

void setStrings(JsonValue& node, const std::string& function, const std::string& form,
                const std::string& function2, const std::string& form2, const std::string& wordForm,
                const std::string& baseForm) {
  node.set("function", JsonValue::string(function));
  node.set("form", JsonValue::string(form));
  node.set("function2", JsonValue::string(function2));
  node.set("form2", JsonValue::string(form2));
  node.set("wordForm", JsonValue::string(wordForm));
  node.set("baseForm", JsonValue::string(baseForm));
}

}  // namespace

JsonValue readingJson(const api::Reading& r) {
  JsonValue node = JsonValue::object();
  setStrings(node, r.function, r.form, r.function2, r.form2, r.wordForm, r.baseForm);
  return node;
}

JsonValue treeJson(const api::Tree& root) {
  JsonValue result = JsonValue::object();
  // Each pending node with the value it fills in; a children list is sized before pointers
  // into it are taken, so they stay valid.
  std::vector<std::pair<api::Tree, JsonValue*>> pending{{root, &result}};
  while (!pending.empty()) {
    // Moved into a pair of its own before the pop, so neither pop_back nor the emplace_back below
    // can touch the tree in use.
    auto [tree, target] = std::move(pending.back());
    pending.pop_back();
    JsonValue& node = *target;
    node = JsonValue::object();
    setStrings(node, tree.function(), tree.form(), tree.function2(), tree.form2(), tree.wordForm(),
               tree.baseForm());
    node.set("start", JsonValue::number(static_cast<double>(tree.start())));
    node.set("end", JsonValue::number(static_cast<double>(tree.end())));
    if (const api::GrammarRule* rule = tree.rule()) {
      node.set("rule", JsonValue::number(static_cast<double>(rule->index)));
    }
    if (!tree.readings().empty()) {
      JsonValue& readings = node.set("readings", JsonValue::array());
      for (const api::Reading& reading : tree.readings()) readings.push(readingJson(reading));
    }
    // A word ends here without a "children" key; any other node gets the array, even if it has no
    // parts.
    if (tree.isWord()) continue;
    JsonValue& children = node.set("children", JsonValue::array());
    std::vector<api::Tree> parts = tree.children();
    children.items().resize(parts.size());
    for (std::size_t i = 0; i < parts.size(); ++i) {
      // The last part is popped first, but the index fixes its place: of three parts, slot 2 and
      // all beneath it are filled before slot 1.
      pending.emplace_back(std::move(parts[i]), &children.items()[i]);
    }
  }
  return result;
}

}  // namespace synthor::workbench
