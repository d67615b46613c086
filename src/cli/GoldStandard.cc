#include "cli/GoldStandard.h"

#include <cerrno>
#include <cstdio>
#include <cstring>

#include "cli/ExitStatus.h"
#include "cli/Files.h"
#include "cli/Options.h"
#include "output/TreebankTrees.h"
#include "tokens/SelectedTrees.h"
#include "treebank/SentenceId.h"

namespace synthor::cli {

int loadGoldStandard(const Options& options, std::ostream& errors,
                     std::shared_ptr<const GoldStandard>& gold) {
  std::FILE* file = std::fopen(options.goldFile.c_str(), "rb");
  if (!file) {
    errors << "synthor: cannot open " << options.goldFile << ": " << std::strerror(errno) << "\n";
    return kReadError;
  }
  std::string text;
  const int error = readAll(file, text);
  std::fclose(file);
  if (error != 0) {
    errors << "synthor: cannot read " << options.goldFile << ": " << std::strerror(error) << "\n";
    return kReadError;
  }
  auto loaded = std::make_shared<GoldStandard>();
  loaded->file = readTreebank(text);
  loaded->labels = options.evalLabels;
  if (!loaded->file.error.empty()) {
    errors << "synthor: " << options.goldFile << ", line " << loaded->file.line << ": "
           << loaded->file.error << "\n";
    return kGrammarError;
  }
  loaded->byId = sentencesById(loaded->file);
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
