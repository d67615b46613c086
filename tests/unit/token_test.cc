// Token classes: discontinuous pieces, rewriting and symbol tests.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "engine/Ledger.h"
#include "engine/SymbolMatch.h"
#include "fixture.h"
#include "tokens/StringPool.h"

namespace synthor::testing {
namespace {

// One list of direct children and whether it should count as impossible. A form ending in "-"
// leaves a constituent open for a later piece, and a function starting with "-" continues one
// opened further left. So F:G- followed by -F:G is whole, while either of them alone, or the two
// in reverse order, is impossible.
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
  EXPECT_EQ(hasImpossibleDiscontinuities(*w.group("S", "cl", children)), GetParam().impossible);
}

// A middle piece does both jobs: in ThreePieces, -F:G- continues F:G- and stays open until -F:G
// closes it. One continuation settles all equal openers before it, so with two F:G- the first -F:G
// uses up both and a second -F:G has nothing left to continue. In the last case the form "x-" is a
// wildcard, so a continuation of form "anything" fits it.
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

// F:G- as an only child would be an opener without its continuation, but here it is the token
// asked about, or a reading of it. Readings are alternatives for one word and not pieces in a row,
// so they must not be checked as children.
TEST(Discontinuity, WordsAndAmbiguousWordsNeverHaveAny) {
  World w;
  EXPECT_FALSE(hasImpossibleDiscontinuities(*w.leaf("F", "G-")));
  EXPECT_FALSE(hasImpossibleDiscontinuities(*w.readings({w.leaf("F", "G-")})));
}

TEST(Discontinuity, MakesNoTokens) {
  World w;
  Token* constituent =
      w.group("S", "cl", {w.leaf("F", "G-"), w.leaf("-F", "G-"), w.leaf("-F", "G")});
  // Taken once the constituent and its leaves exist, so that any difference comes from the check
  // alone.
  std::uint64_t before = w.context.arena.created();
  hasImpossibleDiscontinuities(*constituent);
  EXPECT_EQ(w.context.arena.created(), before);
}

// The four rewriters in the order function, form, function2, form2, and the tags expected
// afterwards. An empty rewriter leaves its tag as it was, and "nil" empties it.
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
  Token& original = *w.context.arena.word("SUBJ", "N", "A", "B", "dogs", "dog");
  // The link is set to something other than null so that the null link expected of the copy shows
  // that rewriting does not carry it over.
  original.setPrevious(&original);
  Token* copy = rewrite(*relabel, original, w.context.arena);
  EXPECT_EQ(
      (std::vector<std::string>{copy->function(), copy->form(), copy->function2(), copy->form2()}),
      c.expected);
  EXPECT_EQ(copy->wordForm(), "dogs");
  EXPECT_EQ(copy->baseForm(), "dog");
  EXPECT_EQ(copy->getPrevious(), nullptr);
}

// The token rewritten is SUBJ:N with second tags A:B. Y as function and y as form fetch the second
// pair, giving A:B, and the second pair itself stays in place. Elsewhere the same letters are
// plain tags: Y as form gives the form "Y", and x as form2 gives "x".
INSTANTIATE_TEST_SUITE_P(
    Rewriters, Rewriting,
    ::testing::Values(
        RewriteCase{"None", "", "", "", "", {"SUBJ", "N", "A", "B"}},
        RewriteCase{"ReplaceAndClear", "S", "nil", "", "", {"S", "", "A", "B"}},
        RewriteCase{"SecondPairMovesUp", "Y", "y", "", "", {"A", "B", "A", "B"}},
        RewriteCase{"WildcardsElsewhereAreTags", "", "Y", "nil", "x", {"SUBJ", "Y", "", "x"}}),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Rewriting, GroupSharesItsListOfChildren) {
  World w;
  Token* np = w.group("SUBJ", "np", {w.leaf("D", "DET", "the")});
  Token* copy = rewrite(*w.symbol(w.rewriterOnly("OBJ")), *np, w.context.arena);
  ASSERT_EQ(copy->kind(), TokenKind::group);
  // Equal start addresses show that the copy points at the same list, not at an equal one. A
  // change made to the list through either token would therefore show in both.
  EXPECT_EQ(copy->children().begin(), np->children().begin());
  EXPECT_EQ(copy->children().size(), 1u);
  EXPECT_EQ(copy->function(), "OBJ");
}

TEST(StringPool, KeepsEachTextOnceAtAFixedAddress) {
  StringPool pool;
  const std::string longText(100, 'w');  // past what a string holds in place
  std::vector<const std::string*> first;
  for (int i = 0; i < 1000; ++i) first.push_back(&pool.intern(std::to_string(i) + "-tag"));
  const std::string& kept = pool.intern(longText);
  for (int i = 0; i < 1000; ++i) {  // the chunks and slots have grown meanwhile
    EXPECT_EQ(*first[i], std::to_string(i) + "-tag");
    EXPECT_EQ(&pool.intern(std::to_string(i) + "-tag"), first[i]);
    EXPECT_EQ(&pool.intern(*first[i]), first[i]) << "a pool string is its own";
  }
  // The argument is a fresh copy at another address, so the long text has to be found by its
  // content.
  EXPECT_EQ(&pool.intern(std::string(longText)), &kept);
  // 1000 short tags and the long text; the repeated calls added nothing.
  EXPECT_EQ(pool.size(), 1001u);
  EXPECT_EQ(pool.intern(""), "");
  EXPECT_EQ(pool.size(), 1001u) << "the empty text is kept apart";
}

TEST(StringPool, APartOfAPoolStringIsAStringOfItsOwn) {
  StringPool pool;
  const std::string& whole = pool.intern("SUBJ-");
  // This view starts at the very address of "SUBJ-" but is one character shorter. A lookup that
  // went by address alone would hand back the whole string, so the length has to count too.
  const std::string& head = pool.intern(std::string_view(whole).substr(0, 4));
  const std::string& tail = pool.intern(std::string_view(whole).substr(1));
  EXPECT_EQ(head, "SUBJ");
  EXPECT_EQ(tail, "UBJ-");
  EXPECT_EQ(whole, "SUBJ-");
  EXPECT_EQ(&pool.intern("SUBJ"), &head);
}

TEST(StringPool, KeepsOneNotePerDistinctString) {
  StringPool pool;
  std::vector<const std::string*> kept;
  for (std::uint32_t i = 0; i < 300; ++i) {  // over several chunks
    kept.push_back(&pool.intern("tag" + std::to_string(i)));
    // The values differ from string to string, so a note shared by two strings would show up below
    // as a wrong value.
    pool.noteOf(*kept.back()) = {i + 1, 7};
  }
  // The empty text is kept apart from the others but needs a note of its own as well.
  pool.noteOf(pool.intern("")) = {1000, 7};
  for (std::uint32_t i = 0; i < 300; ++i) {
    const StringPool::Note& note = pool.noteOf(pool.intern("tag" + std::to_string(i)));
    EXPECT_EQ(note.value, i + 1);
    EXPECT_EQ(*kept[i], "tag" + std::to_string(i)) << "the note lies beside the text";
  }
  EXPECT_EQ(pool.noteOf(pool.intern("")).value, 1000u);
  EXPECT_EQ(pool.noteOf(pool.intern("new")).version, 0u) << "a new string has none";
}

TEST(StringPool, CountsTheHeapBlocksOfLongStrings) {
  StringPool pool;
  pool.intern("N");
  const std::size_t shortOnly = pool.bytesHeld();
  pool.intern(std::string(1000, 'x'));
  // A lower bound, because a heap block may be larger than the text it holds.
  EXPECT_GE(pool.bytesHeld(), shortOnly + 1000);
}

TEST(TokenArena, TokensKeepTheirTextsAfterTheArgumentsGoAndShareThemWhenCopied) {
  World w;
  Token* word = nullptr;
  {
    std::string text = "dogs";
    // Both word forms are temporaries that are gone after this statement, and the text they were
    // built from is overwritten next. The rendering below comes out right only if the token's
    // strings are held elsewhere.
    word = w.context.arena.word("SUBJ", "N", "", "", "$" + text, text + "!");
    text.assign("cats");
  }
  EXPECT_EQ(w.rendered(*word), "SUBJ:N\"dogs!\"'$dogs'");
  Token* copy = w.context.arena.clone(*word);
  EXPECT_EQ(&copy->strings(), &word->strings()) << "equal tags are one tuple";
  EXPECT_EQ(&copy->wordForm(), &word->wordForm());
  // Relabelling needs another tuple, as the function differs, but the strings that did not change
  // are still shared by address.
  Token* relabelled = rewrite(*w.symbol(w.rewriterOnly("OBJ")), *word, w.context.arena);
  EXPECT_EQ(relabelled->function(), "OBJ");
  EXPECT_EQ(&relabelled->baseForm(), &word->baseForm());
  const std::size_t held = w.context.arena.bytesReserved();
  // These are exactly the tags and forms of the relabelled token, so its tuple can be used again
  // as well as its strings.
  w.context.arena.word("OBJ", "N", "", "", "$dogs", "dogs!");
  EXPECT_EQ(w.context.arena.bytesReserved(), held) << "no new string, a block of the first chunk";
}

// Constituents' heads are the grammar's strings, whose tuples the pool remembers by address; the
// next sentence's pool must look them up again, since the memory of the old tuples is reused.
TEST(TokenArena, HeadTuplesOfOneSentenceAreNotTakenIntoTheNext) {
  World w;
  TokenArena& arena = w.context.arena;
  // These strings outlive the clearing of the arena, so their addresses are the same for both
  // sentences. A tuple remembered by address and not forgotten would be found again, although its
  // memory now belongs to the word.
  const std::string function = "S", form = "np", none;
  Token* first = arena.constituent({}, function, form, none, none);
  EXPECT_EQ(&arena.constituent({}, function, form, none, none)->strings(), &first->strings());
  arena.clear();
  Token* word = arena.word("H", "N", "", "", "dog", "dog");  // its tuple where the head's was
  Token* again = arena.constituent({}, function, form, none, none);
  EXPECT_EQ(word->function(), "H");
  EXPECT_EQ(again->function(), "S");
  EXPECT_EQ(again->form(), "np");
  EXPECT_TRUE(arena.strings().holds(again->function()));
}

TEST(TokenMatching, FieldsWildcardsAndReadings) {
  World w;
  const Token& dog = *w.context.arena.word("SUBJ", "N", "", "", "dogs", "dog");
  EXPECT_TRUE(tokenMatches(dog, *w.symbol()));
  EXPECT_TRUE(tokenMatches(dog, *w.symbol(w.field("X"))));
  EXPECT_FALSE(tokenMatches(dog, *w.symbol(nullptr, w.field("X")))) << "X is no form wildcard";
  EXPECT_TRUE(tokenMatches(dog, *w.symbol(nullptr, w.field("x"))));
  // The last argument is the base form and the one before it the word form: "dog" fits the base
  // form of this token, but not its word form "dogs".
  EXPECT_TRUE(
      tokenMatches(dog, *w.symbol(nullptr, nullptr, nullptr, nullptr, nullptr, w.field("dog"))));
  EXPECT_FALSE(tokenMatches(dog, *w.symbol(nullptr, nullptr, nullptr, nullptr, w.field("dog"))));
  EXPECT_TRUE(tokenMatches(dog, *w.symbol(w.rewriterOnly("OBJ")))) << "a rewriter is no tag";

  auto* word = w.readings({w.leaf("A", "N", "w"), w.leaf("B", "V", "w"), w.leaf("C", "N", "w")});
  Ledger ledger;
  std::vector<Token*> copies;
  appendMatches(*word, *w.wordSymbol("", "N"), copies, w.context.arena, ledger);
  // Four fits one call for the ambiguous word and one for each of its three readings. Only the two
  // N readings are copied, in their order in the word.
  EXPECT_EQ(ledger.totals(0).appendMatchesInvoked, 4u);
  ASSERT_EQ(copies.size(), 2u);
  EXPECT_EQ(copies[0]->function(), "A");
  EXPECT_EQ(copies[1]->function(), "C");
}

// Every field's numbers sit in one list of the grammar's: a field must see its own run alone,
// sorted although its tags were numbered out of order (E before D and F here).
TEST(TokenMatching, EachFieldTestsItsOwnTagsAmongManySymbols) {
  World w;
  const Symbol* formE = w.symbol(nullptr, w.field("E"));
  const Symbol* threeFunctions = w.symbol(w.field({"F", "D", "E"}));
  const Symbol* twoAndForm = w.symbol(w.field({"A", "B"}), w.field({"N", "V"}));
  // X beside A still accepts any function, so this symbol really tests the form N alone. That is
  // why C:N matches it below although C is not listed.
  const Symbol* wildcardAmong = w.symbol(w.field({"X", "A"}), w.field("N"));
  const Symbol* second = w.symbol(nullptr, nullptr, w.field({"D", "G"}));
  struct Case {
    const char* function;
    const char* form;
    const char* function2;
    std::vector<const Symbol*> matched;
  };
  // B:N_G matches three symbols: B and N are in both sets of twoAndForm, N satisfies wildcardAmong
  // and G is in the second function's set. G:Q_E matches none, since its E is a second function,
  // which neither formE nor threeFunctions looks at.
  const Case cases[] = {
      {"D", "E", "", {formE, threeFunctions}},
      {"E", "N", "", {threeFunctions, wildcardAmong}},
      {"F", "V", "D", {threeFunctions, second}},
      {"A", "V", "", {twoAndForm}},
      {"B", "N", "G", {twoAndForm, wildcardAmong, second}},
      {"C", "N", "", {wildcardAmong}},
      {"G", "Q", "E", {}},
  };
  const Symbol* all[] = {formE, threeFunctions, twoAndForm, wildcardAmong, second};
  for (const Case& c : cases) {
    const Token& token = *w.context.arena.word(c.function, c.form, c.function2, "", "", "");
    // Symbols not listed for a case are tested too, so a field that reads into a neighbour's tags
    // fails here by matching too much.
    for (const Symbol* symbol : all) {
      const bool expected =
          std::find(c.matched.begin(), c.matched.end(), symbol) != c.matched.end();
      EXPECT_EQ(tokenMatches(token, *symbol), expected)
          << c.function << ":" << c.form << "_" << c.function2 << " against " << symbol->toString();
    }
  }

  // One field in two places: the function's wildcard, but a plain tag in the form.
  TagField* x = w.field("X");
  const Symbol* anyFunction = w.symbol(x);
  const Symbol* formX = w.symbol(nullptr, x);
  const Token& formN = *w.context.arena.word("A", "N", "", "", "", "");
  EXPECT_TRUE(tokenMatches(formN, *anyFunction));
  EXPECT_FALSE(tokenMatches(formN, *formX));
  EXPECT_TRUE(tokenMatches(*w.context.arena.word("A", "X", "", "", "", ""), *formX));
}

TEST(SymbolRendering, FieldsTagSetsAndLiterals) {
  World w;
  EXPECT_EQ(w.symbol()->toString(), "");
  EXPECT_TRUE(w.symbol()->isEmpty());
  EXPECT_FALSE(w.symbol(w.rewriterOnly("S"))->isEmpty());
  // Tags of a set are rendered in sorted order, whatever order they were given in.
  EXPECT_EQ(w.symbol(w.grammar.newField(w.grammar.newTagSet({"SUBJ", "OBJ"}), "S"))->toString(),
            "{OBJ,SUBJ}[->S]");
  EXPECT_EQ(w.symbol(nullptr, nullptr, w.field("A"), w.field("B"))->toString(), "_A:B");
  EXPECT_EQ(
      w.symbol(nullptr, nullptr, nullptr, nullptr, w.field("dogs"), w.field("dog"))->toString(),
      "\"dog\"'dogs'");
  // The order is by character code, in which capitals come before small letters.
  EXPECT_EQ(w.field({"b", "a", "B"})->first(), "B");
  // The outcome follows the first tag in sorted order: "$." comes before "x", but "!x" comes
  // before "$.", so the second set is not punctuation although it contains the same "$.".
  EXPECT_TRUE(w.symbol(nullptr, nullptr, nullptr, nullptr, w.field({"$.", "x"}))->isPunctuation());
  EXPECT_FALSE(
      w.symbol(nullptr, nullptr, nullptr, nullptr, w.field({"!x", "$."}))->isPunctuation());
}

}  // namespace
}  // namespace synthor::testing
