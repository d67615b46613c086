// What happens after the parse is bounded by the parse's budget as well: selecting the trees
// reads the clock and the cancel flag while it works and charges what it holds, and the
// drawings of the text and SVG formats are measured against the budget before they are written.
#include <gtest/gtest.h>

#include <atomic>
#include <memory>
#include <sstream>
#include <string>

#include "api/SentenceParse.h"
#include "base/Budget.h"
#include "output/TreeFormat.h"

namespace synthor {
namespace {

const char* const kAttachment =
    ":np = :DET :N ; :np = :np :pp ; :pp = :PRP :np ; :vp = :V :np ; :vp = :vp :pp ;"
    ":cl = :np :vp ;";

// "the man saw the dog" and `phrases` phrases; with a preposition left over at the end, no
// tree covers the sentence and the two partial trees are selected.
std::string attachmentSentence(int phrases, bool strayPreposition) {
  std::string words =
      "the \"the\" DET @>N\nman \"man\" N @NH\nsaw \"see\" V @FMV\nthe \"the\" DET @>N\n"
      "dog \"dog\" N @NH\n";
  for (int i = 0; i < phrases; ++i) {
    words += "in \"in\" PRP @PREP\nthe \"the\" DET @>N\npark \"park\" N @NH\n";
  }
  if (strayPreposition) words += "in \"in\" PRP @PREP\n";
  return words;
}

std::unique_ptr<Grammar> attachmentGrammar() {
  std::ostringstream out, errors;
  return readGrammar(kAttachment, {}, out, errors);
}

enum class Stop { kNone, kCancel, kMemory };

struct SelectionCase {
  const char* name;
  bool partial;
  Stop stop;
};

// The sentence is parsed in full; then the cancel flag is raised, or the memory limit is set
// just above what the parse holds, and only the selection is left to notice.
TEST(SelectionBudget, SelectingStopsWhenCancelledOrOutOfMemory) {
  const std::unique_ptr<Grammar> grammar = attachmentGrammar();
  ASSERT_TRUE(grammar);
  const SelectionCase cases[] = {
      {"complete trees, unbounded", false, Stop::kNone},
      {"complete trees, cancelled", false, Stop::kCancel},
      {"complete trees, out of memory", false, Stop::kMemory},
      {"partial trees, unbounded", true, Stop::kNone},
      {"partial trees, cancelled", true, Stop::kCancel},
      {"partial trees, out of memory", true, Stop::kMemory},
  };
  for (const SelectionCase& c : cases) {
    SCOPED_TRACE(c.name);
    std::atomic<bool> cancel{false};
    std::ostringstream out, errors;
    ParseOptions options;
    options.budget = BudgetLimits{0, 0, &cancel};
    SentenceParse sentence(*grammar, options, out, errors);
    // 7 phrases: 1,430 complete trees, thousands of states to look at.
    sentence.read(attachmentSentence(7, c.partial));
    ASSERT_TRUE(sentence.parse());
    ParseContext& context = sentence.context();
    if (c.stop == Stop::kCancel) cancel = true;
    if (c.stop == Stop::kMemory) {
      context.budget.limits.maxBytes = context.bytesHeld() + context.budget.charged() + 64;
    }
    const TreeSelection selection = sentence.selectTrees();
    if (c.stop == Stop::kNone) {
      EXPECT_FALSE(sentence.abandonment());
      EXPECT_EQ(selection.complete, !c.partial);
      EXPECT_EQ(selection.trees.size(), c.partial ? 2u : 1430u);
      continue;
    }
    ASSERT_TRUE(sentence.abandonment());
    EXPECT_EQ(sentence.abandonment()->reason, c.stop == Stop::kCancel
                                                  ? Abandonment::Reason::kTimeBudget
                                                  : Abandonment::Reason::kMemoryBudget);
    EXPECT_EQ(sentence.abandonment()->words, c.partial ? 27u : 26u);
    EXPECT_TRUE(selection.trees.empty());
  }
}

// A drawing larger than what is left of the budget throws before it writes a byte; within the
// budget it writes what it writes without one.
TEST(SelectionBudget, ADrawingPastTheBudgetWritesNothing) {
  std::ostringstream messages;
  const std::unique_ptr<Grammar> grammar =
      readGrammar(":r = :N :r ; :r = :E ;", {}, messages, messages);
  ASSERT_TRUE(grammar);
  std::string words;
  for (int i = 0; i < 60; ++i) words += "n \"n\" N @X\n";
  words += "e \"e\" E @X\n";
  std::ostringstream out, errors;
  SentenceParse sentence(*grammar, {}, out, errors);
  sentence.read(words);
  ASSERT_TRUE(sentence.parse());
  const TreeSelection selection = sentence.selectTrees();
  ASSERT_EQ(selection.trees.size(), 1u);
  for (TreeFormat format : {TreeFormat::kText, TreeFormat::kSvg}) {
    SCOPED_TRACE(std::string(treeFormatName(format)));
    TreeOutput output;
    output.format = format;
    output.width = 99999;
    std::ostringstream unbounded;
    writeSentenceTrees(unbounded, output, sentence.words(), selection);

    Budget roomy({std::size_t{1} << 30, 0});
    output.budget = &roomy;
    std::ostringstream within;
    writeSentenceTrees(within, output, sentence.words(), selection);
    EXPECT_EQ(within.str(), unbounded.str());

    // What the parse held leaves 1 KiB for the drawing, too little for 61 levels.
    Budget tight({std::size_t{1} << 20, 0});
    tight.check((std::size_t{1} << 20) - 1024);
    output.budget = &tight;
    std::ostringstream past;
    EXPECT_THROW(writeSentenceTrees(past, output, sentence.words(), selection), BudgetExceeded);
    EXPECT_EQ(past.str(), "");
  }
}

}  // namespace
}  // namespace synthor
