// The ledgers of the two engines: the exact engine counts each step as it takes it, the fast
// engine charges for branches it keeps once and work it leaves out; the totals must agree
// counter by counter, on every end-to-end case and on random grammars and sentences.
#include "engine/Ledger.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "api/SentenceParse.h"
#include "random_grammar.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Fast runs that make more tokens than this would keep the exact engine busy too long.
constexpr std::uint64_t kMostTokens = 200000;
constexpr std::size_t kFastEngineMemory = 64u << 20;

struct Run {
  Statistics totals;
  bool parsed = false;
};

Run runWith(Engine engine, const Grammar& grammar, const std::string& words) {
  std::ostringstream out, errors;
  ParseOptions options;
  options.engine = engine;
  options.budget = BudgetLimits{engine == Engine::fast ? kFastEngineMemory : 0, 0};
  SentenceParse sentence(grammar, options, out, errors);
  sentence.read(words);
  Run run;
  run.parsed = sentence.parse();
  run.totals = sentence.statistics();
  return run;
}

// Compares the two ledgers; false when the case is too costly for the exact engine.
bool compareLedgers(const Grammar& grammar, const std::string& words) {
  const Run fast = runWith(Engine::fast, grammar, words);
  if (!fast.parsed || fast.totals.tokensCreated > kMostTokens) return false;
  const Run exact = runWith(Engine::exact, grammar, words);
  EXPECT_TRUE(exact.parsed);
  EXPECT_EQ(fast.totals.tokensCreated, exact.totals.tokensCreated) << "tokens created";
  EXPECT_EQ(fast.totals.appendMatchesInvoked, exact.totals.appendMatchesInvoked)
      << "readings tested";
  EXPECT_EQ(fast.totals.ruleMatchInvoked, exact.totals.ruleMatchInvoked) << "rule attempts";
  EXPECT_EQ(fast.totals.regexMatchInvoked, exact.totals.regexMatchInvoked) << "expressions matched";
  return true;
}

TEST(Ledger, ScalesNestAndChargesAddUp) {
  Ledger ledger;
  ledger.readingTest();
  {
    Ledger::Scale outer(ledger, 3);
    ledger.readingTest();
    Ledger::Scale inner(ledger, 5);
    ledger.readingTest();
    ledger.tokensNotMade(2);
  }
  ledger.readingTest();
  Ledger course;
  course.expressionMatch(7);
  course.readingTest();
  ledger.charge(course);
  const Statistics totals = ledger.totals(10);
  EXPECT_EQ(totals.appendMatchesInvoked, 1u + 3u + 15u + 1u + 1u);
  EXPECT_EQ(totals.tokensCreated, 10u + 30u);
  EXPECT_EQ(totals.regexMatchInvoked, 7u);
  EXPECT_EQ(totals.ruleMatchInvoked, 0u);
}

TEST(Ledger, EnginesAgreeOnEveryCase) {
  int compared = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(SYNTHOR_CASES_DIR)) {
    const fs::path folder = entry.path();
    if (!fs::is_regular_file(folder / "grammar") || !fs::is_regular_file(folder / "stdin")) {
      continue;
    }
    if (fs::exists(folder / "engines")) continue;  // too costly for the exact engine
    std::ostringstream grammarOut, grammarErrors;
    std::unique_ptr<Grammar> grammar =
        readGrammar(fileText(folder / "grammar"), {}, grammarOut, grammarErrors);
    if (!grammar) continue;
    SCOPED_TRACE(folder.filename().string());
    if (compareLedgers(*grammar, fileText(folder / "stdin"))) ++compared;
  }
  EXPECT_GT(compared, 100) << "too few cases under " << SYNTHOR_CASES_DIR << " were compared";
}

TEST(Ledger, EnginesAgreeOnRandomSentences) {
  int compared = 0;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Generator generate(seed);
    const std::string grammarText = generate.grammar();
    std::ostringstream grammarOut, grammarErrors;
    std::unique_ptr<Grammar> grammar = readGrammar(grammarText, {}, grammarOut, grammarErrors);
    ASSERT_TRUE(grammar) << grammarText;
    const std::string words = generate.sentence();
    SCOPED_TRACE("seed " + std::to_string(seed) + "\ngrammar:\n" + grammarText + "input:\n" +
                 words);
    if (compareLedgers(*grammar, words)) ++compared;
    if (::testing::Test::HasFailure()) return;
  }
  EXPECT_GT(compared, 250);
}

}  // namespace
}  // namespace synthor::testing
