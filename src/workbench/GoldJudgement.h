// A sentence's parse held against its gold record: whether the gold tree is still found, and
// what it scores, as `synthor --gold` scores it; and the sums of a run of sentences.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "api/synthor.h"
#include "workbench/Json.h"

namespace synthor::workbench {

struct GoldJudgement {
  enum class Mark { kNone, kFound, kLost, kChanged };
  // kFound: a complete tree is the gold tree and the record's decisions pick out that one;
  // kChanged: the gold tree is there but the decisions now leave other trees, or none;
  // kLost: no complete tree is the gold tree; kNone: no gold tree to hold it against.
  Mark mark = Mark::kNone;
  bool recorded = false;  // the sentence has a gold record (it may still not fit)
  api::SentenceScores scores;
};

// `gold` may be null: the sentence has no gold record, for the reason `problem` gives.
GoldJudgement judgeAgainstGold(const api::Parse& parse, const api::GoldSentence* gold,
                               const std::string& problem);

const char* markName(GoldJudgement::Mark mark);  // null for kNone

// The brackets a lost gold tree misses and those the closest parse has beyond it.
struct BracketDiff {
  std::size_t tree = 0;  // the closest complete tree, from 0
  std::vector<api::Bracket> missing;
  std::vector<api::Bracket> extra;
};

BracketDiff diffAgainstGold(const api::Parse& parse, std::size_t tree,
                            const api::GoldSentence& gold);

// A bracket for the page: its label, its words' positions and its span [start, end).
JsonValue bracketJson(const api::Bracket& bracket);

// Sums of the judgements of many sentences, kept as counts so that the page can add up the
// answers of several requests and work out the figures as `synthor --gold` does.
class GoldTally {
 public:
  void add(const GoldJudgement& judgement);
  JsonValue json() const;

 private:
  struct Sums {
    api::BracketCounts brackets;
    std::size_t exact = 0;
    void add(const api::BracketCounts& counts);
  };
  std::size_t sentences_ = 0;
  std::size_t errors_ = 0;
  std::size_t skipped_ = 0;
  std::size_t valid_ = 0;
  std::size_t found_ = 0;
  std::size_t trees_ = 0;
  std::size_t marks_[4] = {};
  Sums first_;
  Sums best_;
};

}  // namespace synthor::workbench
