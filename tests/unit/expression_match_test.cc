// The orders in which rule bodies extend the branches of a match tree.
#include <gtest/gtest.h>

#include "Regex.h"
#include "Rule.h"
#include "sentence.h"

namespace {

using Paths = std::vector<std::string>;

// Matches `body` from a fresh root at the sentence start and returns the branch paths.
Paths matchFromStart(const RegExpr& body, const Sentence& sentence) {
  Tree tree(new RENode(sentence.start, nullptr, nullptr, nullptr, nullptr));
  body.match(&tree);
  Paths result = branches(tree);
  tree.clear();
  return result;
}

// Expression nodes are grammar objects: kept for the whole run.
LiteralExpr* lit(const std::string& wordForm) {
  return kept(new LiteralExpr(wordSymbol(wordForm)));
}
RegExpr* opt(RegExpr* sub) { return kept(new OptionalExpr(sub)); }
RegExpr* rep(RegExpr* sub) { return kept(new RepetitionExpr(sub)); }
RegExpr* seq(RegExpr* first, RegExpr* second) { return kept(new SequenceExpr(first, second)); }
RegExpr* alt(RegExpr* left, RegExpr* right) { return kept(new AlternationExpr(left, right)); }

TEST(LiteralMatch, ExtendsOncePerMatchingReadingInReadingOrder) {
  Token* ambiguous =
      new TokenSet(new std::vector<Token*>{word("a1", "N"), word("a2", "V"), word("a3", "N")}, "",
                   "", "", "", "", "");
  Sentence sentence{ambiguous};
  LiteralExpr nounOnly(wordSymbol("", "N"));
  EXPECT_EQ(matchFromStart(nounOnly, sentence), (Paths{"a1", "a3"}));
}

TEST(LiteralMatch, BranchAtEndOfSentenceIsRemovedWithoutAskingAnyState) {
  Sentence sentence{word("a")};
  SequenceExpr twoWords(lit("a"), lit("a"));
  unsigned before = Token::appendMatchesInvoked;
  EXPECT_EQ(matchFromStart(twoWords, sentence), Paths{});
  EXPECT_EQ(Token::appendMatchesInvoked - before, 1u);
}

TEST(LiteralMatch, LooksThroughPunctuationUnlessItAsksForPunctuation) {
  Token* comma = new Token("punc", "punc", "", "", "$,", "$,");
  Sentence sentence{word("a"), comma, word("b")};
  SequenceExpr overComma(lit("a"), lit("b"));
  EXPECT_EQ(matchFromStart(overComma, sentence), Paths{"a b"});
  SequenceExpr onComma(lit("a"), lit("$,"));
  EXPECT_EQ(matchFromStart(onComma, sentence), Paths{"a $,"});
}

TEST(LiteralMatch, TrailingPunctuationOffersNothing) {
  Sentence sentence{word("a"), new Token("punc", "punc", "", "", "$.", "$.")};
  SequenceExpr twoWords(lit("a"), lit(""));
  EXPECT_EQ(matchFromStart(twoWords, sentence), Paths{});
}

TEST(SequenceMatch, SecondPartRunsEvenOnEmptyTree) {
  Sentence sentence{word("a")};
  SequenceExpr failing(lit("z"), lit("a"));
  unsigned before = RegExpr::matchInvoked;
  EXPECT_EQ(matchFromStart(failing, sentence), Paths{});
  EXPECT_EQ(RegExpr::matchInvoked - before, 3u);
}

TEST(AlternationMatch, LeftResultsBeforeRight) {
  Sentence sentence{word("w")};
  AlternationExpr both(lit("w"), kept(new LiteralExpr(wordSymbol("", "N"))));
  Tree tree(new RENode(sentence.start, nullptr, nullptr, nullptr, nullptr));
  both.match(&tree);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ((*tree.begin())->getMatchingSymbol(), static_cast<LiteralExpr*>(both.left)->symbol);
  EXPECT_EQ((*std::next(tree.begin()))->getMatchingSymbol(),
            static_cast<LiteralExpr*>(both.right)->symbol);
  tree.clear();
}

// Worked orders for one entry branch b (the root, path "") over the words of the sentence.
struct OrderCase {
  const char* name;
  RegExpr* body;
  std::vector<const char*> words;
  Paths expected;
};

class WorkedOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(WorkedOrder, BranchesComeOutInOrder) {
  const OrderCase& c = GetParam();
  std::vector<Token*> tokens;
  for (const char* w : c.words) tokens.push_back(word(w));
  Sentence sentence(tokens);
  EXPECT_EQ(matchFromStart(*c.body, sentence), c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Orders, WorkedOrder,
    ::testing::Values(
        OrderCase{"OptionTaken", opt(lit("a")), {"a"}, {"a", ""}},
        OrderCase{"OptionFailingKeepsEntryTwice", opt(lit("z")), {"a"}, {"", ""}},
        OrderCase{"RepetitionOnce", rep(lit("k")), {"k", "z"}, {"k", "k", ""}},
        OrderCase{"RepetitionGivesNothingBack", rep(lit("k")), {"k", "k", "z"}, {"k k", "k k", ""}},
        OrderCase{"FollowingLiteralFindsNothingAfterShorterRun",
                  seq(rep(lit("k")), lit("k")),
                  {"k", "k", "z"},
                  {"k"}},
        OrderCase{"AlternationOfFailingOptionAndMatch", alt(opt(lit("z")), lit("a")), {"a"}, {"a"}},
        OrderCase{
            "AlternationOfFailingOptionAndFailure", alt(opt(lit("z")), lit("y")), {"a"}, {"", ""}},
        OrderCase{"PlusIsOneThenMore",
                  seq(lit("k"), rep(lit("k"))),
                  {"k", "k", "z"},
                  {"k k", "k k", "k"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

TEST(RepetitionMatch, SubExpressionThatMatchesEmptyStillEnds) {
  Sentence sentence{word("a"), word("a"), word("b")};
  RepetitionExpr optionalRun(opt(lit("a")));
  Paths result = matchFromStart(optionalRun, sentence);
  ASSERT_FALSE(result.empty());
  for (const std::string& p : result) EXPECT_TRUE(p == "a a" || p.empty()) << p;
  RepetitionExpr nestedRun(rep(lit("a")));
  result = matchFromStart(nestedRun, sentence);
  for (const std::string& p : result) EXPECT_TRUE(p == "a a" || p.empty()) << p;
}

}  // namespace

namespace {

// A run of matching words as long as a whole corpus fed in as one sentence.
TEST(RepetitionMatch, LongRunNeedsNoDeepCallStack) {
  constexpr int kWords = 200000;
  std::vector<Token*> words(kWords, nullptr);
  for (Token*& w : words) w = word("n");
  Sentence sentence(words);
  Rule rule(wordSymbol(""), seq(lit("n"), rep(lit("n"))), ' ');
  std::vector<SRNode*> built = rule.match(sentence.start->states);
  ASSERT_EQ(built.size(), 3u);  // the longest run, twice, and the first word alone
  EXPECT_EQ(built[0]->token->getSize(), unsigned(kWords));
  for (SRNode* state : built) delete state;
}

}  // namespace
