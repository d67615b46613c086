// Splitting a cohort stream into sentences at its flushes and delimiters, whatever the pieces
// the input arrives in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/CohortSplitter.h"

namespace synthor::testing {
namespace {

// Feeds each stream to the splitter whole and in small pieces, and expects the same sentences each
// time. A sentence is known by its text, the line it starts on, counted from 1 over the whole
// input, and the offset where it ends. Sentences are taken out after every piece and once more
// after the end is announced, because the last one may have nothing after it that closes it.
struct Expected {
  std::size_t firstLine;
  std::string text;
};

struct SplitCase {
  const char* name;
  std::vector<std::string> delimiters;
  std::string input;
  std::vector<Expected> sentences;
};

// Each cohort is two lines long, which the expected line numbers build on. The strings must be
// defined before the table, whose initializer copies them.
const std::string kA = "\"<a>\"\n\t\"a\" n @x\n";
const std::string kB = "\"<b>\"\n\t\"b\" v @y\n";
const std::string kStop = "\"<.>\"\n\t\".\" sent\n";

const std::vector<SplitCase> kCases = {
    {"a NUL byte ends a sentence, at a line's start or inside it",
     {},
     kA + '\0' + kB + "\"<c>\"\n\t\"c\" n" + '\0' + kA,
     {{1, kA}, {3, kB + "\"<c>\"\n\t\"c\" n"}, {7, kA}}},
    {"a NUL byte at the end of the input leaves nothing behind", {}, kA + '\0', {{1, kA}}},
    {"a flush command ends a sentence", {}, kA + "<STREAMCMD:FLUSH>\n" + kB, {{1, kA}, {4, kB}}},
    {"a delimiter tag ends the sentence after its cohort, with the text lines that follow it",
     {"sent"},
     kA + kStop + " *\n" + kB + kStop,
     {{1, kA + kStop + " *\n"}, {6, kB + kStop}}},
    {"a delimiter word form, and a static tag",
     {"\"<a>\"", "<end>"},
     kA + kB + "\"<c>\" <end>\n\t\"c\" n\n" + kB,
     {{1, kA}, {3, kB + "\"<c>\" <end>\n\t\"c\" n\n"}, {7, kB}}},
    {"removed readings and text lines do not delimit",
     {"sent"},
     kA + ";\t\".\" sent\n \"sent\n" + kB,
     {{1, kA + ";\t\".\" sent\n \"sent\n" + kB}}},
    {"text lines before a sentence are no part of it", {}, " *\n `\n" + kA, {{3, kA}}},
};

std::vector<CorpusSentence> split(const SplitCase& c, std::size_t piece) {
  CohortSplitter splitter(c.delimiters);
  std::vector<CorpusSentence> sentences;
  CorpusSentence sentence;
  // A piece of 0 stands for the whole input in a single feed.
  const std::size_t step = piece ? piece : c.input.size() + 1;
  for (std::size_t at = 0; at < c.input.size(); at += step) {
    splitter.feed(std::string_view(c.input).substr(at, step));
    while (splitter.next(sentence)) sentences.push_back(sentence);
  }
  splitter.finish();
  while (splitter.next(sentence)) sentences.push_back(sentence);
  return sentences;
}

TEST(CohortSplitter, EndsSentencesAtFlushesAndDelimitersInPiecesOfAnySize) {
  for (const SplitCase& c : kCases) {
    for (std::size_t piece : {0, 1, 2, 3, 5, 7}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      const std::vector<CorpusSentence> got = split(c, piece);
      ASSERT_EQ(got.size(), c.sentences.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].firstLine, c.sentences[i].firstLine);
        EXPECT_EQ(got[i].text, c.sentences[i].text);
        // The sentence ends where its text ends in the input: a resumed run starts there.
        ASSERT_GE(got[i].endOffset, got[i].text.size());
        // The offset counts from the start of the input, across pieces. In the flush case kB ends
        // at 16 + 18 + 16 = 50, so its 16 bytes start at 34.
        EXPECT_EQ(c.input.substr(got[i].endOffset - got[i].text.size(), got[i].text.size()),
                  got[i].text);
      }
    }
  }
}

}  // namespace
}  // namespace synthor::testing
