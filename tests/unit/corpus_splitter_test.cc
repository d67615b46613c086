// Splitting a corpus into sentences, whatever the pieces the input arrives in.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "input/CorpusSplitter.h"

namespace synthor::testing {
namespace {

struct Expected {
  std::size_t firstLine;
  std::string comments;
  std::string text;
};

struct SplitCase {
  const char* name;
  std::string input;
  std::vector<Expected> sentences;
  std::string trailingComments;
};

const std::vector<SplitCase> kCases = {
    {"empty lines and lines of blanks separate, however many",
     "a \"a\" N @X\nb \"b\" V @Y\n\n  \n\nc \"c\" N @X\n\n",
     {{1, "", "a \"a\" N @X\nb \"b\" V @Y\n"}, {6, "", "c \"c\" N @X\n"}},
     ""},
    {"the last sentence needs neither an empty line nor a line end",
     "a \"a\" N @X\n\nb \"b\" N @X",
     {{1, "", "a \"a\" N @X\n"}, {3, "", "b \"b\" N @X"}},
     ""},
    {"comments before a sentence travel with it",
     "# sent_id = 1\n# text = a\na \"a\" N @X\n\n# sent_id = 2\n\nb \"b\" N @X\n",
     {{3, "# sent_id = 1\n# text = a\n", "a \"a\" N @X\n"},
      {7, "# sent_id = 2\n", "b \"b\" N @X\n"}},
     ""},
    {"a word form # with its base form is a word line, and so is #x",
     "# \"#\" N @X\n#x \"x\" N @X\n",
     {{1, "", "# \"#\" N @X\n#x \"x\" N @X\n"}},
     ""},
    {"within a sentence every line is a word line",
     "a \"a\" N @X\n# not a comment\n",
     {{1, "", "a \"a\" N @X\n# not a comment\n"}},
     ""},
    {"lines of tabs and carriage returns separate too",
     "a \"a\" N @X\n\t\nb \"b\" N @X\n \t\r\nc \"c\" N @X\n\r\n",
     {{1, "", "a \"a\" N @X\n"}, {3, "", "b \"b\" N @X\n"}, {5, "", "c \"c\" N @X\n"}},
     ""},
    {"Windows line ends: comments lose the carriage return, sentences keep their text",
     "# sent_id = 1\r\na \"a\" N @X\r\n\r\n# the end\r\n",
     {{2, "# sent_id = 1\n", "a \"a\" N @X\r\n"}},
     "# the end\n"},
    {"a tab inside a sentence's line is text", "a\t\"a\" N @X\n", {{1, "", "a\t\"a\" N @X\n"}}, ""},
    {"comments that no sentence follows are kept apart",
     "a \"a\" N @X\n\n# the end\n\n# really",
     {{1, "", "a \"a\" N @X\n"}},
     "# the end\n# really"},
    {"input of empty lines only has no sentence", "\n\n   \n", {}, ""},
};

// Feeds `input` in pieces of `piece` bytes (all at once when 0) and collects the sentences.
std::vector<CorpusSentence> split(const std::string& input, std::size_t piece,
                                  std::string& trailing) {
  CorpusSplitter splitter;
  std::vector<CorpusSentence> sentences;
  CorpusSentence sentence;
  // One more than the size gives a single feed for piece 0, and a step that is never zero, even
  // for empty input.
  const std::size_t step = piece ? piece : input.size() + 1;
  for (std::size_t at = 0; at < input.size(); at += step) {
    // substr clips the last piece: 22 bytes in steps of 5 end with a feed of 2. The inner loop
    // drains `next` each time, as one piece may complete several sentences.
    splitter.feed(std::string_view(input).substr(at, step));
    while (splitter.next(sentence)) sentences.push_back(sentence);
  }
  // Marks the end of the input, which is what closes a last sentence with no empty line or line
  // end after it. Trailing comments are read only after this, since the last of them may lack a
  // line end too.
  splitter.finish();
  while (splitter.next(sentence)) sentences.push_back(sentence);
  trailing = splitter.trailingComments();
  return sentences;
}

TEST(CorpusSplitter, SplitsTheSameInPiecesOfAnySize) {
  for (const SplitCase& c : kCases) {
    // Pieces of one byte part "\r" from "\n" and "#" from its blank, so the splitter has to carry
    // its state from feed to feed. The expected sentences are the same for every size.
    for (std::size_t piece : {0, 1, 2, 3, 5, 7}) {
      SCOPED_TRACE(std::string(c.name) + ", pieces of " + std::to_string(piece));
      std::string trailing;
      const std::vector<CorpusSentence> got = split(c.input, piece, trailing);
      // An ASSERT, because the loop below indexes the expected list by the position in `got`.
      ASSERT_EQ(got.size(), c.sentences.size());
      for (std::size_t i = 0; i < got.size(); ++i) {
        EXPECT_EQ(got[i].number, i + 1);
        EXPECT_EQ(got[i].firstLine, c.sentences[i].firstLine);
        EXPECT_EQ(got[i].comments, c.sentences[i].comments);
        EXPECT_EQ(got[i].text, c.sentences[i].text);
        // The end offset counts bytes from the start of the whole input, not of a piece. In the
        // second case the first text is 11 bytes at 0, so it ends at 11; the next starts at 12
        // after the empty line, has 10 bytes and ends at 22. `find` takes the first occurrence, so
        // a case must not hold a sentence's text any earlier in its input.
        EXPECT_EQ(got[i].endOffset, c.input.find(got[i].text) + got[i].text.size());
      }
      EXPECT_EQ(trailing, c.trailingComments);
    }
  }
}

}  // namespace
}  // namespace synthor::testing
