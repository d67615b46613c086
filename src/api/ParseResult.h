// What a Parse handle and its Trees share: the table of the sentence's trees and words, from
// which the writers are given tokens again, and what else the parse found.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/SentenceParse.h"
#include "api/TreeTable.h"
#include "api/synthor.h"
#include "base/Statistics.h"
#include "grammar/Grammar.h"

namespace synthor::api {

struct Grammar::Impl {
  std::unique_ptr<const synthor::Grammar> grammar;
  std::vector<GrammarRule> rules;  // by the grammar's rules, with their places and texts
  std::string text;                // compiled
};

struct Tree::Result {
  TreeTable table;
  const Parse::Impl* parse = nullptr;  // which holds this result
};

struct Parse::Impl {
  std::shared_ptr<const Grammar::Impl> grammar;
  Tree::Result result;  // the trees and words: all that is kept of the sentence's parse
  bool parsed = false;  // the parse ran to its end: its trees may be written
  std::vector<MalformedLine> malformed;
  std::optional<api::Abandonment> abandonment;
  std::string messages;
  Statistics counters;
  std::vector<std::size_t> ruleCounts;
  std::size_t inputTokens = 0;
  std::size_t outputTrees = 0;
  std::size_t number = 0;
  std::size_t firstLine = 0;
  std::string comments;
};

// Parses `sentence` with `grammar`, in `workspace`'s context when there is one; never throws for
// what the sentence holds. `parseBytes` gets the most the parse held.
std::shared_ptr<const Parse::Impl> runParse(const std::shared_ptr<const Grammar::Impl>& grammar,
                                            CorpusSentence sentence, const ParseOptions& options,
                                            ParseWorkspace* workspace = nullptr,
                                            std::size_t* parseBytes = nullptr);

}  // namespace synthor::api
