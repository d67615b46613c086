// Tree formats: escaping of every byte, word spans, and trees deeper than any call stack.
#include <gtest/gtest.h>

#include "engine/TreeSelection.h"
#include "fixture.h"
#include "output/Json.h"
#include "output/Penn.h"
#include "output/Svg.h"
#include "output/TextDrawing.h"
#include "output/TreeShape.h"
#include "output/Utf8.h"

namespace synthor::testing {
namespace {

struct DecodeCase {
  const char* name;
  std::string bytes;
  // For a refused sequence this is the value of its first byte, as 0xE9 for a lone Latin-1 byte.
  char32_t codePoint;
  // Bytes used up. A refused sequence uses one, so a caller stepping by length always advances and
  // looks at the next byte afresh.
  std::size_t length;
  bool valid;
};

class Utf8Decoding : public ::testing::TestWithParam<DecodeCase> {};

TEST_P(Utf8Decoding, TakesWellFormedSequencesAndRefusesTheRestByteByByte) {
  const DecodeCase& c = GetParam();
  const Utf8Char decoded = decodeUtf8(c.bytes, 0);
  EXPECT_EQ(decoded.codePoint, c.codePoint);
  EXPECT_EQ(decoded.length, c.length);
  EXPECT_EQ(decoded.valid, c.valid);
}

// The valid cases go through each length: C3 A9 gives 3 * 64 + 0x29 = 0xE9. The refused ones sit
// at the limits: C0 80 would spell 0 in two bytes, ED A0 80 would be the surrogate U+D800, and F4
// 90 80 80 would be 0x110000, one past the last code point.
INSTANTIATE_TEST_SUITE_P(
    Sequences, Utf8Decoding,
    ::testing::Values(DecodeCase{"ascii", "a", 'a', 1, true},
                      DecodeCase{"two_bytes", "\xC3\xA9", 0xE9, 2, true},
                      DecodeCase{"three_bytes", "\xE6\x97\xA5", 0x65E5, 3, true},
                      DecodeCase{"four_bytes", "\xF0\x9F\x98\x80", 0x1F600, 4, true},
                      DecodeCase{"overlong_two", "\xC0\x80", 0xC0, 1, false},
                      DecodeCase{"overlong_three", "\xE0\x80\x80", 0xE0, 1, false},
                      DecodeCase{"surrogate", "\xED\xA0\x80", 0xED, 1, false},
                      DecodeCase{"above_unicode", "\xF4\x90\x80\x80", 0xF4, 1, false},
                      DecodeCase{"stray_continuation", "\x80", 0x80, 1, false},
                      DecodeCase{"cut_at_the_end", "\xE2\x82", 0xE2, 1, false},
                      DecodeCase{"latin1_byte_before_ascii", "\xE9t", 0xE9, 1, false}),
    [](const ::testing::TestParamInfo<DecodeCase>& param) { return param.param.name; });

TEST(Utf8Width, WideCharactersTakeTwoColumnsAndCombiningMarksNone) {
  EXPECT_EQ(displayWidth("dog"), 3);
  EXPECT_EQ(displayWidth("\xE6\x97\xA5\xE6\x9C\xAC"), 4);  // two CJK characters
  EXPECT_EQ(displayWidth("e\xCC\x81"), 1);                 // e and a combining acute
  // 0xFF never occurs in UTF-8, yet it takes one column, so a line with such bytes can still be
  // aligned.
  EXPECT_EQ(displayWidth("\xFF"), 1);
}

struct EscapeCase {
  // A std::string and not a char pointer, because some texts contain a zero byte. Those are built
  // with an explicit length, since a literal alone would end there.
  std::string text;
  std::string escaped;
};

TEST(Escaping, JsonStringsFollowRfc8259ForAnyByte) {
  const EscapeCase cases[] = {
      {"", R"("")"},
      {"say \"hi\" \\ now", R"("say \"hi\" \\ now")"},
      {"a\tb\nc\rd\be\ff", R"("a\tb\nc\rd\be\ff")"},
      {std::string("\x01\x1F", 2), R"("\u0001\u001F")"},
      {std::string("nul\0x", 5), R"("nul\u0000x")"},
      {"\x7F/<>", "\"\x7F/<>\""},
      {"caf\xC3\xA9 \xE2\x80\xA8", "\"caf\xC3\xA9 \xE2\x80\xA8\""},
      {"caf\xE9!", "\"caf\xEF\xBF\xBD!\""},
      {"\xE2\x82", "\"\xEF\xBF\xBD\xEF\xBF\xBD\""},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(jsonString(c.text), c.escaped) << c.text;
}

TEST(Escaping, PennLabelsAndWordsHaveNoBlanksOrBrackets) {
  // Blanks become escapes and the backslash is doubled, so an escape cannot be confused with the
  // same characters in the text. Only round brackets are replaced, and a lone Latin-1 byte passes
  // as it is. The literal with the no-break space is split in two because "b" is a hex digit and
  // would otherwise join the escape before it.
  const EscapeCase cases[] = {
      {"", "-NONE-"},
      {"(alte)", "-LRB-alte-RRB-"},
      {"a b\tc", "a\\x20b\\x09c"},
      {"no\xC2\xA0"
       "break",
       "no\\u00A0break"},
      {"back\\slash", "back\\\\slash"},
      {"\"quoted\"[x]{y}<z>", "\"quoted\"[x]{y}<z>"},
      {"\xE6\x97\xA5 caf\xE9", "\xE6\x97\xA5\\x20caf\xE9"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(pennEscape(c.text), c.escaped) << c.text;
}

TEST(Escaping, XmlTextHasEntitiesAndOnlyCharactersXmlAllows) {
  // The apostrophe and the tab stay. U+FFFE is well-formed UTF-8 but no XML character, so its
  // three bytes give one replacement, while the two control characters give one each.
  const EscapeCase cases[] = {
      {"a&b<c>\"d'", "a&amp;b&lt;c&gt;&quot;d'"},
      {"tab\there", "tab\there"},
      {std::string("\x01\x00", 2), "\xEF\xBF\xBD\xEF\xBF\xBD"},
      {"\xEF\xBF\xBE", "\xEF\xBF\xBD"},  // U+FFFE
      {"caf\xE9", "caf\xEF\xBF\xBD"},
  };
  for (const EscapeCase& c : cases) EXPECT_EQ(xmlText(c.text), c.escaped) << c.text;
}

TEST(TreeShapes, SpansAndLabelsOfAClauseWithAnAmbiguousWord) {
  World w;
  Token* clause = w.clauseWithAmbiguousVerb();
  const TreeShape shape = shapeOf(*clause);
  ASSERT_EQ(shape.nodes.size(), 5u) << "an ambiguous word is one node";
  // Indices into nodes, from left to right: the clause is node 0, the constituent 1, its two words
  // 2 and 3, and the ambiguous word 4.
  EXPECT_EQ(shape.words, (std::vector<std::size_t>{2, 3, 4}));
  EXPECT_EQ(nodeLabel(*shape.nodes[4].token), "P|H:V|N");
  EXPECT_EQ(nodeWordForm(*shape.nodes[4].token), "bark");
  EXPECT_EQ(shape.nodes[1].firstWord, 0u);
  // The end is exclusive: node 1 covers words 0 and 1, and the clause covers 0 up to 3.
  EXPECT_EQ(shape.nodes[1].endWord, 2u);
  EXPECT_EQ(shape.nodes[0].endWord, 3u);
  EXPECT_EQ(shape.nodes[3].parent, 1u);
}

// A constituent over a constituent over ... over one word, `depth` levels.
Token* chain(World& w, int depth) {
  // The word is not counted in depth, so the result has depth groups above one leaf, and depth 0
  // gives the bare leaf.
  Token* tree = w.leaf("H", "N", "deep");
  for (int level = 0; level < depth; ++level) tree = w.group("X", "np", {tree});
  return tree;
}

TEST(DeepTrees, EveryFormatWritesATreeDeeperThanTheCallStackWouldAllow) {
  World w;
  constexpr int kDepth = 100000;
  TreeSelection selection;
  selection.trees = {chain(w, kDepth)};
  selection.complete = true;

  std::ostringstream penn, json, svg;
  writePenn(penn, selection);
  const std::string written = penn.str();
  const std::size_t word = written.find("(H:N deep)");
  ASSERT_NE(word, std::string::npos);
  // The match is 10 characters long and includes the word's own bracket. What follows must be
  // exactly one closing bracket for each of the 100000 groups and the line end.
  EXPECT_EQ(written.substr(word + 10), std::string(kDepth, ')') + "\n");
  writeJson(json, {}, selection);
  EXPECT_NE(json.str().find("\"wordForm\":\"deep\""), std::string::npos);
  writeSvg(svg, selection);
  EXPECT_NE(svg.str().find(">deep</text>"), std::string::npos);
}

TEST(DeepTrees, TextDrawingOfADeepChainKeepsTheWordAtTheBottom) {
  World w;
  TreeSelection selection;
  selection.trees = {chain(w, 5000)};
  selection.complete = true;
  std::ostringstream text;
  writeTextDrawing(text, selection, {false, 80});
  const std::string drawing = text.str();
  // The last six characters are a blank, the four letters and the line end, so nothing is drawn
  // below or after the word.
  EXPECT_EQ(drawing.substr(drawing.size() - 6), " deep\n");
}

TEST(SvgDrawing, LinksThePiecesOfADiscontinuousConstituent) {
  World w;
  TreeSelection selection;
  selection.complete = true;
  // The object stands between P:V- and -P:V, so the two pieces are not neighbours and need a link
  // across it.
  selection.trees = {w.group("STA", "fcl",
                             {w.leaf("SUBJ", "PERS", "She"), w.leaf("P", "V-", "looked"),
                              w.leaf("OBJ", "N", "it"), w.leaf("-P", "V", "up")})};
  std::ostringstream linked;
  writeSvg(linked, selection);
  EXPECT_NE(linked.str().find("class=\"link\""), std::string::npos);
  EXPECT_NE(linked.str().find("<g class=\"piece\">"), std::string::npos);

  // -Q has the fitting form but not the function P. A second stream is used because the first one
  // still holds the link.
  selection.trees = {w.group("STA", "fcl", {w.leaf("P", "V-", "looked"), w.leaf("-Q", "V", "up")})};
  std::ostringstream unpaired;
  writeSvg(unpaired, selection);
  EXPECT_EQ(unpaired.str().find("class=\"link\""), std::string::npos)
      << "a continuation with another function is no partner";
}

}  // namespace
}  // namespace synthor::testing
