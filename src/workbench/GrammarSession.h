// What the workbench needs of the parser, behind one small interface: compile a grammar text
// into diagnostics and a usable grammar, parse a sentence under limits, trace a sentence.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/GoldJudgement.h"
#include "workbench/Json.h"

namespace synthor::api {
class Grammar;
}

namespace synthor::workbench {

struct Diagnostic {
  enum class Severity { kError, kWarning };
  Severity severity = Severity::kError;
  int line = 0;    // counted from 1; 0 when the message has no place
  int column = 0;  // counted from 1; 0 when unknown
  std::string message;
};

// A rule of the grammar: where it stands and what it says, as the library tells.
struct RuleEntry {
  int line = 0;    // counted from 1
  int column = 0;  // counted from 1
  std::string text;
};

// A grammar text as compiled: its diagnostics, its rules, and the grammar when it has no error.
// Read-only once made, so parses on several threads may share it.
struct CompiledGrammar {
  std::vector<Diagnostic> diagnostics;
  std::vector<RuleEntry> rules;  // in file order: the numbers the trees' constituents name
  std::shared_ptr<const api::Grammar> grammar;  // null when the text has an error

  bool usable() const { return grammar != nullptr; }
};

// Checks and compiles `text`; a non-empty `sample` (sentences of word lines) adds the warnings
// about synonyms that fit no reading of it.
std::shared_ptr<const CompiledGrammar> compileGrammar(std::string_view text,
                                                      std::string_view sample = {});

struct ParseLimits {
  std::size_t maxBytes = 0;   // 0: no limit
  double maxSeconds = 0;      // 0: no limit
  std::size_t maxTrees = 20;  // complete trees drawn and listed; the rest are only counted
  bool pictures = true;       // false: the status and counts only, no trees drawn or listed
};

struct MalformedLine {
  std::size_t line = 0;
  std::string message;
};

struct SentenceOutcome {
  enum class Status { kComplete, kPartial, kAbandoned, kEmpty };
  Status status = Status::kEmpty;
  std::size_t completeTrees = 0;  // all of them, also those beyond maxTrees
  std::vector<MalformedLine> malformed;
  std::string abandonment;               // what ran out, when abandoned
  bool pictures = true;                  // whether the next three were asked for
  std::string svg;                       // the trees shown, as one SVG document
  JsonValue trees = JsonValue::array();  // the same trees, as the JSON format writes them
  JsonValue words = JsonValue::array();  // the sentence's words, which the trees' spans index
  // By rule: the constituents it built that the parse kept, and the distinct ones of them that
  // stand in complete trees (all of them, also those beyond maxTrees).
  std::vector<std::size_t> built;
  std::vector<std::size_t> inComplete;
  std::optional<GoldJudgement> gold;  // when the workbench has a gold file
  std::optional<BracketDiff> diff;    // with pictures, for a lost gold tree and complete trees
};

// The gold record a sentence is held against, or why it has none.
struct GoldQuery {
  const api::GoldSentence* sentence = nullptr;
  std::string problem;
};

SentenceOutcome parseSentence(const CompiledGrammar& grammar, std::string_view text,
                              const ParseLimits& limits, const GoldQuery* gold = nullptr);

// The parse itself, for what needs all its complete trees: discriminants and gold records.
api::Parse parseUnderLimits(const CompiledGrammar& grammar, std::string_view text,
                            const ParseLimits& limits);

// The trace at `level`, cut after `maxBytes`; `truncated` tells whether it was.
struct TraceOutcome {
  std::string text;
  bool truncated = false;
};

TraceOutcome traceSentence(const CompiledGrammar& grammar, std::string_view text, int level,
                           const ParseLimits& limits, std::size_t maxBytes);

}  // namespace synthor::workbench
