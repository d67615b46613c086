// The orders in which rule bodies extend the branches of a match tree.
#include <gtest/gtest.h>

#include "engine/ExpressionMatch.h"
#include "engine/RuleMatch.h"
#include "engine/SRNode.h"
#include "fixture.h"
#include "grammar/Expression.h"
#include "grammar/Rule.h"

namespace synthor::testing {
namespace {

using Paths = std::vector<std::string>;

// Matches `body` from a fresh root at the sentence start and returns the branch paths.
Paths matchFromStart(World& w, const RegExpr& body, const Sentence& sentence) {
  // The root has no parent and stands at the union of the first word, so the paths that come back
  // hold just the words matched from there.
  MatchTree tree(new (w.context)
                     RENode(w.context, sentence.start, nullptr, nullptr, nullptr, nullptr),
                 w.context);
  matchBody(body, &tree);
  // branches() copies the word forms into strings while the tree still holds its nodes. Reading
  // them after clear() would find no branches, so the order of these two steps matters.
  Paths result = branches(tree);
  tree.clear();
  return result;
}

// Builds rule bodies over word-form literals.
struct Bodies {
  // The expressions built here belong to the grammar of `world`, and only a reference to it is
  // kept. The World must therefore outlive both this object and the bodies it builds.
  explicit Bodies(World& world) : w(world) {}
  // An empty `wordForm` asks for any word form, as wordSymbol() then leaves that field null. Each
  // call makes a new symbol, so two literals of the same word can still be told apart by symbol.
  LiteralExpr* lit(const std::string& wordForm) {
    return w.grammar.newExpr<LiteralExpr>(w.wordSymbol(wordForm));
  }
  RegExpr* opt(RegExpr* sub) { return w.grammar.newExpr<OptionalExpr>(sub); }
  RegExpr* rep(RegExpr* sub) { return w.grammar.newExpr<RepetitionExpr>(sub); }
  RegExpr* seq(RegExpr* first, RegExpr* second) {
    return w.grammar.newExpr<SequenceExpr>(first, second);
  }
  RegExpr* alt(RegExpr* left, RegExpr* right) {
    return w.grammar.newExpr<AlternationExpr>(left, right);
  }
  World& w;
};

// One word with three readings, N, V and N, meets a literal that asks for form N only. The entry
// branch is replaced by one branch for each fitting reading, so "a2" drops out and "a1" stays
// ahead of "a3".
TEST(LiteralMatch, ExtendsOncePerMatchingReadingInReadingOrder) {
  World w;
  Bodies b(w);
  Token* ambiguous = w.readings({w.word("a1", "N"), w.word("a2", "V"), w.word("a3", "N")});
  Sentence sentence{ambiguous};
  LiteralExpr nounOnly(w.wordSymbol("", "N"));
  EXPECT_EQ(matchFromStart(w, nounOnly, sentence), (Paths{"a1", "a3"}));
}

TEST(LiteralMatch, BranchAtEndOfSentenceIsRemovedWithoutAskingAnyState) {
  World w;
  Bodies b(w);
  Sentence sentence{w.word("a")};
  SequenceExpr twoWords(b.lit("a"), b.lit("a"));
  // The counter belongs to the context and may already have moved, so only the difference counts.
  // The one call comes from the first "a". The second literal stands at the end union, whose state
  // list is null, so it has no state to ask.
  const std::uint64_t before = w.context.counters().appendMatchesInvoked;
  EXPECT_EQ(matchFromStart(w, twoWords, sentence), Paths{});
  EXPECT_EQ(w.context.counters().appendMatchesInvoked - before, 1u);
}

// The same kind of sentence is matched twice: literal "b" passes over the comma and gives "a b",
// while a literal that names "$," stops at it and gives "a $,".
TEST(LiteralMatch, LooksThroughPunctuationUnlessItAsksForPunctuation) {
  World w;
  Bodies b(w);
  Token* comma = w.context.arena.word("punc", "punc", "", "", "$,", "$,");
  Sentence sentence{w.word("a"), comma, w.word("b")};
  SequenceExpr overComma(b.lit("a"), b.lit("b"));
  EXPECT_EQ(matchFromStart(w, overComma, sentence), Paths{"a b"});
  SequenceExpr onComma(b.lit("a"), b.lit("$,"));
  EXPECT_EQ(matchFromStart(w, onComma, sentence), Paths{"a $,"});
}

TEST(LiteralMatch, TrailingPunctuationOffersNothing) {
  World w;
  Bodies b(w);
  Sentence sentence{w.word("a"), w.context.arena.word("punc", "punc", "", "", "$.", "$.")};
  // The second literal accepts any word form, so its failure comes from the position alone: after
  // "a" there is only punctuation, and then the sentence ends.
  SequenceExpr twoWords(b.lit("a"), b.lit(""));
  EXPECT_EQ(matchFromStart(w, twoWords, sentence), Paths{});
}

TEST(SequenceMatch, SecondPartRunsEvenOnEmptyTree) {
  World w;
  Bodies b(w);
  Sentence sentence{w.word("a")};
  SequenceExpr failing(b.lit("z"), b.lit("a"));
  const std::uint64_t before = w.context.counters().regexMatchInvoked;
  EXPECT_EQ(matchFromStart(w, failing, sentence), Paths{});
  // The three matches are the sequence itself, the literal "z" that empties the tree, and the
  // literal "a" that is still run on the empty tree. Leaving the sequence early would give 2.
  EXPECT_EQ(w.context.counters().regexMatchInvoked - before, 3u);
}

// Both alternatives match the same word, so their paths would both read "w" and prove no order.
// The tree is therefore built here rather than through matchFromStart(), and the branches are told
// apart by the symbol that matched.
TEST(AlternationMatch, LeftResultsBeforeRight) {
  World w;
  Bodies b(w);
  Sentence sentence{w.word("w")};
  AlternationExpr both(b.lit("w"), w.grammar.newExpr<LiteralExpr>(w.wordSymbol("", "N")));
  MatchTree tree(new (w.context)
                     RENode(w.context, sentence.start, nullptr, nullptr, nullptr, nullptr),
                 w.context);
  matchBody(both, &tree);
  ASSERT_EQ(tree.size(), 2u);
  EXPECT_EQ(tree.begin()->node->getMatchingSymbol(), static_cast<LiteralExpr*>(both.left)->symbol);
  EXPECT_EQ(std::next(tree.begin())->node->getMatchingSymbol(),
            static_cast<LiteralExpr*>(both.right)->symbol);
  tree.clear();
}

// Worked orders for one entry branch b (the root, path "") over the words of the sentence.
struct OrderCase {
  // Becomes the last part of the test's name, so it must be unique and made of letters and digits.
  const char* name;
  // A function rather than a finished body, because expressions belong to the grammar of a World
  // and each test makes its own. Only lambdas without captures convert to this pointer type.
  RegExpr* (*body)(Bodies&);
  std::vector<const char*> words;
  Paths expected;
};

class WorkedOrder : public ::testing::TestWithParam<OrderCase> {};

TEST_P(WorkedOrder, BranchesComeOutInOrder) {
  World w;
  Bodies b(w);
  const OrderCase& c = GetParam();
  std::vector<Token*> tokens;
  for (const char* text : c.words) tokens.push_back(w.word(text));
  Sentence sentence(tokens);
  EXPECT_EQ(matchFromStart(w, *c.body(b), sentence), c.expected);
}

// Longer results come before the skipped copy, and a failing step keeps the branch it started
// from. For k k z, the repetition gives "k k" twice and then "", but never the shorter run "k". A
// following literal "k" thus fails after both long runs, which face z, and succeeds only from "",
// giving "k". In an alternation, the empty leftovers of a failing option vanish when the other
// side matches, but stay, twice, when it fails too.
INSTANTIATE_TEST_SUITE_P(
    Orders, WorkedOrder,
    ::testing::Values(
        OrderCase{"OptionTaken", [](Bodies& b) { return b.opt(b.lit("a")); }, {"a"}, {"a", ""}},
        OrderCase{"OptionFailingKeepsEntryTwice",
                  [](Bodies& b) { return b.opt(b.lit("z")); },
                  {"a"},
                  {"", ""}},
        OrderCase{"RepetitionOnce",
                  [](Bodies& b) { return b.rep(b.lit("k")); },
                  {"k", "z"},
                  {"k", "k", ""}},
        OrderCase{"RepetitionGivesNothingBack",
                  [](Bodies& b) { return b.rep(b.lit("k")); },
                  {"k", "k", "z"},
                  {"k k", "k k", ""}},
        OrderCase{"FollowingLiteralFindsNothingAfterShorterRun",
                  [](Bodies& b) { return b.seq(b.rep(b.lit("k")), b.lit("k")); },
                  {"k", "k", "z"},
                  {"k"}},
        OrderCase{"AlternationOfFailingOptionAndMatch",
                  [](Bodies& b) { return b.alt(b.opt(b.lit("z")), b.lit("a")); },
                  {"a"},
                  {"a"}},
        OrderCase{"AlternationOfFailingOptionAndFailure",
                  [](Bodies& b) { return b.alt(b.opt(b.lit("z")), b.lit("y")); },
                  {"a"},
                  {"", ""}},
        OrderCase{"PlusIsOneThenMore",
                  [](Bodies& b) { return b.seq(b.lit("k"), b.rep(b.lit("k"))); },
                  {"k", "k", "z"},
                  {"k k", "k k", "k"}}),
    [](const auto& test) { return std::string(test.param.name); });

// A sub-expression that can match nothing could be repeated forever without moving on. Only the
// end of the match and the shape of the results are fixed here, not how many copies come out.
TEST(RepetitionMatch, SubExpressionThatMatchesEmptyStillEnds) {
  World w;
  Bodies b(w);
  Sentence sentence{w.word("a"), w.word("a"), w.word("b")};
  RepetitionExpr optionalRun(b.opt(b.lit("a")));
  Paths result = matchFromStart(w, optionalRun, sentence);
  ASSERT_FALSE(result.empty());
  // A path of "a" would mean that a shorter run was handed back, which a repetition does not do.
  for (const std::string& p : result) EXPECT_TRUE(p == "a a" || p.empty()) << p;
  RepetitionExpr nestedRun(b.rep(b.lit("a")));
  result = matchFromStart(w, nestedRun, sentence);
  for (const std::string& p : result) EXPECT_TRUE(p == "a a" || p.empty()) << p;
}

// A run of matching words as long as a whole corpus fed in as one sentence.
TEST(RepetitionMatch, LongRunNeedsNoDeepCallStack) {
  World w;
  Bodies b(w);
  // A matcher that called itself once for each repeated word would go 200000 calls deep here.
  constexpr int kWords = 200000;
  std::vector<Token*> words(kWords, nullptr);
  for (Token*& slot : words) slot = w.word("n");
  Sentence sentence(words);
  Rule rule(w.wordSymbol(""), b.seq(b.lit("n"), b.rep(b.lit("n"))), ' ');
  std::vector<SRNode*> built;
  // matchRule() takes the frontier as a vector, so the states of the first position are copied out
  // of their list.
  std::vector<SRNode*> frontier(sentence.start->states->begin(), sentence.start->states->end());
  matchRule(rule, &frontier, w.context, built);
  // This must stop the test on a mismatch, since the next line reads built[0].
  ASSERT_EQ(built.size(), 3u);  // the longest run, twice, and the first word alone
  EXPECT_EQ(built[0]->token->getSize(), unsigned(kWords));
}

}  // namespace
}  // namespace synthor::testing
