// The course a rule attempt takes when its body matches nothing, as the engine records it once
// the grammar is read: which symbols are tried on the frontier and how often (how many slots of
// the exact engine's branch list hold the empty match there), and the expressions matched.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "api/SentenceParse.h"
#include "base/Saturating.h"
#include "grammar/Grammar.h"
#include "grammar/Symbol.h"

namespace synthor::testing {
namespace {

std::string courseText(const FirstSymbols& course) {
  if (!course.known) return "unknown";
  std::string text;
  for (const FirstSymbols::Try& attempt : course.tries) {
    text += attempt.symbol->toString() + "x" + std::to_string(attempt.times) + " ";
  }
  return text + "| " + std::to_string(course.expressionMatches);
}

// A body whose shared parts nest: each level walks the one below twice.
std::string nestedRepetitions(int levels) {
  std::string body = ":A?";
  for (int i = 0; i < levels; ++i) body = "(" + body + ")+";
  return body;
}

// All bodies are rules of one grammar, recorded one after another: a course too long to record
// must not spoil the next rule's.
TEST(FirstSymbols, RecordedFromAnAttemptWhereNothingMatches) {
  const struct {
    std::string body;
    const char* course;
  } cases[] = {
      {":A", ":Ax1 | 1"},
      // Once :A has removed the only branch, :N finds none and is not tried.
      {":A :N", ":Ax1 | 3"},
      // An option keeps the branches it started from and adds the skipped copy's: doubled.
      {":A? :B? :N", ":Ax1 :Bx2 :Nx4 | 7"},
      // A repetition adds its zero-repetition copy: doubled.
      {":A* :N", ":Ax1 :Nx2 | 4"},
      // The alternatives' leftovers add up: nothing from either leaves nothing.
      {"(:A || :B) :C", ":Ax1 :Bx1 | 5"},
      {"(:A? || :B) :N", ":Ax1 :Bx1 :Nx2 | 6"},
      {":A+", ":Ax1 | 3"},
      {nestedRepetitions(25), "unknown"},
      {":A? :N", ":Ax1 :Nx2 | 4"},
  };
  std::string text;
  for (const auto& rule : cases) text += "X:np = " + rule.body + " ;\n";
  std::ostringstream out, errors;
  std::unique_ptr<Grammar> grammar = readGrammar(text, {}, out, errors);
  ASSERT_TRUE(grammar) << errors.str();
  ASSERT_EQ(grammar->rules().size(), std::size(cases));
  for (std::size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(courseText(grammar->rules()[i]->firstSymbols), cases[i].course) << cases[i].body;
  }
}

// Seventy options stand for 2^70 slots of the empty match: the count stops at its largest value.
TEST(FirstSymbols, TimesStopAtTheLargestValue) {
  std::string body;
  for (int i = 0; i < 70; ++i) body += ":A? ";
  std::ostringstream out, errors;
  std::unique_ptr<Grammar> grammar = readGrammar("X:np = " + body + ":N ;\n", {}, out, errors);
  ASSERT_TRUE(grammar) << errors.str();
  const FirstSymbols& course = grammar->rules()[0]->firstSymbols;
  ASSERT_TRUE(course.known);
  ASSERT_EQ(course.tries.size(), 71u);
  EXPECT_EQ(course.tries[63].times, std::uint64_t{1} << 63);
  EXPECT_EQ(course.tries[64].times, kMostCount);
  EXPECT_EQ(course.tries.back().times, kMostCount);
}

}  // namespace
}  // namespace synthor::testing
