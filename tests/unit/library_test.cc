// The library without the command line: grammars from text, sentences in parallel.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/SentenceParse.h"
#include "attachment.h"

namespace synthor::testing {
namespace {

// Adjacent literals join into one text; the tests that need just a working grammar share it.
const char* const kGrammar =
    "X:np =+ >N:DET X:N ;\n"
    "S:cl = SUBJ:np P:V OBJ:np? ;\n"
    "SUBJ:N <- OBJ:N ;\n";

// Results are kept as text, so two parses compare with a plain string comparison.
struct Output {
  std::string out;
  std::string errors;
};

// Parses one sentence and writes its trees and counters, as the command line would.
Output parseOne(const Grammar& grammar, const std::string& words) {
  // The streams and the parse are local to the call. Only the grammar is shared, which lets two
  // threads call this function at once.
  std::ostringstream out, errors;
  SentenceParse sentence(grammar, {}, out, errors);
  sentence.read(words);
  sentence.parse();
  writeDorva(out, sentence.selectTrees().trees);
  // The counters join the trees in one text, so a run that finds the same trees with different
  // work still compares unequal.
  Statistics counters = sentence.statistics();
  out << counters.tokensCreated << " " << counters.appendMatchesInvoked << " "
      << counters.ruleMatchInvoked << " " << counters.regexMatchInvoked << "\n";
  return {out.str(), errors.str()};
}

// Returns null when the grammar cannot be read. If asked for, the messages are both streams
// joined, and they replace the caller's text even on success.
std::unique_ptr<Grammar> grammarFrom(const std::string& text, std::string* messages = nullptr) {
  std::ostringstream out, errors;
  std::unique_ptr<Grammar> grammar = readGrammar(text, {}, out, errors);
  if (messages) *messages = out.str() + errors.str();
  return grammar;
}

TEST(Library, TwoSentencesOnTwoThreadsShareOneGrammar) {
  std::unique_ptr<Grammar> grammar = grammarFrom(kGrammar);
  ASSERT_TRUE(grammar);
  const std::string first =
      "the \"the\" DET @>N\ndog \"dog\" N @SUBJ\nsaw \"see\" V @P\nthe \"the\" DET @>N\n"
      "cat \"cat\" N @OBJ\n$.\n";
  const std::string second = "a \"a\" DET @>N\nbird \"bird\" N @OBJ\nsings \"sing\" V @P\n";
  const Output alone1 = parseOne(*grammar, first);
  const Output alone2 = parseOne(*grammar, second);
  // The two results must differ, or a mix-up between the threads would pass unnoticed.
  ASSERT_NE(alone1.out, alone2.out);

  // Thread timing varies from run to run, so several rounds give the two parses more chances to
  // overlap.
  for (int round = 0; round < 20; ++round) {
    Output together1, together2;
    // Each thread writes only its own result, and both are joined before the results are read.
    std::thread a([&] { together1 = parseOne(*grammar, first); });
    std::thread b([&] { together2 = parseOne(*grammar, second); });
    a.join();
    b.join();
    EXPECT_EQ(together1.out, alone1.out);
    EXPECT_EQ(together2.out, alone2.out);
  }
}

// Fields without a rewriter that name the same tags share one field and one set, whatever the
// order or braces they are written with; a set read again is given up for the first one.
TEST(Library, FieldsNamingTheSameTagsShareOneSetAndOneField) {
  std::unique_ptr<Grammar> grammar = grammarFrom(
      "{np,N}:a = z ;\n"
      "{N,np}:b = z ;\n"
      "np:c = z ;\n"
      "{np}:d = z ;\n"
      "{np,np}:e = z ;\n"
      "{np,N}[->Q]:f = z ;\n"
      "{np,N,PERS}:g = z ;\n");
  ASSERT_TRUE(grammar);
  const std::vector<const Rule*>& rules = grammar->rules();
  ASSERT_EQ(rules.size(), 7u);
  auto function = [&](std::size_t rule) { return rules[rule]->lhs->function; };
  // Tags come out in byte order, capitals first, and repeats are dropped: {np,np} becomes np,
  // which needs no braces.
  const char* const texts[] = {"{N,np}", "{N,np}", "np", "np", "np", "{N,np}[->Q]", "{N,PERS,np}"};
  for (std::size_t rule = 0; rule < rules.size(); ++rule) {
    EXPECT_EQ(function(rule)->toString(), texts[rule]) << "rule " << rule;
  }
  // These compare pointers, so they check for the very same field object, which equal text alone
  // would not show.
  EXPECT_EQ(function(1), function(0));
  EXPECT_EQ(function(3), function(2));
  EXPECT_EQ(function(4), function(2));
  EXPECT_NE(function(5), function(0)) << "a rewriter makes a field of its own";
  EXPECT_EQ(function(5)->tags, function(0)->tags) << "over the same set";
  EXPECT_NE(function(6)->tags, function(0)->tags);
}

TEST(Library, CountersBelongToEachParse) {
  std::unique_ptr<Grammar> grammar = grammarFrom(kGrammar);
  ASSERT_TRUE(grammar);
  const std::string words = "the \"the\" DET @>N\ndog \"dog\" N @SUBJ\nbarks \"bark\" V @P\n";
  // Both calls share the grammar but build their own parse. A count left over from one would show
  // up in the other's text and break the equality.
  EXPECT_EQ(parseOne(*grammar, words).out, parseOne(*grammar, words).out);
}

TEST(Library, GrammarErrorsComeBackAsNullWithTheMessage) {
  std::string messages;
  EXPECT_FALSE(grammarFrom("a = b ;\n} = c ;\n", &messages));
  EXPECT_EQ(messages, "parse error in line 2\n");
  EXPECT_FALSE(grammarFrom("a = b\nc = d ;\n", &messages));
  EXPECT_NE(messages.find("missing ;"), std::string::npos) << messages;
}

TEST(Library, GrammarTextMayHoldAnyByte) {
  std::string messages;
  const char text[] = "A:\xff = B:\0c ;\n";
  // The length is passed because the text holds a zero byte, where a plain C string would end
  // after 8 characters. The array has 14 bytes, and taking off the closing zero leaves the 13 of
  // the grammar.
  std::unique_ptr<Grammar> grammar = grammarFrom(std::string(text, sizeof text - 1), &messages);
  ASSERT_TRUE(grammar) << messages;
  EXPECT_EQ(grammar->rules().size(), 1u);
}

TEST(Library, MalformedLinesGoToTheHandlerWithTheirLine) {
  std::unique_ptr<Grammar> grammar = grammarFrom(kGrammar);
  ASSERT_TRUE(grammar);
  std::ostringstream out, errors;
  SentenceParse sentence(*grammar, {}, out, errors);
  std::vector<std::pair<std::string, std::size_t>> reported;
  sentence.read(
      "dog \"dog\" N @SUBJ\n\nbarks \"bark V\ncat \"cat\" N @OBJ\n",
      [&](const char* message, std::size_t line) { reported.emplace_back(message, line); });
  ASSERT_EQ(reported.size(), 1u);
  EXPECT_EQ(reported[0].first, "missing \" at end of baseform");
  EXPECT_EQ(reported[0].second, 3u);
  EXPECT_EQ(sentence.malformedLines(), 1u);
  EXPECT_EQ(sentence.inputTokens(), 3u);
  // With a handler given, the message goes there and is not written to the error stream as well.
  EXPECT_EQ(errors.str(), "");
}

// A sentence over budget is abandoned with what was reached; the grammar serves the next
// sentence as if nothing had happened (the corpus mode goes on after an abandoned sentence).
TEST(Library, SentenceOverBudgetIsAbandonedAndTheNextOneParses) {
  std::unique_ptr<Grammar> grammar = grammarFrom(kAttachment);
  ASSERT_TRUE(grammar);
  const std::string words = attachmentSentence(10);
  std::ostringstream out, errors;
  ParseOptions options;
  // The limits are 4 MiB, or 4194304 bytes, and a time of zero, which sets no time limit.
  options.budget = BudgetLimits{std::size_t{4} << 20, 0};
  SentenceParse sentence(*grammar, options, out, errors);
  sentence.read(words);
  EXPECT_FALSE(sentence.parse());
  ASSERT_TRUE(sentence.abandonment());
  // The reference points into the parse, so it may be used only while the sentence lives; the
  // assertion before it makes sure there is something to refer to.
  const Abandonment& abandonment = *sentence.abandonment();
  EXPECT_EQ(abandonment.reason, Abandonment::Reason::kMemoryBudget);
  EXPECT_EQ(abandonment.words, 35u);
  // The parse must stop after at least one word but before the last of the 35, so the limit has to
  // fit this sentence length. Changing either one may move the stop out of that range.
  EXPECT_GE(abandonment.word, 1u);
  EXPECT_LT(abandonment.word, 35u) << "the last words parse within the budget";
  EXPECT_EQ(abandonment.limits.maxBytes, std::size_t{4} << 20);
  EXPECT_TRUE(sentence.selectTrees().trees.empty());
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(errors.str(), "") << "the caller reports it";

  // This parse has default options and so does not inherit the 4 MiB limit; the grammar is the
  // same object the abandoned parse used.
  SentenceParse next(*grammar, {}, out, errors);
  next.read(attachmentSentence(1));
  EXPECT_TRUE(next.parse());
  EXPECT_FALSE(next.abandonment());
  EXPECT_EQ(next.selectTrees().trees.size(), 2u);
}

TEST(Library, TimeBudgetStopsAParse) {
  std::unique_ptr<Grammar> grammar = grammarFrom(kAttachment);
  ASSERT_TRUE(grammar);
  std::ostringstream out, errors;
  ParseOptions options;
  // Memory is left unlimited here, so the short time limit is the one that must stop the parse.
  options.budget = BudgetLimits{0, 0.05};
  SentenceParse sentence(*grammar, options, out, errors);
  // The sentence is built with 16 rather than the 10 used above, so that the work outlasts the
  // time limit. A much faster engine might need a larger number.
  sentence.read(attachmentSentence(16));
  EXPECT_FALSE(sentence.parse());
  ASSERT_TRUE(sentence.abandonment());
  EXPECT_EQ(sentence.abandonment()->reason, Abandonment::Reason::kTimeBudget);
}

}  // namespace
}  // namespace synthor::testing
