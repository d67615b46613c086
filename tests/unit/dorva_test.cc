// The tree line format: both layouts and the edge shapes of nodes.
#include "output/Dorva.h"

#include <gtest/gtest.h>

#include "fixture.h"

namespace synthor::testing {
namespace {

TEST(TreeLayout, CompactAndExpandedLayoutsOfAClause) {
  World w;
  Token* bark = w.readings({w.leaf("P", "V", "bark"), w.leaf("H", "N", "bark")});
  Token* clause =
      w.group("S", "cl",
              {w.group("SUBJ", "np", {w.leaf("D", "DET", "the"), w.leaf("H", "N", "dogs")}), bark});
  // Compact lines carry one '=' fewer than their depth, so S:cl at 0 and SUBJ:np at 1 both start
  // bare, and D:DET at 2 gets one.
  EXPECT_EQ(dorvaText(*clause, 0, true), "S:cl\nSUBJ:np\n=D:DET\tthe\n=H:N\tdogs\nP|H:V|N\tbark\n");
  // Here depth and '=' agree, and a word sits one level below its tags.
  EXPECT_EQ(dorvaText(*clause, 0, false),
            "S:cl\n=SUBJ:np\n==D:DET\n===the\n==H:N\n===dogs\n=P|H:V|N\n==bark\n");
}

TEST(TreeLayout, EdgeShapes) {
  World w;
  EXPECT_EQ(dorvaText(*w.leaf("A", "B"), 0, true), "A:B\n") << "no word, no tab";
  EXPECT_EQ(dorvaText(*w.group("", "", {}), 3, true), "==:\n");
  EXPECT_EQ(dorvaText(*w.readings({}), 3, true), "==\n");
  EXPECT_EQ(dorvaText(*w.leaf("A", "B", "w"), -4, true), "A:B\tw\n");
  Token* firstWithoutWord =
      w.readings({w.leaf("A", "B"), w.leaf("C", "D", "w"), w.leaf("E", "F", "v")});
  // The bar is absent between A and C, because the first reading has no word, but present between
  // C and E; the word shown is the second reading's.
  EXPECT_EQ(dorvaText(*firstWithoutWord, 2, true), "=AC|E:BD|F\tw\n");
}

}  // namespace
}  // namespace synthor::testing
