/*
 * Loads the gold trees once for a run, then scores one sentence's parse at a time against them.
 * Loading reads the text within the pool, parses it, keeps at most one tree a sentence and indexes
 * the sentences by id before it charges the result to the pool. Scoring takes that result by const
 * reference and leaves it unchanged.
 */
#include "cli/GoldStandard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/ExitStatus.h"
#include "cli/Files.h"
#include "cli/GrammarFile.h"
#include "cli/HeapUse.h"
#include "cli/Options.h"
#include "output/TreebankTrees.h"
#include "tokens/SelectedTrees.h"
#include "treebank/SentenceId.h"

namespace synthor::cli {

int loadGoldStandard(const Options& options, MemoryPool& pool, PoolShare& held, std::ostream& out,
                     std::ostream& errors, std::shared_ptr<const GoldStandard>& gold) {
  std::FILE* file = std::fopen(options.goldFile.c_str(), "rb");
  if (!file) {
    errors << "synthor: cannot open " << options.goldFile << ": " << std::strerror(errno) << "\n";
    return kReadError;
  }
  std::string text;
  PoolShare textShare(&pool);
  const int result = readWithin(file, pool, text, textShare);
  // Closing may change errno, but the read's own error is already in `result`.
  std::fclose(file);
  if (result != 0) return readNotDone("the gold file", result, pool.limit(), out, errors);
  // Sampled after the text is in memory and before the parse, so the difference leaves the text
  // out: 10 MB here and 14 MB after the index is built gives 4 MB to hold. Other allocations of
  // the process in between would count too.
  const std::size_t heapBefore = heapInUse();
  auto loaded = std::make_shared<GoldStandard>();
  loaded->file = readTreebank(text);
  loaded->labels = options.evalLabels;
  if (!loaded->file.error.empty()) {
    errors << "synthor: " << options.goldFile << ", line " << loaded->file.line << ": "
           << loaded->file.error << "\n";
    return kGrammarError;
  }
  // Only each sentence's first tree is a gold tree: the others need not be kept.
  for (TreebankSentence& sentence : loaded->file.sentences) {
    if (sentence.trees.size() > 1) sentence.trees.resize(1);
    sentence.trees.shrink_to_fit();
  }
  loaded->byId = sentencesById(loaded->file);
  // What the trees keep, counted by the heap; where the heap cannot say, their text's size.
  const std::size_t heapAfter = heapInUse();
  const std::size_t kept = heapAfter > heapBefore ? heapAfter - heapBefore : text.size();
  held = PoolShare(&pool);
  if (!held.cover(kept))
    return readPastBudget("the gold file once read", pool.limit(), out, errors);
  // Set only here, so after a failure above the caller's pointer is as it was.
  gold = std::move(loaded);
  return kSuccess;
}

SentenceEvaluation evaluateSentence(const GoldStandard& gold, std::size_t number,
                                    const std::string& comments, const std::vector<Token*>& words,
                                    const TreeSelection* selection) {
  SentenceEvaluation evaluation;
  evaluation.sentence = number;
  evaluation.id = sentenceIdIn(comments);
  evaluation.words = words.size();
  std::vector<TreebankTree> tests;
  // Without a complete selection `tests` stays empty, so the sentence counts 0 trees and its
  // partial ones are not scored.
  if (selection && selection->complete) {
    for (const Token* root : selection->trees) {
      tests.push_back(joinSplitConstituents(treebankTreeOf(words, *root, false)));
    }
  }
  evaluation.trees = tests.size();
  const TreebankSentence* from =
      goldSentenceFor(gold.file, gold.byId, number, evaluation.id, evaluation.problem);
  if (from) evaluateAgainst(evaluation, *from, treebankWordsOf(words), tests, gold.labels);
  return evaluation;
}

}  // namespace synthor::cli
