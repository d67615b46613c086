// --gold=FILE: the gold trees a corpus run scores its sentences' trees against.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "base/MemoryPool.h"
#include "treebank/Evaluation.h"
#include "treebank/TreebankFile.h"

namespace synthor {
class Token;
struct TreeSelection;
}  // namespace synthor

namespace synthor::cli {

struct Options;

struct GoldStandard {
  TreebankFile file;
  std::map<std::string, std::size_t> byId;  // the first sentence with each sent_id
  BracketLabels labels = BracketLabels::kFunctionForm;
};

// Reads the gold file that `options` names into `gold`, its text and then its trees held within
// `pool` by `held` for the whole run; on failure writes why and returns the status to end with:
// kReadError when it cannot be read, kInputPastBudget when it does not fit, kGrammarError when
// it holds no trees in a format the program writes.
int loadGoldStandard(const Options& options, MemoryPool& pool, PoolShare& held, std::ostream& out,
                     std::ostream& errors, std::shared_ptr<const GoldStandard>& gold);

// The scores of one corpus sentence's trees against its gold tree, found by its sent_id (from
// `comments`) where both have one, else by its position in the run.
SentenceEvaluation evaluateSentence(const GoldStandard& gold, std::size_t number,
                                    const std::string& comments, const std::vector<Token*>& words,
                                    const TreeSelection* selection);

}  // namespace synthor::cli
