// Token classes: tree layouts, discontinuous pieces, rewriting and symbol tests.
#include <gtest/gtest.h>

#include "sentence.h"

namespace {

Token* leaf(const std::string& function, const std::string& form, const std::string& text = "") {
  return new Token(function, form, "", "", text, text);
}

// Symbols are grammar objects: kept for the whole run.
template <class... Fields>
Symbol* symbol(Fields... fields) {
  return kept(new Symbol(fields...));
}

TagField* field(const std::string& tag, const std::string& rewriter = "") {
  return kept(new TagField(tag, rewriter));
}

TagField* field(std::initializer_list<std::string> tags) {
  return kept(new TagField(new TagSet(tags)));
}

TagField* rewriterOnly(const std::string& rewriter) {
  return kept(new TagField(nullptr, rewriter));
}

TokenGroup* group(const std::string& function, const std::string& form,
                  std::vector<Token*> children) {
  return new TokenGroup(new std::vector<Token*>(std::move(children)), function, form, "", "", "",
                        "");
}

TEST(TreeLayout, CompactAndExpandedLayoutsOfAClause) {
  Token* bark =
      new TokenSet(new std::vector<Token*>{leaf("P", "V", "bark"), leaf("H", "N", "bark")}, "", "",
                   "", "", "", "");
  Token* clause = group(
      "S", "cl", {group("SUBJ", "np", {leaf("D", "DET", "the"), leaf("H", "N", "dogs")}), bark});
  EXPECT_EQ(clause->toDORVA(0, true), "S:cl\nSUBJ:np\n=D:DET\tthe\n=H:N\tdogs\nP|H:V|N\tbark\n");
  EXPECT_EQ(clause->toDORVA(0, false),
            "S:cl\n=SUBJ:np\n==D:DET\n===the\n==H:N\n===dogs\n=P|H:V|N\n==bark\n");
}

TEST(TreeLayout, EdgeShapes) {
  EXPECT_EQ(leaf("A", "B")->toDORVA(0, true), "A:B\n") << "no word, no tab";
  EXPECT_EQ(group("", "", {})->toDORVA(3, true), "==:\n");
  EXPECT_EQ((new TokenSet)->toDORVA(3, true), "==\n");
  EXPECT_EQ(leaf("A", "B", "w")->toDORVA(-4, true), "A:B\tw\n");
  Token* firstWithoutWord = new TokenSet(
      new std::vector<Token*>{leaf("A", "B"), leaf("C", "D", "w"), leaf("E", "F", "v")}, "", "", "",
      "", "", "");
  EXPECT_EQ(firstWithoutWord->toDORVA(2, true), "=AC|E:BD|F\tw\n");
}

struct DiscontinuityCase {
  const char* name;
  std::vector<std::pair<const char*, const char*>> children;  // function, form
  bool impossible;
};

class Discontinuity : public ::testing::TestWithParam<DiscontinuityCase> {};

TEST_P(Discontinuity, ChecksPiecesAmongDirectChildren) {
  std::vector<Token*> children;
  for (const auto& [function, form] : GetParam().children) children.push_back(leaf(function, form));
  EXPECT_EQ(group("S", "cl", children)->hasImpossibleDiscontinuities(), GetParam().impossible);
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
    [](const auto& info) { return std::string(info.param.name); });

TEST(Discontinuity, WordsAndAmbiguousWordsNeverHaveAny) {
  EXPECT_FALSE(leaf("F", "G-")->hasImpossibleDiscontinuities());
  EXPECT_FALSE((new TokenSet(new std::vector<Token*>{leaf("F", "G-")}, "", "", "", "", "", ""))
                   ->hasImpossibleDiscontinuities());
}

TEST(Discontinuity, MakesNoTokens) {
  Token* constituent = group("S", "cl", {leaf("F", "G-"), leaf("-F", "G-"), leaf("-F", "G")});
  unsigned before = Token::constructorInvoked;
  constituent->hasImpossibleDiscontinuities();
  EXPECT_EQ(Token::constructorInvoked, before);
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
  const RewriteCase& c = GetParam();
  Symbol* relabel =
      symbol(rewriterOnly(c.r1), rewriterOnly(c.r2), rewriterOnly(c.r3), rewriterOnly(c.r4));
  Token original("SUBJ", "N", "A", "B", "dogs", "dog");
  original.setPrevious(&original);
  Token* copy = relabel->rewrite(&original);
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
    [](const auto& info) { return std::string(info.param.name); });

TEST(Rewriting, GroupKeepsItsChildrenVector) {
  TokenGroup* np = group("SUBJ", "np", {leaf("D", "DET", "the")});
  auto* copy = dynamic_cast<TokenGroup*>(symbol(rewriterOnly("OBJ"))->rewrite(np));
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->children, np->children);
  EXPECT_EQ(copy->function, "OBJ");
}

TEST(TokenMatching, FieldsWildcardsAndReadings) {
  Token dog("SUBJ", "N", "", "", "dogs", "dog");
  EXPECT_TRUE(dog.matches(symbol()));
  EXPECT_TRUE(dog.matches(symbol(field("X"))));
  EXPECT_FALSE(dog.matches(symbol(nullptr, field("X")))) << "X is no form wildcard";
  EXPECT_TRUE(dog.matches(symbol(nullptr, field("x"))));
  EXPECT_TRUE(dog.matches(symbol(nullptr, nullptr, nullptr, nullptr, nullptr, field("dog"))));
  EXPECT_FALSE(dog.matches(symbol(nullptr, nullptr, nullptr, nullptr, field("dog"))));
  EXPECT_TRUE(dog.matches(symbol(rewriterOnly("OBJ")))) << "a rewriter is no tag";

  auto* word = new TokenSet(
      new std::vector<Token*>{leaf("A", "N", "w"), leaf("B", "V", "w"), leaf("C", "N", "w")}, "",
      "", "", "", "", "");
  unsigned calls = Token::appendMatchesInvoked;
  std::vector<Token*>* copies = word->appendMatches(wordSymbol("", "N"), nullptr);
  EXPECT_EQ(Token::appendMatchesInvoked - calls, 4u);
  ASSERT_EQ(copies->size(), 2u);
  EXPECT_EQ((*copies)[0]->function, "A");
  EXPECT_EQ((*copies)[1]->function, "C");
  delete copies;
}

TEST(SymbolRendering, FieldsTagSetsAndLiterals) {
  EXPECT_EQ(symbol()->toString(), "");
  EXPECT_TRUE(symbol()->isEmpty());
  EXPECT_FALSE(symbol(rewriterOnly("S"))->isEmpty());
  EXPECT_EQ(symbol(kept(new TagField(new TagSet{"SUBJ", "OBJ"}, "S")))->toString(),
            "{OBJ,SUBJ}[->S]");
  EXPECT_EQ(symbol(nullptr, nullptr, field("A"), field("B"))->toString(), "_A:B");
  EXPECT_EQ(symbol(nullptr, nullptr, nullptr, nullptr, field("dogs"), field("dog"))->toString(),
            "\"dog\"'dogs'");
  EXPECT_EQ(field({"b", "a", "B"})->first(), "B");
  EXPECT_TRUE(symbol(nullptr, nullptr, nullptr, nullptr, field({"$.", "x"}))->isPunctuation());
  EXPECT_FALSE(symbol(nullptr, nullptr, nullptr, nullptr, field({"!x", "$."}))->isPunctuation());
}

}  // namespace
