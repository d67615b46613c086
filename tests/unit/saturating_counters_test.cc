// The counters of -s grow with the product of a body's options: past 2^64 they stop at the
// largest value instead of wrapping, so that no counter falls as the work grows.
#include <gtest/gtest.h>

#include <sstream>
#include <string>

#include "api/SentenceParse.h"
#include "base/Saturating.h"
#include "base/Statistics.h"

namespace synthor::testing {
namespace {

Statistics countersOf(const std::string& grammarText, const std::string& words) {
  std::ostringstream out, errors;
  std::unique_ptr<Grammar> grammar = readGrammar(grammarText, {}, out, errors);
  EXPECT_TRUE(grammar) << errors.str();
  if (!grammar) return {};
  ParseOptions options;
  options.engine = Engine::fast;  // the exact engine would take 2^k steps
  SentenceParse sentence(*grammar, options, out, errors);
  sentence.read(words);
  EXPECT_TRUE(sentence.parse());
  return sentence.statistics();
}

std::string options(int count) {
  std::string text;
  for (int i = 0; i < count; ++i) text += " A:ADJ?";
  return text;
}

void expectNoFall(const Statistics& before, const Statistics& after) {
  EXPECT_LE(before.tokensCreated, after.tokensCreated);
  EXPECT_LE(before.appendMatchesInvoked, after.appendMatchesInvoked);
  EXPECT_LE(before.ruleMatchInvoked, after.ruleMatchInvoked);
  EXPECT_LE(before.regexMatchInvoked, after.regexMatchInvoked);
}

// Each option doubles the branches the rest of the body starts from: when the attempt runs (the
// head matches the first word), and when its course is charged without running it (the first
// symbols match nothing).
TEST(SaturatingCounters, NeverFallAsOptionsAreAdded) {
  const std::string dogBarks = "dog \"dog\" N @H\nbarks \"bark\" V @X\n";
  const std::string dogDog = "dog \"dog\" N @H\ndog \"dog\" N @H\n";
  struct Shape {
    const char* name;
    std::string before, after;
    std::string words;
  } shapes[] = {
      {"attempt runs", "S:s = H:N", " X:V ;\n", dogBarks},
      {"course charged", "S:s =", " X:V ;\n", dogDog},
  };
  for (const Shape& shape : shapes) {
    SCOPED_TRACE(shape.name);
    Statistics previous;
    for (int k = 0; k <= 80; ++k) {
      SCOPED_TRACE("options: " + std::to_string(k));
      const Statistics counters = countersOf(shape.before + options(k) + shape.after, shape.words);
      expectNoFall(previous, counters);
      previous = counters;
    }
    EXPECT_EQ(previous.appendMatchesInvoked, kMostCount);
  }
}

// A corpus adds its sentences' counters: a saturated one stays so.
TEST(SaturatingCounters, SumsStopAtTheLargestValue) {
  Statistics total{kMostCount - 1, kMostCount, 1, 2};
  total += Statistics{2, 1, kMostCount, 3};
  EXPECT_EQ(total.tokensCreated, kMostCount);
  EXPECT_EQ(total.appendMatchesInvoked, kMostCount);
  EXPECT_EQ(total.ruleMatchInvoked, kMostCount);
  EXPECT_EQ(total.regexMatchInvoked, 5u);
}

}  // namespace
}  // namespace synthor::testing
