// Parse outcomes as JSON for the page: each sentence's status and trees (each constituent names
// the rule that built it), and a coverage summary over all sentences and rules.
#pragma once

#include <cstddef>
#include <vector>

#include "workbench/GrammarSession.h"
#include "workbench/Json.h"

namespace synthor::workbench {

JsonValue diagnosticsJson(const std::vector<Diagnostic>& diagnostics);
JsonValue rulesJson(const std::vector<RuleEntry>& rules);

class CoverageReport {
 public:
  explicit CoverageReport(const CompiledGrammar& grammar);

  // The sentence's answer; counts its status and constituents.
  JsonValue add(SentenceOutcome outcome);
  JsonValue summary() const;

 private:
  struct RuleCount {
    std::size_t built = 0;       // constituents the parses kept, in any tree or none
    std::size_t inComplete = 0;  // distinct constituents of the complete trees
  };

  const CompiledGrammar& grammar_;
  std::vector<RuleCount> rules_;  // by rule
  std::size_t statuses_[4] = {};
  std::size_t malformed_ = 0;
  std::size_t sentences_ = 0;
};

}  // namespace synthor::workbench
