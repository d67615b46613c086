// A workspace lends each parse of a thread the context the last one used, emptied: nothing the
// last sentence left may show in what the next prints, counts or is charged for its memory.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "api/SentenceParse.h"
#include "base/MemoryPool.h"
#include "engine/MatchTree.h"
#include "engine/ParseContext.h"

namespace synthor {
namespace {

namespace fs = std::filesystem;

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const fs::path& top() {
  static const fs::path path = fs::path(SYNTHOR_CASES_DIR).parent_path().parent_path();
  return path;
}

std::unique_ptr<Grammar> grammarFrom(const fs::path& path) {
  std::ostringstream out, errors;
  return readGrammar(fileText(path), {}, out, errors);
}

// Everything a parse shows: its traces and trees, its messages, its counters and what it kept.
struct Parsed {
  std::string out;
  std::string errors;
  Statistics counters;
  std::vector<std::uint32_t> kept;
  std::optional<unsigned> abandonedAt;
};

struct Setting {
  const char* name;
  int debugLevel;
  Engine engine;
};

// The fast engine, the exact one, and the exact one tracing every step (with the matching
// nodes' serial numbers).
const Setting kSettings[] = {
    {"fast", 0, Engine::fast}, {"exact", 0, Engine::exact}, {"traced", 15, Engine::exact}};

Parsed parse(const Grammar& grammar, const std::string& words, const Setting& setting,
             ParseWorkspace* workspace, BudgetLimits limits = {}, MemoryPool* pool = nullptr) {
  Parsed parsed;
  std::ostringstream out, errors;
  ParseOptions options;
  options.debugLevel = setting.debugLevel;
  options.engine = setting.engine;
  options.budget = limits;
  options.pool = pool;
  {
    SentenceParse sentence(grammar, options, out, errors, workspace);
    sentence.read(words);
    if (sentence.parse()) {
      writeDorva(out, sentence.selectTrees().trees);
    } else {
      parsed.abandonedAt = sentence.abandonment()->word;
    }
    parsed.counters = sentence.statistics();
    parsed.kept = sentence.keptByRule();
  }
  parsed.out = out.str();
  parsed.errors = errors.str();
  return parsed;
}

void expectSame(const Parsed& reused, const Parsed& fresh) {
  EXPECT_EQ(reused.out, fresh.out);
  EXPECT_EQ(reused.errors, fresh.errors);
  EXPECT_EQ(reused.counters.tokensCreated, fresh.counters.tokensCreated);
  EXPECT_EQ(reused.counters.appendMatchesInvoked, fresh.counters.appendMatchesInvoked);
  EXPECT_EQ(reused.counters.ruleMatchInvoked, fresh.counters.ruleMatchInvoked);
  EXPECT_EQ(reused.counters.regexMatchInvoked, fresh.counters.regexMatchInvoked);
  EXPECT_EQ(reused.kept, fresh.kept);
  EXPECT_EQ(reused.abandonedAt, fresh.abandonedAt);
}

// Every end-to-end case's sentence, parsed in one workspace after the case before it (another
// grammar, another sentence), prints and counts what it does in a context of its own.
TEST(ParseWorkspace, EveryCaseParsesAsInAContextOfItsOwn) {
  std::vector<fs::path> folders;
  for (const fs::directory_entry& entry : fs::directory_iterator(SYNTHOR_CASES_DIR)) {
    const fs::path& folder = entry.path();
    if (fs::is_regular_file(folder / "grammar") && fs::is_regular_file(folder / "stdin") &&
        !fs::exists(folder / "engines")) {
      folders.push_back(folder);
    }
  }
  std::sort(folders.begin(), folders.end());
  for (const Setting& setting : kSettings) {
    ParseWorkspace workspace;
    int compared = 0;
    for (const fs::path& folder : folders) {
      std::unique_ptr<Grammar> grammar = grammarFrom(folder / "grammar");
      if (!grammar) continue;
      SCOPED_TRACE(std::string(setting.name) + " " + folder.filename().string());
      const std::string words = fileText(folder / "stdin");
      expectSame(parse(*grammar, words, setting, &workspace),
                 parse(*grammar, words, setting, nullptr));
      ++compared;
      if (::testing::Test::HasFailure()) return;
    }
    EXPECT_GT(compared, 100);
  }
}

// The first `lines` lines of `text`.
std::string firstLines(const std::string& text, int lines) {
  std::size_t end = 0;
  for (int line = 0; line < lines && end != std::string::npos; ++line) {
    end = text.find('\n', end);
    if (end != std::string::npos) ++end;
  }
  return text.substr(0, end);
}

// The least memory limit under which the parse of `words` in a context of its own is not
// abandoned: the most it is ever charged.
std::size_t leastLimit(const Grammar& grammar, const std::string& words, const Setting& setting) {
  std::size_t low = 1, high = std::size_t{1} << 30;  // abandoned at low, not at high
  while (high - low > 1) {
    const std::size_t middle = low + (high - low) / 2;
    const bool abandoned =
        parse(grammar, words, setting, nullptr, {middle, 0}).abandonedAt.has_value();
    (abandoned ? low : high) = middle;
  }
  return high;
}

// What a parse is charged for its memory does not depend on the sentences before it. After a
// long sentence whose stores grew far past their first chunks, and after parses abandoned
// half-way, a sentence of a few words to a few dozen is charged to the byte what a new context
// charges it at its peak: it completes within that limit and is abandoned one byte short of it,
// at the same word; and it gives its share of the run's pool back when it goes.
TEST(ParseWorkspace, IsChargedToTheByteWhatANewContextIs) {
  std::unique_ptr<Grammar> grammar = grammarFrom(top() / "bench" / "grammar");
  ASSERT_TRUE(grammar);
  const std::string sentence = fileText(top() / "bench" / "sentence.txt");
  // One workspace for both engines: the exact one, which numbers no structures, finds the
  // structure table that the fast one left.
  ParseWorkspace workspace;
  for (const Setting& setting : {kSettings[0], kSettings[1]}) {
    parse(*grammar, sentence, setting, &workspace);  // the long sentence first, unbounded
    for (int lines : {1, 2, 5, 12, 24}) {
      SCOPED_TRACE(std::string(setting.name) + ", " + std::to_string(lines) + " lines");
      const std::string words = firstLines(sentence, lines);
      const std::size_t least = leastLimit(*grammar, words, setting);
      MemoryPool pool(least);
      EXPECT_FALSE(parse(*grammar, words, setting, &workspace, {least, 0}, &pool).abandonedAt);
      EXPECT_EQ(pool.used(), 0u);
      const Parsed fresh = parse(*grammar, words, setting, nullptr, {least - 1, 0});
      const Parsed reused = parse(*grammar, words, setting, &workspace, {least - 1, 0});
      ASSERT_TRUE(fresh.abandonedAt);
      EXPECT_EQ(reused.abandonedAt, fresh.abandonedAt);
      if (::testing::Test::HasFailure()) return;
    }
  }
}

// The scratch buffers and the pool of match trees count in what a context holds as they grow,
// and a context emptied for the next sentence holds, to the byte, what a new one does.
TEST(ParseWorkspace, ScratchAndTreesCountAsHeldAndComeBackToANewContextsRoom) {
  std::ostringstream out, errors;
  const ParseContext fresh(Trace(0, out), errors);
  ParseContext used(Trace(0, out), errors);
  EXPECT_EQ(used.bytesHeld(), fresh.bytesHeld());
  used.scratch.frontier.assign(100000, nullptr);
  used.scratch.reducedPaths.assign(800000, false);
  used.readScratch();  // as each rule attempt does
  const std::size_t grown = used.bytesHeld();
  // Their new room takes the place of the room the two buffers kept.
  EXPECT_GE(grown, fresh.bytesHeld() + 100000 * sizeof(SRNode*) + 100000 -
                       2 * ParseContext::Scratch::kKeptBytes);
  {
    const MatchTree empty(used);
    for (int i = 0; i < 100; ++i) used.trees.copyOf(empty);
  }
  EXPECT_GE(used.bytesHeld(), grown + 100 * sizeof(MatchTree));
  used.trees.giveBackTo(0);
  used.restart(Trace(0, out), errors);
  EXPECT_EQ(used.bytesHeld(), fresh.bytesHeld());
}

// A workspace serves one parse at a time: a second one while the first lives is refused, and
// once the first is gone the workspace is free again.
TEST(ParseWorkspace, IsLentToOneParseAtATime) {
  std::unique_ptr<Grammar> grammar = grammarFrom(top() / "examples" / "english.grammar");
  ASSERT_TRUE(grammar);
  ParseWorkspace workspace;
  std::ostringstream out, errors;
  {
    SentenceParse first(*grammar, {}, out, errors, &workspace);
    EXPECT_THROW(SentenceParse(*grammar, {}, out, errors, &workspace), std::logic_error);
  }
  EXPECT_NO_THROW(SentenceParse(*grammar, {}, out, errors, &workspace));
}

}  // namespace
}  // namespace synthor
