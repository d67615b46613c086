// Scoring a sentence's complete trees against its gold tree, and a corpus's scores summed up as
// evalb sums them: recall and precision over all brackets, complete match and crossing by
// sentence; for the first tree of each sentence and for its best tree (the oracle).
#pragma once

#include <cstddef>
#include <map>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "treebank/Brackets.h"
#include "treebank/TreebankFile.h"

namespace synthor {

struct SentenceEvaluation {
  std::size_t sentence = 0;  // its number in the run
  std::string id;
  std::size_t words = 0;
  std::size_t trees = 0;  // complete trees
  // Why the sentence has no gold tree to be scored against ("no gold tree with sent_id a12");
  // empty when it has one. Such a sentence is left out of the sums.
  std::string problem;
  // The gold record is a partial tree, as this parser writes for a sentence it cannot parse
  // whole: the sentence has no gold tree, yet its gold file fits. Left out of the sums.
  bool goldPartial = false;
  std::optional<std::size_t> goldAt;  // the first complete tree equal to the gold's, from 0
  BracketCounts first;                // the first complete tree's, or the gold's alone
  BracketCounts best;                 // the complete tree with the highest F-measure
  std::size_t bestTree = 0;           // from 0
};

// Places the gold tree's words among the sentence's words: by the positions its file gives,
// checked against the words, or, for Penn brackets, word by word, skipping only punctuation
// the tree looks through. Empty when it fits, else what does not.
std::string placeGoldWords(TreebankTree& gold, const TreebankSentence& from,
                           const std::vector<TreebankNode>& words);

// The first sentence of `file` with each sent_id.
std::map<std::string, std::size_t> sentencesById(const TreebankFile& file);

// The gold sentence of a run's sentence `number` (from 1) with sent_id `id`: found by its id
// where both have one, else by its position; null with `problem` set when there is none.
const TreebankSentence* goldSentenceFor(const TreebankFile& file,
                                        const std::map<std::string, std::size_t>& byId,
                                        std::size_t number, const std::string& id,
                                        std::string& problem);

// Scores `tests`, a sentence's complete trees, against the gold tree of `from`, once its words
// are placed among `words`; sets the problem when they do not fit. A partial gold tree is no gold
// tree: the sentence is marked goldPartial and not scored.
void evaluateAgainst(SentenceEvaluation& evaluation, const TreebankSentence& from,
                     const std::vector<TreebankNode>& words, const std::vector<TreebankTree>& tests,
                     BracketLabels labels);

// Scores `tests`, a sentence's complete trees (none when it has none), against `gold`.
void scoreTrees(SentenceEvaluation& evaluation, const TreebankTree& gold,
                const std::vector<TreebankTree>& tests, BracketLabels labels);

// The scores of one tree choice summed over the sentences.
struct ScoreSums {
  BracketCounts brackets;
  std::size_t exact = 0;
  std::size_t sentences = 0;

  void add(const BracketCounts& counts);
  double recall() const;
  double precision() const;
  double fMeasure() const;
  double completeMatch() const;
  double averageCrossing() const;
};

struct EvaluationSummary {
  std::size_t sentences = 0;
  std::size_t errors = 0;   // sentences without a gold tree that fits
  std::size_t skipped = 0;  // sentences whose gold record is a partial tree
  ScoreSums first;
  ScoreSums best;
  std::size_t goldFound = 0;
  std::size_t trees = 0;  // complete trees of the scored sentences

  void add(const SentenceEvaluation& evaluation);
  double goldFoundPercent() const;
  double averageTrees() const;
};

// The report's head, its line for one sentence and its summary block, as text or JSON.
void writeEvaluationHead(std::ostream& out);
void writeEvaluationLine(std::ostream& out, const SentenceEvaluation& evaluation);
void writeEvaluationSummary(std::ostream& out, const EvaluationSummary& summary);
void writeEvaluationJson(std::ostream& out, const SentenceEvaluation& evaluation);
void writeEvaluationSummaryJson(std::ostream& out, const EvaluationSummary& summary);

}  // namespace synthor
