// The fast engine against the exact one on random grammars and sentences: every byte the same.
//
// The case count defaults to a few hundred, so that the suite stays quick under the sanitizers;
// for a long local run set SYNTHOR_EQUIVALENCE_CASES (and SYNTHOR_EQUIVALENCE_SEED for the
// first seed), e.g. SYNTHOR_EQUIVALENCE_CASES=20000 build/tests/unit_tests
// --gtest_filter='EngineEquivalence.*'.
#include <gtest/gtest.h>

#include <cstdlib>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "api/SentenceParse.h"
#include "random_grammar.h"
#include "tokens/Token.h"

namespace synthor::testing {
namespace {

unsigned long fromEnvironment(const char* name, unsigned long otherwise) {
  const char* text = std::getenv(name);
  return text && *text ? std::strtoul(text, nullptr, 10) : otherwise;
}

// Some generated grammars have exponentially many distinct constituents over a few words, which
// no engine can build quickly; the fast engine gives those up at this much memory (a bound that
// does not depend on the machine's load, as time would).
constexpr std::size_t kFastEngineMemory = 64u << 20;

// The rule each constituent of the trees records, depth first ("-" for a word).
void writeRulesOf(std::ostream& out, const std::vector<Token*>& trees) {
  for (const Token* root : trees) {
    std::vector<const Token*> pending{root};
    while (!pending.empty()) {
      const Token* node = pending.back();
      pending.pop_back();
      if (node->builtBy == Token::kNoRule) {
        out << "- ";
      } else {
        out << node->builtBy << ' ';
      }
      if (node->kind() != TokenKind::group) continue;
      for (auto child = node->children().rbegin(); child != node->children().rend(); ++child) {
        pending.push_back(*child);
      }
    }
    out << "\n";
  }
}

// Everything a run shows without traces: trees, counters, input token count, messages, and the
// rule behind each constituent and the constituents each rule made that the parse kept. Sets
// `abandoned` when the parse ran out of its budget.
std::string runWith(Engine engine, const Grammar& grammar, const std::string& words,
                    std::uint64_t* tokensCreated = nullptr, bool* abandoned = nullptr) {
  std::ostringstream out, errors;
  ParseOptions options;
  options.engine = engine;
  if (engine == Engine::fast) options.budget = BudgetLimits{kFastEngineMemory, 0};
  SentenceParse sentence(grammar, options, out, errors);
  sentence.read(words);
  const bool parsed = sentence.parse();
  if (abandoned) *abandoned = !parsed;
  const TreeSelection selection = sentence.selectTrees();
  writeDorva(out, selection.trees);
  out << "rules: ";
  writeRulesOf(out, selection.trees);
  out << "kept by rule:";
  for (std::uint32_t kept : sentence.keptByRule()) out << ' ' << kept;
  out << "\n";
  const Statistics counters = sentence.statistics();
  if (tokensCreated) *tokensCreated = counters.tokensCreated;
  out << "tokens in " << sentence.inputTokens() << ", created " << counters.tokensCreated
      << ", appendMatches " << counters.appendMatchesInvoked << ", Rule::match "
      << counters.ruleMatchInvoked << ", RegExpr::match " << counters.regexMatchInvoked
      << "\nerrors:\n"
      << errors.str();
  return out.str();
}

// Rule bodies with repetitions of repetitions make the exact engine's work grow exponentially;
// a case whose count of tokens made shows that is left out.
constexpr std::uint64_t kMostTokens = 20000;

TEST(EngineEquivalence, FastEngineWritesWhatTheExactOneWrites) {
  const unsigned long cases = fromEnvironment("SYNTHOR_EQUIVALENCE_CASES", 150);
  const unsigned long firstSeed = fromEnvironment("SYNTHOR_EQUIVALENCE_SEED", 1);
  unsigned long compared = 0, tooCostly = 0;
  for (unsigned long seed = firstSeed; seed < firstSeed + cases; ++seed) {
    Generator generate(static_cast<unsigned>(seed));
    const std::string grammarText = generate.grammar();
    std::ostringstream grammarOut, grammarErrors;
    std::unique_ptr<Grammar> grammar = readGrammar(grammarText, {}, grammarOut, grammarErrors);
    ASSERT_TRUE(grammar) << "seed " << seed << ": the generator wrote a bad grammar:\n"
                         << grammarText << grammarOut.str();
    for (int sentences = 0; sentences < 3; ++sentences) {
      const std::string words = generate.sentence();
      std::uint64_t cost = 0;
      bool abandoned = false;
      const std::string fast = runWith(Engine::fast, *grammar, words, &cost, &abandoned);
      if (abandoned || cost > kMostTokens) {  // the exact engine would make that many tokens
        ++tooCostly;
        continue;
      }
      const std::string exact = runWith(Engine::exact, *grammar, words);
      ASSERT_EQ(fast, exact) << "seed " << seed << "\ngrammar:\n"
                             << grammarText << "input:\n"
                             << words;
      ++compared;
    }
  }
  std::cout << "compared " << compared << " sentences of " << cases << " grammars, left out "
            << tooCostly << " too costly for the exact engine\n";
  EXPECT_LT(tooCostly, compared / 10) << "the generator writes too many costly cases";
}

// Either fast engine, within the memory that bounds the fast engine above.
ParseOptions boundedOptions(Engine engine) {
  ParseOptions options;
  options.engine = engine;
  options.budget = BudgetLimits{kFastEngineMemory, 0};
  return options;
}

// The number of complete trees as --count gives it: counted over packed states where that
// applies (`packed` tells whether it did), else from the trees the engine built. The warnings
// the parse wrote go to `errors`.
std::string countWith(Engine engine, const Grammar& grammar, const std::string& words, bool& packed,
                      std::string& errorText) {
  std::ostringstream out, errors;
  SentenceParse sentence(grammar, boundedOptions(engine), out, errors);
  sentence.read(words);
  std::string count;
  if (!sentence.parseForCount()) {
    count = "abandoned";
  } else if (sentence.packedCount()) {
    count = sentence.packedCount()->decimal();
  } else {
    const TreeSelection selection = sentence.selectTrees();
    // Selecting the trees has the parse's budget too, and may end the sentence there.
    count = sentence.abandonment()
                ? "abandoned"
                : std::to_string(selection.complete ? selection.trees.size() : 0);
  }
  packed = sentence.packedCount().has_value();
  errorText = errors.str() + out.str();
  return count;
}

TEST(EngineEquivalence, PackedCountIsTheNumberOfTreesBuilt) {
  const unsigned long cases = fromEnvironment("SYNTHOR_EQUIVALENCE_CASES", 150);
  const unsigned long firstSeed = fromEnvironment("SYNTHOR_EQUIVALENCE_SEED", 1);
  unsigned long packedCounts = 0, compared = 0;
  // Every other grammar is one the packed count applies to.
  for (unsigned long seed = firstSeed; seed < firstSeed + cases; ++seed) {
    Generator generate(static_cast<unsigned>(seed), seed % 2 == 0);
    const std::string grammarText = generate.grammar();
    std::ostringstream grammarOut, grammarErrors;
    std::unique_ptr<Grammar> grammar = readGrammar(grammarText, {}, grammarOut, grammarErrors);
    ASSERT_TRUE(grammar) << grammarText;
    for (int sentences = 0; sentences < 3; ++sentences) {
      const std::string words = generate.sentence();
      bool packed = false, enumerated = false;
      std::string packedErrors, enumeratedErrors;
      const std::string built =
          countWith(Engine::enumerating, *grammar, words, enumerated, enumeratedErrors);
      if (built == "abandoned") continue;
      const std::string counted = countWith(Engine::fast, *grammar, words, packed, packedErrors);
      ASSERT_FALSE(enumerated);
      ASSERT_EQ(counted, built) << "seed " << seed << (packed ? " (packed)" : "") << "\ngrammar:\n"
                                << grammarText << "input:\n"
                                << words;
      ASSERT_EQ(packedErrors, enumeratedErrors) << "seed " << seed;
      packedCounts += packed;
      ++compared;
    }
  }
  std::cout << "compared " << compared << " counts, " << packedCounts << " of them packed\n";
  // Packing must apply to a good share of the random cases, or the comparison proves little.
  EXPECT_GT(packedCounts, compared / 3);
}

// The first `wanted` complete trees as --max-trees prints them, the rule behind each constituent,
// how many trees were left out and the warnings: unpacked from packed states where that applies
// (`packed` tells whether it did), else the first of the trees the engine built.
std::string firstTreesWith(Engine engine, const Grammar& grammar, const std::string& words,
                           std::size_t wanted, bool& packed, std::size_t& shownTrees) {
  std::ostringstream out, errors;
  SentenceParse sentence(grammar, boundedOptions(engine), out, errors);
  sentence.read(words);
  if (!sentence.parseForTrees(wanted)) return "abandoned";
  packed = sentence.packedTrees().has_value();
  TreeSelection shown;
  std::string leftOut;
  if (packed) {
    shown = sentence.packedTrees()->first;
    Natural rest = sentence.packedTrees()->total;
    rest -= Natural(shown.trees.size());
    leftOut = rest.decimal();
  } else {
    std::size_t rest = 0;
    const TreeSelection selection = sentence.selectTrees();
    // Choosing among many trees may outrun the budget as the parse may.
    if (sentence.abandonment()) return "abandoned";
    shown = firstTrees(selection, wanted, rest);
    leftOut = std::to_string(rest);
  }
  shownTrees = shown.trees.size();
  writeDorva(out, shown.trees);
  out << "rules: ";
  writeRulesOf(out, shown.trees);
  out << "left out " << leftOut << "\nerrors:\n" << errors.str();
  return out.str();
}

// How many first trees were compared, how many of them unpacked, and how many of those several.
struct FirstTreesTally {
  unsigned long compared = 0, unpacked = 0, ordered = 0;
};

// The first 1, 2, 3 or 10 trees (by the seed and the sentence) of the fast engine against the
// enumerating one's; a sentence the enumerating engine abandons is not compared.
void compareFirstTrees(const Grammar& grammar, const std::string& grammarText,
                       const std::string& words, unsigned long seed, int sentence,
                       FirstTreesTally& tally) {
  static constexpr std::size_t kWanted[] = {1, 2, 3, 10};
  const std::size_t wanted = kWanted[(seed + sentence) % 4];
  bool packed = false, enumerated = false;
  std::size_t shown = 0;
  const std::string built =
      firstTreesWith(Engine::enumerating, grammar, words, wanted, enumerated, shown);
  if (built == "abandoned") return;
  const std::string first = firstTreesWith(Engine::fast, grammar, words, wanted, packed, shown);
  ASSERT_FALSE(enumerated);
  ASSERT_EQ(first, built) << "seed " << seed << (packed ? " (unpacked)" : "") << ", first "
                          << wanted << "\ngrammar:\n"
                          << grammarText << "input:\n"
                          << words;
  tally.unpacked += packed;
  tally.ordered += packed && shown > 1;
  ++tally.compared;
}

TEST(EngineEquivalence, UnpackedFirstTreesAreTheFirstTreesBuilt) {
  const unsigned long cases = fromEnvironment("SYNTHOR_EQUIVALENCE_CASES", 150);
  const unsigned long firstSeed = fromEnvironment("SYNTHOR_EQUIVALENCE_SEED", 1);
  FirstTreesTally tally;
  // Two grammars in three have bodies of plain sequences, which unpacking applies to; the others
  // must fall back.
  for (unsigned long seed = firstSeed; seed < firstSeed + cases; ++seed) {
    Generator generate(static_cast<unsigned>(seed), true, seed % 3 != 0);
    const std::string grammarText = generate.grammar();
    std::ostringstream grammarOut, grammarErrors;
    std::unique_ptr<Grammar> grammar = readGrammar(grammarText, {}, grammarOut, grammarErrors);
    ASSERT_TRUE(grammar) << grammarText;
    for (int sentence = 0; sentence < 3; ++sentence) {
      compareFirstTrees(*grammar, grammarText, generate.sentence(), seed, sentence, tally);
      if (HasFatalFailure()) return;
    }
  }
  std::cout << "compared " << tally.compared << " first trees, " << tally.unpacked
            << " of them unpacked, " << tally.ordered << " of several trees\n";
  // Unpacking must apply to a good share of the random cases, and put several trees in order
  // in some, or the comparison proves little. (Most random sentences have no complete tree.)
  EXPECT_GT(tally.unpacked, tally.compared / 10);
  EXPECT_GT(tally.ordered, 0u);
}

TEST(EngineEquivalence, UnpackedTreesOfAmbiguousSequencesComeInTheEnginesOrder) {
  const unsigned long cases = fromEnvironment("SYNTHOR_EQUIVALENCE_CASES", 150);
  const unsigned long firstSeed = fromEnvironment("SYNTHOR_EQUIVALENCE_SEED", 1);
  FirstTreesTally tally;
  for (unsigned long seed = firstSeed; seed < firstSeed + cases; ++seed) {
    std::mt19937 random(static_cast<unsigned>(seed));
    const std::string grammarText = ambiguousGrammar(random);
    std::ostringstream grammarOut, grammarErrors;
    std::unique_ptr<Grammar> grammar = readGrammar(grammarText, {}, grammarOut, grammarErrors);
    ASSERT_TRUE(grammar) << grammarText << grammarOut.str();
    for (int sentence = 0; sentence < 3; ++sentence) {
      compareFirstTrees(*grammar, grammarText, ambiguousSentence(random), seed, sentence, tally);
      if (HasFatalFailure()) return;
    }
  }
  std::cout << "compared " << tally.compared << " first trees, " << tally.ordered
            << " of them several trees unpacked\n";
  EXPECT_GT(tally.ordered, tally.compared / 20);
}

// The fast engine does not run an attempt whose first symbols match nothing on the frontier: it
// adds the counts of that attempt's fixed course. Bodies where the empty match is doubled by
// options and repetitions, and kept or dropped by alternations, before and after the first
// symbol; the sentence's words match none of A, B, C and D but do match N.
TEST(EngineEquivalence, AttemptsThatMatchNothingCountLikeTheExactEngine) {
  const std::string bodies[] = {
      ":A",
      ":A :N",
      ":A? :B? :N",
      "(:A? :B*)? || :C+ :D",
      "((:A)?)? (:B || :C?)* :N",
      "(:A || :B) (:C || :N)",
      "(:A* || :B?) :C? :D+",
      ":A+ :N || (:B? || :C*) :D",
  };
  const std::string words =
      "the \"the\" DET @>N\ndog \"dog\" N @SUBJ\n$,\nMary \"Mary\" PROP @OBJ\n$.\n";
  for (const std::string& body : bodies) {
    std::ostringstream grammarOut, grammarErrors;
    std::unique_ptr<Grammar> grammar =
        readGrammar("X:np = " + body + " ;\n", {}, grammarOut, grammarErrors);
    ASSERT_TRUE(grammar) << body << "\n" << grammarOut.str();
    EXPECT_EQ(runWith(Engine::fast, *grammar, words), runWith(Engine::exact, *grammar, words))
        << body;
  }
}

// The automatic choice: the exact engine exactly when some debug bit is set, which shows in the
// traces the exact engine alone writes.
TEST(EngineEquivalence, AutomaticChoiceTracesOnlyWithADebugLevel) {
  std::ostringstream grammarOut, grammarErrors;
  std::unique_ptr<Grammar> grammar =
      readGrammar("X:np = :DET? X:N ;\n", {}, grammarOut, grammarErrors);
  ASSERT_TRUE(grammar);
  for (int level : {0, 2, 8}) {
    std::ostringstream out, errors;
    ParseOptions options;
    options.debugLevel = level;
    SentenceParse sentence(*grammar, options, out, errors);
    sentence.read("the \"the\" DET @>N\ndog \"dog\" N @SUBJ\n");
    sentence.parse();
    EXPECT_EQ(sentence.context().fast, level == 0) << "level " << level;
    EXPECT_EQ(out.str().empty(), level == 0) << "level " << level;
  }
}

}  // namespace
}  // namespace synthor::testing
