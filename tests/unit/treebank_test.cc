// Gold trees: brackets scored as evalb counts them, the export format's structure, trees read
// back from every format, discriminants and gold records.
#include <gtest/gtest.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "api/synthor.h"
#include "treebank/Brackets.h"
#include "treebank/Discriminants.h"
#include "treebank/ExportWriter.h"
#include "treebank/GoldRecord.h"
#include "treebank/TreebankFile.h"

namespace synthor::testing {
namespace {

namespace sy = synthor::api;

// Binary mode keeps the bytes as they are on disk, so GoldRecords can compare a file's start byte
// for byte. A file that can't be opened reads as an empty string, with no error raised here.
std::string fileText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The example grammar with a clause around a split verb.
const sy::Grammar& grammar() {
  // Compiled on the first call and then shared by the tests that run after it in the same process,
  // which is why callers get a const reference and must not expect a fresh grammar.
  static const sy::Grammar compiled = sy::Grammar::compile(
      fileText(SYNTHOR_CASES_DIR "/export_format_joins_split_constituents/grammar"));
  return compiled;
}

// "with" carries two readings, @ADVL and @N<, and they are the source of the two trees that later
// tests count on. Removing either reading breaks the expected count of 2 and the average of 1.5.
const char kAmbiguous[] =
    "Mary \"Mary\" PROP @SUBJ\nsaw \"see\" V @FMV @#FS-STA\nthe \"the\" ART @>N\n"
    "man \"man\" N @OBJ\nwith \"with\" PRP @ADVL \"with\" PRP @N<\nthe \"the\" ART @>N\n"
    "telescope \"telescope\" N @P<\n$.\n";
// The verb is written as two pieces, V- at position 1 and @-P at position 4, with the object
// between them. Positions run from 0 (She) to 5 (the full stop), and the split-verb test indexes
// lines by them.
const char kSplit[] =
    "She \"she\" PERS @SUBJ\nlooked \"look\" V- @P\nthe \"the\" ART @>N\nword \"word\" N @OBJ\n"
    "up \"up\" V @-P\n$.\n";

// One tree in Penn brackets, read with the library's reader: leaves numbered from 0.
TreebankTree penn(const std::string& line) {
  // A reader error is reported without stopping the test. If the text gave no sentence or no tree,
  // at(0) then throws, so the test fails instead of reading past the end of a vector.
  const TreebankFile file = readPenn(line);
  EXPECT_EQ(file.error, "") << line;
  return file.sentences.at(0).trees.at(0);
}

struct Scored {
  const char* what;
  const char* gold;
  const char* test;
  BracketCounts counts;
};

TEST(Brackets, CountAsEvalbDoesWithRootAndPositionSets) {
  // The four numbers are matched, gold, test and crossing. Traced for the row where a split
  // bracket crosses: gold has S over {0,1,2}, X over {0,1} and O over {1}; test has S, O and P:V
  // over {0,2}. S and O match, which gives 2, 3, 3, and {0,2} shares word 0 with {0,1} while each
  // holds a word the other lacks, so one bracket crosses.
  const Scored table[] = {
      {"the same tree",
       "(S:cl (A:np (x:N a) (y:N b)) (P:V c))",
       "(S:cl (A:np (x:N a) (y:N b)) (P:V c))",
       {2, 2, 2, 0}},
      {"the root counts as a bracket",
       "(S:cl (x:N a) (P:V b))",
       "(T:cl (x:N a) (P:V b))",
       {0, 1, 1, 0}},
      {"words' own labels are not brackets",
       "(S:cl (x:N a) (P:V b))",
       "(S:cl (z:ADJ a) (P:V b))",
       {1, 1, 1, 0}},
      {"a unary chain is two brackets, matched one for one",
       "(S:cl (A:np (A:np (x:N a))) (P:V b))",
       "(S:cl (A:np (x:N a)) (P:V b))",
       {2, 3, 2, 0}},
      {"a test bracket that overlaps a gold one crosses it",
       "(S:cl (A:np (x:N a) (y:N b)) (P:V c))",
       "(S:cl (x:N a) (B:vp (y:N b) (P:V c)))",
       {1, 2, 2, 1}},
      {"a bracket that holds another does not cross it",
       "(S:cl (A:np (x:N a) (y:N b)) (P:V c))",
       "(S:cl (x:N a) (y:N b) (P:V c))",
       {1, 2, 1, 0}},
      {"split pieces are one bracket over non-adjacent words",
       "(S:cl (P:V- a) (O:np (x:N b)) (-P:V c))",
       "(S:cl (P:V- a) (O:np (x:N b)) (-P:V c))",
       {3, 3, 3, 0}},
      {"a split bracket crosses a phrase over its first piece and the middle",
       "(S:cl (X:vp (P:V a) (O:np (x:N b))) (P:V c))",
       "(S:cl (P:V- a) (O:np (x:N b)) (-P:V c))",
       {2, 3, 3, 1}},
      {"a partial tree's root is no bracket",
       "(S:cl (x:N a) (P:V b))",
       "(PARTIAL-TREE (x:N a) (P:V b))",
       {0, 1, 0, 0}},
  };
  for (const Scored& row : table) {
    // Gold goes first. The unary chain row has 3 gold brackets against 2 test ones, so swapped
    // arguments would fail there.
    const BracketCounts counts =
        compareBrackets(bracketsOf(penn(row.gold), BracketLabels::kFunctionForm),
                        bracketsOf(penn(row.test), BracketLabels::kFunctionForm));
    EXPECT_EQ(counts.matched, row.counts.matched) << row.what;
    EXPECT_EQ(counts.gold, row.counts.gold) << row.what;
    EXPECT_EQ(counts.test, row.counts.test) << row.what;
    EXPECT_EQ(counts.crossing, row.counts.crossing) << row.what;
  }
}

TEST(Brackets, FormLabelsIgnoreFunctions) {
  const TreebankTree gold = penn("(S:cl (A:np (x:N a)) (P:V b))");
  const TreebankTree test = penn("(T:cl (B:np (x:N a)) (P:V b))");
  // By form alone the labels are cl and np in both trees, over the same words, so both brackets
  // match although S differs from T and A from B.
  EXPECT_EQ(compareBrackets(bracketsOf(gold, BracketLabels::kForm),
                            bracketsOf(test, BracketLabels::kForm))
                .matched,
            2u);
  // With functions included, S:cl against T:cl and A:np against B:np leave nothing in common. The
  // word labels x:N and P:V agree but don't count as brackets.
  EXPECT_EQ(compareBrackets(bracketsOf(gold, BracketLabels::kFunctionForm),
                            bracketsOf(test, BracketLabels::kFunctionForm))
                .matched,
            0u);
}

// One line of an export block, reduced to what the structure tests need. A parent of 0 means the
// line hangs from no constituent. The line "#500 -- np -- X 0" reads as constituent 500, label
// "X:np", parent 0.
struct ExportLine {
  bool constituent = false;
  std::size_t number = 0;  // a constituent's; a word's position
  std::string label;       // edge ":" category or tag
  std::size_t parent = 0;
};

// The lines of every block of `text`, by block.
std::vector<std::vector<ExportLine>> exportBlocks(const std::string& text) {
  std::vector<std::vector<ExportLine>> blocks;
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    // A block opens at #BOS, and the code below adds to blocks.back(), so a word or constituent
    // line must never come before the first #BOS.
    if (line.rfind("#BOS", 0) == 0) blocks.emplace_back();
    if (line.rfind("#BOS", 0) == 0 || line.rfind("#EOS", 0) == 0 || line.rfind("%%", 0) == 0) {
      continue;
    }
    // Cuts off a trailing comment. Without a "%%" find gives npos, and substr then keeps the whole
    // line.
    std::istringstream columns(line.substr(0, line.find("%%")));
    std::vector<std::string> column;
    for (std::string c; columns >> c;) column.push_back(c);
    EXPECT_EQ(column.size(), 6u) << line;
    ExportLine read;
    read.constituent = line[0] == '#';
    // A word line has no number of its own, so it gets the count of lines already in its block.
    // That equals its position as long as the words stand before the constituents.
    read.number = read.constituent ? std::stoul(column[0].substr(1)) : blocks.back().size();
    read.label = column[4] + ":" + column[2];
    read.parent = std::stoul(column[5]);
    blocks.back().push_back(read);
  }
  return blocks;
}

// Goes over each block twice. The first pass checks the numbering and collects the numbers, the
// second looks up the parents. One pass would not do, because a parent is defined further down
// than its children.
TEST(ExportFormat, NumbersConstituentsFrom500AfterTheirChildrenAndDefinesEveryParent) {
  for (const char* sentence : {kAmbiguous, kSplit}) {
    const std::string text = grammar().parse(sentence).text({sy::Format::negra});
    for (const std::vector<ExportLine>& block : exportBlocks(text)) {
      std::set<std::size_t> numbers;
      // Set anew for each block, since numbering starts again at 500 with every tree.
      std::size_t expected = 500;
      for (const ExportLine& line : block) {
        if (!line.constituent) continue;
        EXPECT_EQ(line.number, expected++) << text;
        numbers.insert(line.number);
      }
      std::size_t roots = 0;
      for (const ExportLine& line : block) {
        // Words may hang from 0 too, as the full stop does, so just constituents are counted as
        // roots.
        if (line.parent == 0 && line.constituent) ++roots;
        if (line.parent == 0) continue;
        EXPECT_TRUE(numbers.count(line.parent)) << "parent " << line.parent << " in\n" << text;
        if (line.constituent) {
          // A parent numbered higher than its child puts children first and also rules out cycles.
          EXPECT_GT(line.parent, line.number) << text;
        }
      }
      EXPECT_EQ(roots, 1u) << text;
    }
  }
}

TEST(ExportFormat, SplitVerbIsOneNodeOverNonAdjacentWordsAndPunctuationHangsFromZero) {
  const std::vector<std::vector<ExportLine>> blocks =
      exportBlocks(grammar().parse(kSplit).text({sy::Format::negra}));
  // Fatal, because blocks[0] is taken next.
  ASSERT_EQ(blocks.size(), 1u);
  const std::vector<ExportLine>& block = blocks[0];
  // looked (1) and up (4) share a parent, the verb node, which is no piece any more.
  ASSERT_EQ(block.size(), 6u + 3u);
  EXPECT_EQ(block[1].parent, block[4].parent);
  EXPECT_EQ(block[1].label, "P:V");
  // The verb's node is looked up by the number its first piece names as parent, so the check
  // doesn't depend on where among the constituent lines it stands.
  const auto verb = std::find_if(block.begin(), block.end(), [&](const ExportLine& line) {
    return line.constituent && line.number == block[1].parent;
  });
  ASSERT_NE(verb, block.end());
  EXPECT_EQ(verb->label, "P:V");
  EXPECT_EQ(block[5].parent, 0u);  // the full stop, looked through
  EXPECT_EQ(block[5].label, "--:punc");
}

// Node labels and the positions under them, the words included, of every tree.
std::vector<std::vector<Bracket>> shapes(const std::vector<TreebankTree>& trees) {
  std::vector<std::vector<Bracket>> all;
  for (const TreebankTree& tree : trees) {
    // nodeBracketsOf is used here rather than bracketsOf so that a changed word label shows up as
    // a difference too.
    all.push_back(nodeBracketsOf(tree, BracketLabels::kFunctionForm));
  }
  return all;
}

// Copies the API's trees into the library's own node type, which nodeBracketsOf takes. Nodes keep
// their order, and a field left out here would go unnoticed by the comparison.
std::vector<TreebankTree> innerTrees(const std::vector<sy::GoldTree>& trees) {
  std::vector<TreebankTree> inner;
  for (const sy::GoldTree& gold : trees) {
    TreebankTree tree;
    tree.partial = gold.partial;
    for (const sy::GoldNode& node : gold.nodes) {
      TreebankNode copy;
      copy.function = node.strings.function;
      copy.form = node.strings.form;
      copy.wordForm = node.strings.wordForm;
      copy.word = node.word;
      copy.position = node.position;
      copy.children = node.children;
      tree.nodes.push_back(copy);
    }
    inner.push_back(tree);
  }
  return inner;
}

// Two sentences go through splitter and parser once. The same parses are then written in three
// formats, read back, compared with each other and scored against the parses they came from.
TEST(ReadingTreesBack, EveryFormatGivesTheSameTreesWithTheirWords) {
  sy::CorpusSplitter splitter;
  splitter.feed(std::string("# sent_id = amb\n") + kAmbiguous + "\n# sent_id = split\n" + kSplit);
  splitter.finish();
  sy::CorpusParser parser(grammar(), {}, 1);
  while (std::optional<sy::CorpusSentence> sentence = splitter.next()) parser.submit(*sentence);
  std::vector<sy::Parse> parses;
  while (std::optional<sy::Parse> parse = parser.take()) parses.push_back(*parse);
  ASSERT_EQ(parses.size(), 2u);
  std::map<std::string, std::vector<sy::GoldSentence>> read;
  for (sy::Format format : {sy::Format::negra, sy::Format::penn, sy::Format::json}) {
    std::ostringstream out;
    // Both parses go into one stream, so the reader also has to find the border between sentences.
    for (const sy::Parse& parse : parses) sy::writeCorpusSentence(out, parse, {format});
    read[std::to_string(static_cast<int>(format))] = sy::readTrees(out.str());
  }
  // The map is ordered by the format's number as text, so the reference is whichever format sorts
  // first. Any of the three would serve, since the others must equal it.
  const std::vector<sy::GoldSentence>& reference = read.begin()->second;
  ASSERT_EQ(reference.size(), 2u);
  EXPECT_EQ(reference[0].id, "amb");
  EXPECT_EQ(reference[1].id, "split");
  EXPECT_EQ(reference[0].trees.size(), 2u);
  for (const auto& [format, sentences] : read) {
    ASSERT_EQ(sentences.size(), 2u) << format;
    for (std::size_t i = 0; i < 2; ++i) {
      EXPECT_EQ(sentences[i].id, reference[i].id) << format;
      // Compares labels and positions of all nodes, but not the word forms.
      EXPECT_EQ(shapes(innerTrees(sentences[i].trees)), shapes(innerTrees(reference[i].trees)))
          << "format " << format << ", sentence " << i;
      const sy::SentenceScores scores = sy::evaluate(parses[i], sentences[i]);
      EXPECT_EQ(scores.problem, "") << format;
      // The tree read back must be found as the parse's first tree, index 0.
      EXPECT_EQ(scores.goldAt, std::optional<std::size_t>(0)) << format;
    }
  }
  const sy::EvaluationSummary summary = sy::evaluate(parses, read.begin()->second);
  EXPECT_EQ(summary.valid, 2u);
  EXPECT_DOUBLE_EQ(summary.first.fMeasure, 100.0);
  // The ambiguous sentence has 2 trees and the split one has 1, so the average is 3 / 2.
  EXPECT_DOUBLE_EQ(summary.averageTrees, 1.5);
}

TEST(ReadingTreesBack, MistakesNameTheirLine) {
  // Lines count from 1. The mistakes are, in order: a parent 501 that is not defined, two nodes
  // that are each other's parent, a bracket left open, a word without its opening bracket, and
  // JSON that breaks off. The reader isn't told the format of any row.
  const std::pair<const char*, std::size_t> table[] = {
      {"#BOS 1\na\ta\tN\t--\tH\t501\n#500\t--\tnp\t--\tX\t0\n#EOS 1\n", 2},
      {"#BOS 1\n#500\t--\tnp\t--\tX\t501\n#501\t--\tnp\t--\tX\t500\n#EOS 1\n", 2},
      {"(S:cl (x:N a)\n", 1},
      {"(S:cl (x:N a))\n(S:cl x:N a))\n", 2},
      {"{\"words\":[],\"trees\":[]}\n{\"words\":\n", 2},
  };
  for (const auto& [text, line] : table) {
    try {
      sy::readTrees(text);
      // Without this a text that raised no error would skip the catch and the row would pass
      // unchecked.
      ADD_FAILURE() << "read without a mistake: " << text;
    } catch (const sy::TreeFileError& error) {
      EXPECT_EQ(error.line(), line) << text << error.what();
    }
  }
}

TEST(ReadingTreesBack, ExportColumnsThatLookLikeMarkupComeBackAsTheyWere) {
  // The Penn reader decodes these first, so a\x20b becomes a word with a space in it. Written raw,
  // that space would split an export column, "#500" would look like a constituent and "%%" would
  // begin a comment.
  const char* const words[] = {"#500", "#BOS", "%%", "a\\x20b", "--", "--x", "back\\\\slash"};
  for (const char* word : words) {
    const std::string line = std::string("(S:cl (x:N ") + word + ") (y:V z))";
    TreebankSentence sentence = readPenn(line).sentences.at(0);
    std::ostringstream out;
    ExportBlock block;
    block.words = sentence.words;
    // The block points into sentence, which must stay alive and unchanged until the block is
    // written.
    block.tree = &sentence.trees[0];
    writeExportBlock(out, block);
    const TreebankFile again = readExport(out.str());
    ASSERT_EQ(again.error, "") << out.str();
    // Compared with the decoded word and not with the literal from the list, which still holds its
    // escapes.
    EXPECT_EQ(again.sentences.at(0).words.at(0).wordForm, sentence.words[0].wordForm) << out.str();
  }
}

TEST(ReadingTreesBack, PennEscapesComeBackAsTheyWere) {
  const TreebankTree tree = penn("(S:cl (x:-LRB- a\\x20b) (y:N c\\\\d) (z:N -NONE-))");
  // The root is node 0 and the three words follow in order, which the indexes below rely on.
  ASSERT_EQ(tree.nodes.size(), 4u);
  EXPECT_EQ(tree.nodes[1].form, "(");
  EXPECT_EQ(tree.nodes[1].wordForm, "a b");
  EXPECT_EQ(tree.nodes[2].wordForm, "c\\d");
  EXPECT_EQ(tree.nodes[3].wordForm, "");
}

// Narrows the ambiguous sentence's trees down to tree `wanted` by answering the first
// discriminant each time as that tree would.
std::vector<sy::Decision> choose(const sy::Parse& parse, std::size_t wanted) {
  std::vector<sy::Decision> decisions;
  // The limit ends the loop even if the answers should fail to narrow the trees.
  for (int round = 0; round < 10; ++round) {
    const std::vector<sy::Discriminant> found = sy::discriminants(parse, decisions);
    if (found.empty()) break;
    const sy::Bracket& first = found.front().bracket;
    // Does the wanted tree hold it? Only it is left when the decisions say so.
    std::vector<sy::Decision> trial = decisions;
    trial.push_back({first, true});
    // Asks which trees remain if the answer were yes. When wanted is 1 and the bracket belongs to
    // tree 0, the result is {0}, so the recorded answer is no, and that leaves tree 1.
    const std::vector<std::size_t> holding = sy::treesAfter(parse, trial);
    const bool right = std::find(holding.begin(), holding.end(), wanted) != holding.end();
    decisions.push_back({first, right});
  }
  return decisions;
}

TEST(Discriminants, NarrowTheAmbiguousExampleToEachOfItsTrees) {
  const sy::Parse parse = grammar().parse(kAmbiguous);
  ASSERT_EQ(parse.count(), 2u);
  const std::vector<sy::Discriminant> found = sy::discriminants(parse);
  ASSERT_FALSE(found.empty());
  for (const sy::Discriminant& d : found) EXPECT_EQ(d.trees, 1u);  // two trees: each splits evenly
  for (std::size_t wanted = 0; wanted < parse.count(); ++wanted) {
    const std::vector<sy::Decision> decisions = choose(parse, wanted);
    EXPECT_EQ(sy::treesAfter(parse, decisions), std::vector<std::size_t>{wanted});
    // Stored and applied to a new parse of the same words, they choose the same tree.
    const sy::Parse again = grammar().parse(kAmbiguous);
    // A decision holds a bracket, that is a label and positions, and no tree index, so it can be
    // applied to another parse.
    EXPECT_EQ(sy::treesAfter(again, decisions), std::vector<std::size_t>{wanted});
    EXPECT_TRUE(sy::discriminants(parse, decisions).empty());
  }
}

TEST(Discriminants, OrderByHowEvenlyTheySplit) {
  // Four trees: A over {0,1} in one, B over {0,1} in two, C over {1,2} in one; the words are
  // the same in all.
  std::vector<TreebankTree> trees = {
      penn("(S:cl (A:np (x:N a) (y:N b)) (z:N c))"), penn("(S:cl (A:np (x:N a) (y:N b)) (z:N c))"),
      penn("(S:cl (A:np (x:N a) (y:N b)) (z:N c))"), penn("(S:cl (x:N a) (C:np (y:N b) (z:N c)))")};
  // Node 0 is the root and node 1 the phrase over {0,1}. Renaming it in trees 1 and 2 gives B two
  // trees and leaves A one.
  trees[1].nodes[1].function = "B";
  trees[2].nodes[1].function = "B";
  const std::vector<Discriminant> found = discriminantsOf(trees);
  // S:cl is in all four trees and separates nothing, so it is not among the three.
  ASSERT_EQ(found.size(), 3u);
  EXPECT_EQ(found[0].bracket.label, "B:np");  // in two of four: the most even
  EXPECT_EQ(found[0].trees, 2u);
  EXPECT_EQ(found[1].bracket.label, "A:np");  // one of four, further left than C
  EXPECT_EQ(found[2].bracket.label, "C:np");
  EXPECT_EQ(found[2].bracket.positions, (std::vector<std::size_t>{1, 2}));
}

TEST(Decisions, ReadBackFromTheirText) {
  const Decision decision{{"N<:pp", {4, 5, 6}}, false};
  const std::optional<Decision> read = decisionFromText(decisionText(decision));
  ASSERT_TRUE(read);
  EXPECT_EQ(read->bracket, decision.bracket);
  EXPECT_EQ(read->right, false);
  // A label with no positions is no decision, and neither is a line that begins with a sign other
  // than those decisionText writes.
  EXPECT_FALSE(decisionFromText("+ OBJ:np"));
  EXPECT_FALSE(decisionFromText("* OBJ:np 1"));
}

TEST(GoldRecords, ReplaceTheirSentenceAndKeepEveryOtherLine) {
  namespace fs = std::filesystem;
  // The process id keeps test runs going on at the same time from sharing a file.
  const fs::path path =
      fs::temp_directory_path() / ("gold_record_test_" + std::to_string(::getpid()));
  const std::string other =
      "%% # sent_id = other\n#BOS 1 %% sent_id = other\nx\tx\tN\t--\tH\t0\n#EOS 1\n";
  {
    // The inner block closes the stream, so the text is on disk before recordGoldTree opens the
    // same path.
    std::ofstream out(path);
    out << other;
  }
  const sy::Parse parse = grammar().parse(kAmbiguous);
  const std::vector<sy::Decision> first = choose(parse, 0);
  sy::recordGoldTree(path.string(), parse, 0, first, "amb");
  const std::vector<sy::Decision> second = choose(parse, 1);
  sy::recordGoldTree(path.string(), parse, 1, second, "amb");  // chosen again: replaced
  const std::string text = fileText(path.string());
  // rfind with position 0 can match just at the start, so this demands that the other record still
  // leads the file, unchanged to the byte.
  EXPECT_EQ(text.rfind(other, 0), 0u) << text;
  const std::vector<sy::GoldSentence> read = sy::readTrees(text);
  // One sentence for "other" and one for "amb". Three would mean that the first choice had been
  // kept beside the second.
  ASSERT_EQ(read.size(), 2u);
  EXPECT_EQ(read[1].id, "amb");
  EXPECT_EQ(read[1].trees.size(), 1u);
  EXPECT_EQ(read[1].decisions.size(), second.size());
  // The stored decisions must be those of the second choice, as they lead to tree 1 again.
  EXPECT_EQ(sy::treesAfter(parse, read[1].decisions), std::vector<std::size_t>{1});
  EXPECT_EQ(sy::evaluate(parse, read[1]).goldAt, std::optional<std::size_t>(1));
  fs::remove(path);
}

}  // namespace
}  // namespace synthor::testing
