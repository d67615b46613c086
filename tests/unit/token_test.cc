// Token classes: discontinuous pieces, rewriting and symbol tests.
#include <gtest/gtest.h>

#include "engine/Ledger.h"
#include "engine/SymbolMatch.h"
#include "fixture.h"

namespace synthor::testing {
namespace {

struct DiscontinuityCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> children;  // function, form
  bool impossible;
};

class Discontinuity : public ::testing::TestWithParam<DiscontinuityCase> {};

TEST_P(Discontinuity, ChecksPiecesAmongDirectChildren) {
  World w;
  std::vector<Token*> children;
  for (const auto& [function, form] : GetParam().children)
    children.push_back(w.leaf(function, form));
  EXPECT_EQ(w.group("S", "cl", children)->hasImpossibleDiscontinuities(), GetParam().impossible);
}

INSTANTIATE_TEST_SUITE_P(
    Pieces, Discontinuity,
    ::testing::Values(
        DiscontinuityCase{"NoChildren", {}, false},
        DiscontinuityCase{"OpenerThenContinuation", {{"F", "G-"}, {"X", "V"}, {"-F", "G"}}, false},
        DiscontinuityCase{"ContinuationFirst", {{"-F", "G"}, {"F", "G-"}}, true},
        DiscontinuityCase{"OpenerAlone", {{"F", "G-"}, {"A", "B"}}, true},
        DiscontinuityCase{"ContinuationAlone", {{"A", "B"}, {"-F", "G"}}, true},
        DiscontinuityCase{
            "ThreePieces", {{"F", "G-"}, {"A", "B"}, {"-F", "G-"}, {"-F", "G"}}, false},
        DiscontinuityCase{"ThreePiecesWithoutLast", {{"F", "G-"}, {"-F", "G-"}}, true},
        DiscontinuityCase{"MiddlePieceWithoutOpener", {{"-F", "G-"}, {"-F", "G"}}, true},
        DiscontinuityCase{
            "FourPieces", {{"F", "G-"}, {"-F", "G-"}, {"-F", "G-"}, {"-F", "G"}}, false},
        DiscontinuityCase{
            "OneContinuationClosesTwinOpeners", {{"F", "G-"}, {"F", "G-"}, {"-F", "G"}}, false},
        DiscontinuityCase{"SecondContinuationFindsNone",
                          {{"F", "G-"}, {"F", "G-"}, {"-F", "G"}, {"-F", "G"}},
                          true},
        DiscontinuityCase{"EmptyTagsNeverCount", {{"", "G"}, {"F", ""}}, false},
        DiscontinuityCase{"FormWildcardInOpener", {{"F", "x-"}, {"-F", "anything"}}, false}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Discontinuity, WordsAndAmbiguousWordsNeverHaveAny) {
  World w;
  EXPECT_FALSE(w.leaf("F", "G-")->hasImpossibleDiscontinuities());
  EXPECT_FALSE((w.readings({w.leaf("F", "G-")}))->hasImpossibleDiscontinuities());
}

TEST(Discontinuity, MakesNoTokens) {
  World w;
  Token* constituent =
      w.group("S", "cl", {w.leaf("F", "G-"), w.leaf("-F", "G-"), w.leaf("-F", "G")});
  std::uint64_t before = w.context.arena.created();
  constituent->hasImpossibleDiscontinuities();
  EXPECT_EQ(w.context.arena.created(), before);
}

struct RewriteCase {
  const char* name;
  const char* r1;
  const char* r2;
  const char* r3;
  const char* r4;
  std::vector<std::string> expected;  // function, form, function2, form2
};

class Rewriting : public ::testing::TestWithParam<RewriteCase> {};

TEST_P(Rewriting, RelabelsACopy) {
  World w;
  const RewriteCase& c = GetParam();
  Symbol* relabel = w.symbol(w.rewriterOnly(c.r1), w.rewriterOnly(c.r2), w.rewriterOnly(c.r3),
                             w.rewriterOnly(c.r4));
  Token original("SUBJ", "N", "A", "B", "dogs", "dog");
  original.setPrevious(&original);
  Token* copy = rewrite(*relabel, original, w.context.arena);
  EXPECT_EQ((std::vector<std::string>{copy->function, copy->form, copy->function2, copy->form2}),
            c.expected);
  EXPECT_EQ(copy->wordForm, "dogs");
  EXPECT_EQ(copy->baseForm, "dog");
  EXPECT_EQ(copy->getPrevious(), nullptr);
}

INSTANTIATE_TEST_SUITE_P(
    Rewriters, Rewriting,
    ::testing::Values(
        RewriteCase{"None", "", "", "", "", {"SUBJ", "N", "A", "B"}},
        RewriteCase{"ReplaceAndClear", "S", "nil", "", "", {"S", "", "A", "B"}},
        RewriteCase{"SecondPairMovesUp", "Y", "y", "", "", {"A", "B", "A", "B"}},
        RewriteCase{"WildcardsElsewhereAreTags", "", "Y", "nil", "x", {"SUBJ", "Y", "", "x"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Rewriting, GroupKeepsItsChildrenVector) {
  World w;
  TokenGroup* np = w.group("SUBJ", "np", {w.leaf("D", "DET", "the")});
  auto* copy =
      dynamic_cast<TokenGroup*>(rewrite(*w.symbol(w.rewriterOnly("OBJ")), *np, w.context.arena));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->children, np->children);
  EXPECT_EQ(copy->function, "OBJ");
}

TEST(TokenMatching, FieldsWildcardsAndReadings) {
  World w;
  Token dog("SUBJ", "N", "", "", "dogs", "dog");
  EXPECT_TRUE(tokenMatches(dog, *w.symbol()));
  EXPECT_TRUE(tokenMatches(dog, *w.symbol(w.field("X"))));
  EXPECT_FALSE(tokenMatches(dog, *w.symbol(nullptr, w.field("X")))) << "X is no form wildcard";
  EXPECT_TRUE(tokenMatches(dog, *w.symbol(nullptr, w.field("x"))));
  EXPECT_TRUE(
      tokenMatches(dog, *w.symbol(nullptr, nullptr, nullptr, nullptr, nullptr, w.field("dog"))));
  EXPECT_FALSE(tokenMatches(dog, *w.symbol(nullptr, nullptr, nullptr, nullptr, w.field("dog"))));
  EXPECT_TRUE(tokenMatches(dog, *w.symbol(w.rewriterOnly("OBJ")))) << "a rewriter is no tag";

  auto* word = w.readings({w.leaf("A", "N", "w"), w.leaf("B", "V", "w"), w.leaf("C", "N", "w")});
  Ledger ledger;
  std::vector<Token*> copies;
  appendMatches(*word, *w.wordSymbol("", "N"), copies, w.context.arena, ledger);
  EXPECT_EQ(ledger.totals(0).appendMatchesInvoked, 4u);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->function, "A");
  EXPECT_EQ(copies[1]->function, "C");
}

TEST(SymbolRendering, FieldsTagSetsAndLiterals) {
  World w;
  EXPECT_EQ(w.symbol()->toString(), "");
  EXPECT_TRUE(w.symbol()->isEmpty());
  EXPECT_FALSE(w.symbol(w.rewriterOnly("S"))->isEmpty());
  EXPECT_EQ(w.symbol(w.grammar.newField(w.grammar.newTagSet({"SUBJ", "OBJ"}), "S"))->toString(),
            "{OBJ,SUBJ}[->S]");
  EXPECT_EQ(w.symbol(nullptr, nullptr, w.field("A"), w.field("B"))->toString(), "_A:B");
  EXPECT_EQ(
      w.symbol(nullptr, nullptr, nullptr, nullptr, w.field("dogs"), w.field("dog"))->toString(),
      "\"dog\"'dogs'");
  EXPECT_EQ(w.field({"b", "a", "B"})->first(), "B");
  EXPECT_TRUE(w.symbol(nullptr, nullptr, nullptr, nullptr, w.field({"$.", "x"}))->isPunctuation());
  EXPECT_FALSE(
      w.symbol(nullptr, nullptr, nullptr, nullptr, w.field({"!x", "$."}))->isPunctuation());
}

}  // namespace
}  // namespace synthor::testing
