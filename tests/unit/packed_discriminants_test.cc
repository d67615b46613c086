// Discriminants worked out over packed states against those of the built trees: the same
// brackets, counts and order, for every end-to-end case, random grammars and decisions.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <fstream>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "api/PackedDiscriminants.h"
#include "api/SentenceParse.h"
#include "api/synthor.h"
#include "attachment.h"
#include "grammar/GrammarReader.h"
#include "random_grammar.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;
namespace sy = synthor::api;

constexpr std::size_t kMemory = 64u << 20;

std::string describe(const std::vector<sy::Discriminant>& found) {
  std::ostringstream out;
  for (const sy::Discriminant& d : found) {
    out << d.bracket.label;
    for (std::size_t p : d.bracket.positions) out << ' ' << p;
    out << " = " << d.trees << " / " << d.decimal << "\n";
  }
  return out.str();
}

// The decisions a treebanker might take after seeing `first`: none, a "wrong" and a "right" on
// the best split, both kinds together, two "right" ones, and brackets no tree holds.
std::vector<std::vector<sy::Decision>> decisionSets(const std::vector<sy::Discriminant>& first) {
  const sy::Bracket nowhere{"no:such", {0, 1}};
  std::vector<std::vector<sy::Decision>> sets{{}, {{nowhere, false}}, {{nowhere, true}}};
  if (first.empty()) return sets;
  const sy::Bracket& best = first.front().bracket;
  const sy::Bracket& last = first.back().bracket;
  sets.push_back({{best, false}});
  sets.push_back({{best, true}});
  sets.push_back({{best, true}, {last, false}});
  sets.push_back({{best, true}, {last, true}});
  sets.push_back({{best, true}, {best, false}});
  if (first.size() > 2) sets.push_back({{first[1].bracket, false}, {first[2].bracket, true}});
  return sets;
}

struct Tally {
  unsigned long compared = 0, packed = 0, split = 0;  // split: with a discriminant left
};

// The packed discriminants of `words`, if the forest answers; `parsed` false when abandoned.
std::optional<std::vector<sy::Discriminant>> packedOf(const Grammar& grammar,
                                                      const std::string& words,
                                                      const std::vector<sy::Decision>& decisions,
                                                      const ReaderOptions& reader) {
  std::ostringstream out, errors;
  ParseOptions options;
  options.engine = Engine::fast;
  options.budget = BudgetLimits{kMemory, 0};
  options.reader = reader;
  SentenceParse sentence(grammar, options, out, errors);
  sentence.read(words);
  if (!sentence.parseForForest() || !sentence.packedForest()) return std::nullopt;
  return sy::packedDiscriminants(*sentence.packedForest(), sentence.words(), decisions, nullptr,
                                 sentence.context());
}

void compareDiscriminants(const std::string& grammarText, const std::string& words,
                          const std::string& what, sy::Input input, Tally& tally) {
  std::ostringstream grammarOut, grammarErrors;
  std::unique_ptr<Grammar> inner = readGrammar(grammarText, {}, grammarOut, grammarErrors);
  if (!inner) return;
  const sy::Grammar grammar = sy::Grammar::compile(grammarText);
  sy::ParseOptions options;
  options.maxMemory = kMemory;
  options.input = input;
  const sy::Parse parse = grammar.parse(words, options);
  if (parse.abandonment() || parse.count() > 20000) return;
  ReaderOptions reader;
  if (input == sy::Input::cohort) reader.format = InputFormat::kCohort;
  for (const std::vector<sy::Decision>& decisions : decisionSets(sy::discriminants(parse))) {
    const std::vector<sy::Discriminant> built = sy::discriminants(parse, decisions);
    // The library's own entry, which falls back to the built trees where the forest cannot
    // answer.
    ASSERT_EQ(describe(grammar.discriminants(words, decisions, options)), describe(built))
        << what << "\ngrammar:\n"
        << grammarText << "words:\n"
        << words;
    const auto packed = packedOf(*inner, words, decisions, reader);
    ++tally.compared;
    tally.split += !built.empty();
    if (!packed) continue;
    ++tally.packed;
    ASSERT_EQ(describe(*packed), describe(built)) << what << "\ngrammar:\n"
                                                  << grammarText << "words:\n"
                                                  << words;
  }
}

std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// A corpus's sentences, separated by blank lines.
std::vector<std::string> sentencesOf(const std::string& text, bool corpus) {
  if (!corpus) return {text};
  std::vector<std::string> sentences(1);
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    if (line.find_first_not_of(" \t\r") == std::string::npos) {
      if (!sentences.back().empty()) sentences.emplace_back();
    } else {
      sentences.back() += line + "\n";
    }
  }
  return sentences;
}

TEST(PackedDiscriminants, EveryCaseGivesTheDiscriminantsOfItsBuiltTrees) {
  Tally tally;
  for (const fs::directory_entry& entry : fs::directory_iterator(SYNTHOR_CASES_DIR)) {
    const fs::path grammar = entry.path() / "grammar";
    const fs::path input = entry.path() / "stdin";
    if (!fs::is_regular_file(grammar) || !fs::is_regular_file(input)) continue;
    const std::string args = fileText(entry.path() / "args");
    const sy::Input format =
        args.find("--input=cohort") != std::string::npos ? sy::Input::cohort : sy::Input::line;
    const bool corpus = args.find("--corpus") != std::string::npos;
    for (const std::string& words : sentencesOf(fileText(input), corpus)) {
      try {
        compareDiscriminants(fileText(grammar), words, entry.path().string(), format, tally);
      } catch (const sy::GrammarError&) {
        break;
      }
      if (HasFatalFailure()) return;
    }
  }
  std::cout << "compared " << tally.compared << ", " << tally.packed << " packed, " << tally.split
            << " with discriminants\n";
  EXPECT_GT(tally.packed, tally.compared / 3);
}

TEST(PackedDiscriminants, RandomGrammarsGiveTheDiscriminantsOfTheirBuiltTrees) {
  Tally tally;
  for (unsigned seed = 1; seed <= 300; ++seed) {
    Generator generate(seed, seed % 4 != 0, seed % 2 == 0);
    const std::string grammarText = generate.grammar();
    for (int sentence = 0; sentence < 3; ++sentence) {
      compareDiscriminants(grammarText, generate.sentence(), "seed " + std::to_string(seed),
                           sy::Input::line, tally);
      if (HasFatalFailure()) return;
    }
  }
  std::cout << "compared " << tally.compared << ", " << tally.packed << " packed, " << tally.split
            << " with discriminants\n";
  EXPECT_GT(tally.packed, tally.compared / 3);
  EXPECT_GT(tally.split, 0u);
}

// Attachment ambiguity of many shapes, with ambiguous words: the brackets of one packed state
// are held by many of its ways' trees.
TEST(PackedDiscriminants, AmbiguousSequencesGiveTheDiscriminantsOfTheirBuiltTrees) {
  Tally tally;
  for (unsigned seed = 1; seed <= 200; ++seed) {
    std::mt19937 random(seed);
    const std::string grammarText = ambiguousGrammar(random);
    for (int sentence = 0; sentence < 3; ++sentence) {
      compareDiscriminants(grammarText, ambiguousSentence(random), "seed " + std::to_string(seed),
                           sy::Input::line, tally);
      if (HasFatalFailure()) return;
    }
  }
  std::cout << "compared " << tally.compared << ", " << tally.packed << " packed, " << tally.split
            << " with discriminants\n";
  EXPECT_EQ(tally.packed, tally.compared);
  EXPECT_GT(tally.split, tally.compared / 10);
}

// With the sentence's closing mark, which the forest places after the words.
std::string attachmentWithMark(unsigned phrases) { return attachmentSentence(phrases) + "$.\n"; }

TEST(PackedDiscriminants, AttachmentsAreCountedExactly) {
  Tally tally;
  for (unsigned phrases = 0; phrases <= 6; ++phrases) {
    compareDiscriminants(kAttachment, attachmentWithMark(phrases),
                         std::to_string(phrases) + " phrases", sy::Input::line, tally);
    if (HasFatalFailure()) return;
  }
  EXPECT_EQ(tally.packed, tally.compared);
  // With 16 phrases (129,644,790 trees), the object holds every phrase in Catalan(16) of them:
  // the phrases then attach only to noun phrases within it.
  const sy::Grammar grammar = sy::Grammar::compile(kAttachment);
  sy::ParseOptions options;
  options.maxMemory = 1u << 30;
  const std::vector<sy::Discriminant> found =
      grammar.discriminants(attachmentWithMark(16), {}, options);
  sy::Bracket object{":np", {}};
  for (std::size_t at = 3; at <= 4 + 3 * 16; ++at) object.positions.push_back(at);
  const auto held = std::find_if(found.begin(), found.end(), [&](const sy::Discriminant& d) {
    return d.bracket.label == object.label && d.bracket.positions == object.positions;
  });
  ASSERT_NE(held, found.end());
  EXPECT_EQ(held->decimal, "35357670");
  // Once the object is said to be wrong, it splits the trees left no more.
  const std::vector<sy::Discriminant> after =
      grammar.discriminants(attachmentWithMark(16), {{object, false}}, options);
  ASSERT_FALSE(after.empty());
  EXPECT_EQ(std::count_if(
                after.begin(), after.end(),
                [&](const sy::Discriminant& d) { return d.bracket.positions == object.positions; }),
            0);
}

// Why the sentence was given up reaches the caller, and a later call that succeeds clears it.
TEST(PackedDiscriminants, SayWhyTheSentenceWasGivenUp) {
  const sy::Grammar grammar = sy::Grammar::compile(kAttachment);
  const std::atomic<bool> cancelled{true};
  struct Case {
    const char* name;
    std::size_t maxMemory;
    double maxSeconds;
    const std::atomic<bool>* cancel;
    sy::Abandonment::Reason reason;
  };
  const Case cases[] = {
      {"memory", 600 * 1024, 0, nullptr, sy::Abandonment::Reason::memoryBudget},
      {"cancelled", 1u << 30, 0, &cancelled, sy::Abandonment::Reason::cancelled},
      // The parse fits in its time; the counts of its 1,679 brackets (seconds) do not.
      {"time", 1u << 30, 0.3, nullptr, sy::Abandonment::Reason::timeBudget},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    sy::ParseOptions options;
    options.maxMemory = c.maxMemory;
    options.maxSeconds = c.maxSeconds;
    options.cancel = c.cancel;
    std::optional<sy::Abandonment> abandonment;
    EXPECT_TRUE(grammar.discriminants(attachmentWithMark(40), {}, options, abandonment).empty());
    ASSERT_TRUE(abandonment.has_value());
    EXPECT_EQ(abandonment->reason, c.reason);
    EXPECT_NE(abandonment->message.find("abandoned at word"), std::string::npos);
    options.maxMemory = 1u << 30;
    options.maxSeconds = 0;
    options.cancel = nullptr;
    EXPECT_FALSE(grammar.discriminants(attachmentWithMark(2), {}, options, abandonment).empty());
    EXPECT_FALSE(abandonment.has_value());
  }
}

}  // namespace
}  // namespace synthor::testing
