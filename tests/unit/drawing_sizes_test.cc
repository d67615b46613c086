// The drawings' page and layout: a page kept as what was put on it, and widths past 32 bits.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>

#include "fixture.h"
#include "output/TextGrid.h"
#include "output/TreeLayout.h"
#include "output/TreeShape.h"

namespace synthor::testing {
namespace {

struct Put {
  int line;
  std::int64_t column;
  const char* text;
  bool centred;
};

struct PageCase {
  const char* name;
  int lines;
  std::int64_t columns;
  std::vector<Put> puts;
  const char* page;
};

TEST(TextGrid, WritesEachLineFromWhatWasPutInOrder) {
  const PageCase cases[] = {
      {"empty lines stay", 3, 5, {{1, 2, "x", false}}, "\n  x\n\n"},
      {"a later put wins", 1, 5, {{0, 1, "a", false}, {0, 1, "b", false}}, " b\n"},
      {"blanks at the end go, blanks inside stay",
       1,
       9,
       {{0, 0, "a", false}, {0, 4, "b", false}, {0, 6, " ", false}},
       "a   b\n"},
      {"outside the page is ignored",
       2,
       3,
       {{-1, 0, "a", false},
        {2, 0, "b", false},
        {0, 3, "c", false},
        {0, -1, "d", false},
        {1, 2, "e", false}},
       "\n  e\n"},
      {"a text centred", 1, 9, {{0, 4, "abc", true}}, "   abc\n"},
      {"a text cut at the page's edges", 1, 4, {{0, 0, "abcde", true}}, "cde\n"},
      // A wide character takes two cells, the second of them empty.
      {"wide characters",
       1,
       9,
       {{0, 2, "\xE6\x97\xA5\xE6\x9C\xAC", true}},
       "\xE6\x97\xA5\xE6\x9C\xAC\n"},
      // A combining mark joins the character before it, even one put by another text.
      {"a combining mark", 1, 9, {{0, 1, "e\xCC\x81x", true}}, "e\xCC\x81x\n"},
      {"a combining mark on a neighbour",
       1,
       9,
       {{0, 0, "a", false}, {0, 1, "\xCC\x81", true}},
       "a\xCC\x81\n"},
      {"a later put replaces a joined cell",
       1,
       9,
       {{0, 0, "a", false}, {0, 1, "\xCC\x81", true}, {0, 0, "b", false}},
       "b\n"},
      {"lines put out of order",
       3,
       9,
       {{2, 0, "c", false}, {0, 0, "a", false}, {1, 1, "b", false}},
       "a\n b\nc\n"},
  };
  for (const PageCase& c : cases) {
    TextGrid grid(c.lines, c.columns);
    for (const Put& put : c.puts) {
      if (put.centred) {
        grid.putCentred(put.line, put.column, put.text);
      } else {
        grid.put(put.line, put.column, put.text);
      }
    }
    std::ostringstream page;
    grid.write(page);
    EXPECT_EQ(page.str(), c.page) << c.name;
  }
}

// Three words each measured at 1.5 billion units, as a word of some 170 million characters is in
// pixels: the clause is wider than an int can say.
TEST(TreeLayout, WidthsAndPositionsPastThirtyTwoBits) {
  World w;
  Token* clause =
      w.group("S", "cl", {w.leaf("A", "N", "a"), w.leaf("B", "N", "b"), w.leaf("C", "N", "c")});
  const TreeShape shape = shapeOf(*clause);
  std::vector<std::string> labels, wordForms;
  for (const TreeNode& node : shape.nodes) {
    labels.push_back(nodeLabel(*node.token));
    wordForms.push_back(node.word ? nodeWordForm(*node.token) : "");
  }
  constexpr std::int64_t kWide = 1500000000;
  const auto measure = [](const std::string& text) -> std::int64_t {
    return text.size() == 1 ? kWide : 3;
  };
  const TreeLayout layout = layOut(shape, labels, wordForms, measure, 10, false);
  ASSERT_EQ(layout.places.size(), 4u);
  EXPECT_EQ(layout.width, 3 * (kWide + 10));
  for (std::size_t word = 1; word <= 3; ++word) {
    const NodePlace& place = layout.places[word];
    EXPECT_EQ(place.width, kWide + 10);
    EXPECT_EQ(place.left, static_cast<std::int64_t>(word - 1) * (kWide + 10));
    EXPECT_EQ(place.center, place.left + (kWide + 10) / 2);
  }
  EXPECT_EQ(layout.places[0].center, layout.places[2].center) << "the clause over its middle word";
}

}  // namespace
}  // namespace synthor::testing
