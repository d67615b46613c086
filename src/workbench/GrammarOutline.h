// The statements of a grammar text: where each rule and synonym stands, its text, and the label
// a rule gives what it builds, so that a constituent can be traced back to its rule.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace synthor::workbench {

struct Statement {
  enum class Kind { kRule, kSynonym };
  Kind kind = Kind::kRule;
  int line = 0;          // where the statement begins, counted from 1
  std::string text;      // comments left out, blanks squeezed, ending with ";"
  std::string function;  // of a rule's left-hand side (a wildcard stays a letter)
  std::string form;
};

// Splits a grammar text that compiles into its statements, in order.
std::vector<Statement> outlineGrammar(std::string_view text);

// Whether a rule with this left-hand side can label a constituent function:form: equal fields,
// or the wildcards that take a child's value.
bool canBuild(const Statement& rule, std::string_view function, std::string_view form);

}  // namespace synthor::workbench
