// What the command line asks for.
#pragma once

#include <cstddef>
#include <memory>
#include <optional>
#include <string>

#include "api/SentenceParse.h"
#include "output/TreeFormat.h"
#include "treebank/Brackets.h"

namespace synthor::cli {

struct GoldStandard;

struct Options {
  bool parse = true;             // -b: list the rules and tokens only
  bool printTrees = true;        // -t: parse, but print no trees
  bool traceReductions = false;  // -r
  bool statistics = false;       // -s
  int debugLevel = 0;            // -d, bit by bit
  std::string grammarFile;       // the last argument
  bool corpus = false;           // --corpus: many sentences, separated by empty lines
  unsigned jobs = 0;             // --jobs: worker threads for the corpus; 0: one a usable processor
  bool quiet = false;            // --quiet: no progress line
  TreeOutput treeOutput;         // --format, --ascii, --heads
  ReaderOptions reader;          // --input, --form-tag, --punctuation-tags
  // --max-memory and --max-time: what the parse of one sentence may use.
  BudgetLimits budget{defaultMemoryBudget(), 0};
  std::optional<std::size_t> maxTrees;  // --max-trees
  bool countTrees = false;              // --count
  std::string outputFile;               // --output: the corpus output goes to this file
  std::string outputDir;                // --output-dir: a file a sentence in this folder
  bool resume = false;                  // --resume: continue the output of a stopped run
  bool overwrite = false;               // --overwrite: replace files in --output-dir
  bool checkGrammar = false;            // --check: report the grammar's errors and warnings only
  std::string sampleFile;               // --sample: sentences --check weighs the synonyms against
  std::string udMapFile;                // --ud-map: tags to UPOS and FEATS in CoNLL-U
  std::string goldFile;                 // --gold: score the trees against these
  BracketLabels evalLabels = BracketLabels::kFunctionForm;  // --eval-labels
  std::shared_ptr<const GoldStandard> gold;                 // read from goldFile by the run
  // The engine for runs without a debug level: SYNTHOR_ENGINE=exact or fast in the environment,
  // which the tests use to run every case under both (or enumerating: the fast engine without
  // the packed count). Not an option: all print the same bytes.
  Engine engine = Engine::automatic;
};

}  // namespace synthor::cli
