// What a Parse handle and its Trees share: the sentence's parse, kept for the writers, and a
// flat copy of its trees for reading.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "api/SentenceParse.h"
#include "api/synthor.h"
#include "base/Statistics.h"
#include "engine/TreeSelection.h"
#include "grammar/Grammar.h"

namespace synthor::api {

struct Grammar::Impl {
  std::unique_ptr<const synthor::Grammar> grammar;
  std::vector<GrammarRule> rules;  // by the grammar's rules, with their places and texts
};

struct Tree::Result {
  struct Node {
    Reading strings;
    std::string label;
    bool word = false;
    bool partialRoot = false;
    std::size_t start = 0;
    std::size_t end = 0;
    std::vector<std::size_t> children;
    std::vector<Reading> readings;  // of an ambiguous word
    const Token* token = nullptr;
    std::optional<std::size_t> rule;  // of a constituent
  };
  std::vector<Node> nodes;
  std::vector<std::size_t> roots;  // one node a tree of the selection
  const Parse::Impl* parse = nullptr;
};

struct Parse::Impl {
  std::shared_ptr<const Grammar::Impl> grammar;  // the parse's tokens point into it
  std::string text;                              // the tokens point into it too
  std::unique_ptr<SentenceParse> sentence;
  TreeSelection selection;
  bool parsed = false;  // the parse ran to its end: its trees may be written
  Tree::Result view;
  std::vector<MalformedLine> malformed;
  std::optional<api::Abandonment> abandonment;
  std::string messages;
  Statistics counters;
  std::vector<std::size_t> ruleCounts;
  std::size_t number = 0;
  std::size_t firstLine = 0;
  std::string comments;
};

// Parses `sentence` with `grammar`; never throws for what the sentence holds.
std::shared_ptr<const Parse::Impl> runParse(const std::shared_ptr<const Grammar::Impl>& grammar,
                                            CorpusSentence sentence, const ParseOptions& options);

// The flat copy of the selected trees.
void buildTreeView(Parse::Impl& parse);

}  // namespace synthor::api
