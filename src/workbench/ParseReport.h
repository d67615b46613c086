// Parse outcomes as JSON for the page: each sentence's status and trees (each constituent names
// the rule that built it), and a coverage summary over all sentences and rules.
#pragma once

#include <cstddef>
#include <optional>
#include <vector>

#include "workbench/GoldJudgement.h"
#include "workbench/GrammarSession.h"
#include "workbench/Json.h"

namespace synthor::workbench {

JsonValue diagnosticsJson(const std::vector<Diagnostic>& diagnostics);
JsonValue rulesJson(const std::vector<RuleEntry>& rules);

class CoverageReport {
 public:
  // With `gold`, each answer carries its gold mark and the summary the gold sums.
  explicit CoverageReport(const CompiledGrammar& grammar, bool gold = false);

  // The sentence's answer; counts its status and constituents.
  JsonValue add(SentenceOutcome outcome);
  JsonValue summary() const;
  // The gold sums of the sentences added; null without a gold file.
  JsonValue goldSummary() const;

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
  std::optional<GoldTally> gold_;
};

}  // namespace synthor::workbench
