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
  for (std::size_t i = 0; i < loaded->file.sentences.size(); ++i) {
    const std::string& id = loaded->file.sentences[i].id;
    if (!id.empty()) loaded->byId.emplace(id, i);
  }
  gold = std::move(loaded);
  return kSuccess;
}

namespace {

const TreebankSentence* goldSentenceFor(const GoldStandard& gold, std::size_t number,
                                        const std::string& id, std::string& problem) {
  if (!id.empty() && !gold.byId.empty()) {
    const auto found = gold.byId.find(id);
    if (found != gold.byId.end()) return &gold.file.sentences[found->second];
    problem = "no gold tree with sent_id " + id;
    return nullptr;
  }
  if (number == 0 || number > gold.file.sentences.size()) {
    problem = "no gold sentence at position " + std::to_string(number);
    return nullptr;
  }
  return &gold.file.sentences[number - 1];
}

}  // namespace

SentenceEvaluation evaluateSentence(const GoldStandard& gold, std::size_t number,
                                    const std::string& comments, const std::vector<Token*>& words,
                                    const TreeSelection* selection) {
  SentenceEvaluation evaluation;
  evaluation.sentence = number;
  evaluation.id = sentenceIdIn(comments);
  evaluation.words = words.size();
  if (selection && selection->complete) evaluation.trees = selection->trees.size();
  const TreebankSentence* from = goldSentenceFor(gold, number, evaluation.id, evaluation.problem);
  if (!from) return evaluation;
  if (from->trees.empty()) {
    evaluation.problem = "the gold sentence has no tree";
    return evaluation;
  }
  TreebankTree goldTree = from->trees.front();
  evaluation.problem = placeGoldWords(goldTree, *from, treebankWordsOf(words));
  if (!evaluation.problem.empty()) return evaluation;
  std::vector<TreebankTree> tests;
  if (selection && selection->complete) {
    for (const Token* root : selection->trees) {
      tests.push_back(joinSplitConstituents(treebankTreeOf(words, *root, false)));
    }
  }
  scoreTrees(evaluation, goldTree, tests, gold.labels);
  return evaluation;
}

}  // namespace synthor::cli
