// The public interface against the command line: for every end-to-end case that the interface
// can express (a tree format, --ascii, --max-trees; a grammar with an error), the interface must
// write the same bytes the program does, and report a grammar error as the program prints it.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/synthor.h"

namespace synthor::testing {
namespace {

namespace fs = std::filesystem;
namespace sy = synthor::api;

// Holds the public interface to recorded end-to-end cases and to small grammars written out below.
// The case tests load each folder's files, translate its command-line options into interface
// options and compare the result with the recorded output, skipping cases that cannot be
// expressed. The remaining tests cover what a recorded output does not show: how long trees live,
// which rule built a constituent, how abandonment is reported, and the order in which the corpus
// parser returns its results.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The args file holds one argument per line. Blank lines are dropped, so a case cannot pass an
// empty argument.
std::vector<std::string> argsOf(const fs::path& folder) {
  std::vector<std::string> args;
  std::istringstream lines(fileText(folder / "args"));
  for (std::string line; std::getline(lines, line);) {
    if (!line.empty()) args.push_back(line);
  }
  return args;
}

// Splits at commas: "" gives an empty list, "a,,b" keeps the empty item in the middle, and "a,"
// gives just "a".
std::vector<std::string> listOf(const std::string& text) {
  std::vector<std::string> items;
  std::istringstream parts(text);
  for (std::string item; std::getline(parts, item, ',');) items.push_back(item);
  return items;
}

// The parsing and writing options of a case's arguments, or false when it uses an option they
// lack.
bool optionsOf(const std::vector<std::string>& options, sy::ParseOptions& parse,
               sy::WriteOptions& write) {
  for (const std::string& option : options) {
    // For an option without '=', find returns npos and npos + 1 wraps to 0, so value is the whole
    // option; the branches for such options do not use it.
    const std::string value = option.substr(option.find('=') + 1);
    // rfind with position 0 can match at the start alone, which makes it a prefix test.
    if (option.rfind("--format=", 0) == 0) {
      std::optional<sy::Format> format = sy::formatNamed(value);
      if (!format) return false;
      write.format = *format;
    } else if (option == "--ascii") {
      write.ascii = true;
    } else if (option.rfind("--max-trees=", 0) == 0) {
      write.maxTrees = std::stoul(value);
    } else if (option.rfind("--heads=", 0) == 0) {
      write.heads = listOf(value);
    } else if (option == "--input=cohort") {
      parse.input = sy::Input::cohort;
    } else if (option == "--form-tag=first" || option == "--form-tag=last") {
      parse.formTag = value == "first" ? sy::FormTag::first : sy::FormTag::last;
    } else if (option.rfind("--punctuation-tags=", 0) == 0) {
      parse.punctuationTags = listOf(value);
    } else {
      // Options before this one have already been stored in parse and write, so a caller must
      // discard both after false.
      return false;
    }
  }
  return true;
}

struct Case {
  fs::path folder;
  std::vector<std::string> options;  // the arguments before the grammar file
  std::string grammar;
  std::string stdinText;
  std::string stdoutText;
  std::string stderrText;
  int status = 0;
};

// Gathers the cases in whatever order the directory is iterated, so no test may depend on their
// order.
std::vector<Case> casesWithGrammars() {
  std::vector<Case> cases;
  for (const fs::directory_entry& entry : fs::directory_iterator(SYNTHOR_CASES_DIR)) {
    const fs::path folder = entry.path();
    if (!fs::exists(folder / "grammar") || !fs::is_regular_file(folder / "args")) continue;
    std::vector<std::string> args = argsOf(folder);
    // The interface takes the grammar's text and not a file name. Only cases that end in this
    // argument qualify, and it is cut from the options below.
    if (args.empty() || args.back() != "grammar") continue;
    Case found;
    found.folder = folder;
    found.options.assign(args.begin(), args.end() - 1);
    found.grammar = fileText(folder / "grammar");
    // Missing stdin or stderr leaves an empty text, and a missing status file leaves the status at
    // 0.
    if (fs::is_regular_file(folder / "stdin")) found.stdinText = fileText(folder / "stdin");
    found.stdoutText = fileText(folder / "stdout");
    if (fs::exists(folder / "stderr")) found.stderrText = fileText(folder / "stderr");
    if (fs::exists(folder / "status")) found.status = std::stoi(fileText(folder / "status"));
    cases.push_back(std::move(found));
  }
  return cases;
}

TEST(PublicApi, WritesEachFormatAsTheProgramDoes) {
  int compared = 0;
  for (const Case& c : casesWithGrammars()) {
    sy::ParseOptions parseOptions;
    sy::WriteOptions write;
    const bool parsed = c.status == 0 || c.status == 3;
    if (!parsed || !optionsOf(c.options, parseOptions, write)) continue;
    SCOPED_TRACE(c.folder.filename().string());
    const sy::Grammar grammar = sy::Grammar::compile(c.grammar);
    const sy::Parse parse = grammar.parse(c.stdinText, parseOptions);
    EXPECT_EQ(parse.text(write), c.stdoutText);
    EXPECT_EQ(parse.malformedLines().empty(), c.status != 3);
    // Read back from its bytes, the parse writes the same.
    const sy::Parse restored = sy::Parse::fromBytes(grammar, parse.toBytes());
    EXPECT_EQ(restored.text(write), c.stdoutText);
    EXPECT_EQ(restored.toBytes(), parse.toBytes());
    ++compared;
  }
  EXPECT_GT(compared, 0) << "no case under " << SYNTHOR_CASES_DIR << " was compared";
}

// The count is the number of complete trees the parse builds, on every case, whether it is
// counted over packed states (the fast policy, where the grammar allows) or from the trees (the
// exact policy traces nothing here but builds every tree).
TEST(PublicApi, CountIsTheNumberOfTreesOfTheParse) {
  int compared = 0;
  for (const Case& c : casesWithGrammars()) {
    sy::ParseOptions options;
    sy::WriteOptions write;
    const bool parsed = c.status == 0 || c.status == 3;
    if (!parsed || !optionsOf(c.options, options, write)) continue;
    SCOPED_TRACE(c.folder.filename().string());
    const sy::Grammar grammar = sy::Grammar::compile(c.grammar);
    const sy::Parse parse = grammar.parse(c.stdinText, options);
    for (sy::Policy policy : {sy::Policy::fast, sy::Policy::exact}) {
      options.policy = policy;
      const sy::TreeCount counted = grammar.count(c.stdinText, options);
      EXPECT_EQ(counted.decimal, std::to_string(parse.count()));
      EXPECT_EQ(counted.complete, parse.count() > 0);
      EXPECT_EQ(counted.malformedLines.size(), parse.malformedLines().size());
      EXPECT_EQ(counted.abandonment.has_value(), parse.abandonment().has_value());
      EXPECT_EQ(counted.messages, parse.messages());
    }
    ++compared;
  }
  EXPECT_GT(compared, 0) << "no case under " << SYNTHOR_CASES_DIR << " was compared";
}

// Prepositional-phrase attachment: 40 phrases give Catalan(41) trees, past 2^64, counted
// exactly; in a budget too small for the packed states the count is given up like a parse.
TEST(PublicApi, CountIsExactPast64BitsAndGivenUpWithinItsBudget) {
  const sy::Grammar grammar = sy::Grammar::compile(
      ":np = :DET :N ;\n:np = :np :pp ;\n:pp = :PRP :np ;\n:vp = :V :np ;\n:vp = :vp :pp ;\n"
      ":cl = :np :vp ;\n");
  std::string sentence =
      "the \"the\" DET @>N\nman \"man\" N @NH\nsaw \"see\" V @FMV\n"
      "the \"the\" DET @>N\ndog \"dog\" N @NH\n";
  for (int phrase = 0; phrase < 40; ++phrase) {
    sentence += "in \"in\" PRP @ADVL\nthe \"the\" DET @>N\npark \"park\" N @NH\n";
  }
  const sy::TreeCount counted = grammar.count(sentence);
  EXPECT_EQ(counted.decimal, "10113918591637898134020");
  EXPECT_TRUE(counted.complete);
  EXPECT_FALSE(counted.abandonment);

  sy::ParseOptions tight;
  tight.maxMemory = 600 * 1024;
  const sy::TreeCount abandoned = grammar.count(sentence, tight);
  ASSERT_TRUE(abandoned.abandonment);
  EXPECT_EQ(abandoned.abandonment->reason, sy::Abandonment::Reason::memoryBudget);
  EXPECT_EQ(abandoned.decimal, "0");
  EXPECT_FALSE(abandoned.complete);
}

// The program prints a grammar error and then "Failed to parse rules!"; the error's text is
// what the exception carries, and the line named in it is its line.
TEST(PublicApi, GrammarErrorCarriesWhatTheProgramPrints) {
  int compared = 0;
  const std::string failed = "Failed to parse rules!\n";
  for (const Case& c : casesWithGrammars()) {
    // With options present the outcome could depend on more than the grammar, which is all that
    // compile is given here.
    if (c.status != 1 || !c.options.empty()) continue;
    SCOPED_TRACE(c.folder.filename().string());
    // The subtraction in the next line is unsigned and would wrap around for a shorter output.
    ASSERT_GE(c.stdoutText.size(), failed.size());
    std::string printed = c.stdoutText.substr(0, c.stdoutText.size() - failed.size());
    // When stdout holds nothing but the failure line, the error was printed on stderr.
    if (printed.empty()) printed = c.stderrText;
    // The exception carries the message without the line end and blanks that the printed form may
    // have after it.
    while (!printed.empty() && (printed.back() == '\n' || printed.back() == ' ')) {
      printed.pop_back();
    }
    try {
      sy::Grammar::compile(c.grammar);
      ADD_FAILURE() << "compiled";
    } catch (const sy::GrammarError& error) {
      EXPECT_EQ(error.message(), printed);
      EXPECT_STREQ(error.what(), printed.c_str());
      const std::size_t at = printed.find(" in line ");
      ASSERT_NE(at, std::string::npos);
      EXPECT_EQ(error.line(), std::stoi(printed.substr(at + 9)));
      // The checker returns the error instead of throwing it, and must put it first with the same
      // line.
      const std::vector<sy::Diagnostic> diagnostics = sy::checkGrammar(c.grammar);
      ASSERT_FALSE(diagnostics.empty());
      EXPECT_EQ(diagnostics.front().severity, sy::Diagnostic::Severity::error);
      EXPECT_EQ(diagnostics.front().line, error.line());
    }
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

// The object is optional, so a subject and a verb already make a clause.
const char* const kGrammar =
    "X:np =+ >N:DET X:N ;\n"
    "S:cl = SUBJ:np P:V OBJ:np? ;\n";
const char* const kSentence =
    "the \"the\" DET @>N\ndog \"dog\" N @SUBJ\nsaw \"see\" V @P\nthe \"the\" DET @>N\n"
    "cat \"cat\" N @OBJ\n";

// The view of a tree: labels, words, spans and children, read after the parse handle is gone.
TEST(PublicApi, TreeViewOutlivesItsParse) {
  // Declared outside the block so that the trees remain after both the grammar and the parse are
  // destroyed.
  std::vector<sy::Tree> trees;
  {
    const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
    trees = grammar.parse(kSentence).trees();
  }
  ASSERT_EQ(trees.size(), 1u);
  const sy::Tree& root = trees[0];
  EXPECT_EQ(root.label(), "S:cl");
  EXPECT_FALSE(root.isWord());
  // Spans count words from 0 and end one past the last: the five words give 0 to 5, the object
  // "the cat" 3 to 5, and "cat" alone 4 to 5.
  EXPECT_EQ(root.start(), 0u);
  EXPECT_EQ(root.end(), 5u);
  ASSERT_EQ(root.childCount(), 3u);
  const sy::Tree object = root.child(2);
  EXPECT_EQ(object.function(), "OBJ");
  EXPECT_EQ(object.form(), "np");
  EXPECT_EQ(object.start(), 3u);
  EXPECT_EQ(object.end(), 5u);
  const sy::Tree cat = object.child(1);
  EXPECT_TRUE(cat.isWord());
  EXPECT_EQ(cat.wordForm(), "cat");
  EXPECT_EQ(cat.baseForm(), "cat");
  EXPECT_EQ(cat.start(), 4u);
  EXPECT_EQ(cat.end(), 5u);
  EXPECT_EQ(object.text(sy::Format::penn), "(OBJ:np (>N:DET the) (OBJ:N cat))\n");
  EXPECT_THROW(cat.child(0), std::out_of_range);
}

TEST(PublicApi, NodesKnowTheirParentAndNumber) {
  const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
  const sy::Parse parse = grammar.parse(kSentence);
  ASSERT_EQ(parse.nodeCount(), 8u);  // S:cl, its three children, the two words of each np
  for (std::size_t i = 0; i < parse.nodeCount(); ++i) {
    const sy::Tree node = parse.node(i);
    EXPECT_EQ(node.index(), i);
    for (std::size_t c = 0; c < node.childCount(); ++c) {
      ASSERT_TRUE(node.child(c).parent());
      EXPECT_EQ(node.child(c).parent()->index(), i);
    }
  }
  EXPECT_FALSE(parse.node(0).parent());
  EXPECT_EQ(parse.node(0).parse().toBytes(), parse.toBytes());
  EXPECT_THROW(parse.node(8), std::out_of_range);
}

// Bytes cut short anywhere, changed, or written with another grammar are refused, never read.
TEST(PublicApi, ParseBytesAreCheckedWhenRead) {
  const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
  const std::string bytes = grammar.parse(kSentence).toBytes();
  for (std::size_t cut = 0; cut < bytes.size(); ++cut) {
    EXPECT_THROW(sy::Parse::fromBytes(grammar, bytes.substr(0, cut)), std::invalid_argument)
        << "cut at " << cut;
  }
  EXPECT_THROW(sy::Parse::fromBytes(grammar, bytes + "x"), std::invalid_argument);
  const sy::Grammar other = sy::Grammar::compile(std::string(kGrammar) + "\n");
  EXPECT_THROW(sy::Parse::fromBytes(other, bytes), std::invalid_argument);
  // Each byte set to 0xFF in turn: refused or read, but a parse read must write its trees.
  for (std::size_t at = 0; at < bytes.size(); ++at) {
    std::string changed = bytes;
    changed[at] = static_cast<char>(0xFF);
    try {
      (void)sy::Parse::fromBytes(grammar, changed).text(sy::Format::json);
    } catch (const std::invalid_argument&) {
    }
  }
}

// A caller's flag stops a parse at its next budget check, with a reason of its own; unset, the
// same parse runs to its end.
TEST(PublicApi, ACancelledParseIsGivenUpAsCancelled) {
  const sy::Grammar grammar = sy::Grammar::compile(
      ":np = :DET :N ;\n:np = :np :pp ;\n:pp = :PRP :np ;\n:vp = :V :np ;\n"
      ":vp = :vp :pp ;\n:cl = :np :vp ;\n");
  std::string sentence =
      "the \"the\" DET @>N\nman \"man\" N @NH\nsaw \"see\" V @FMV\nthe \"the\" DET @>N\n"
      "dog \"dog\" N @NH\n";
  for (int i = 0; i < 6; ++i) {
    sentence += "with \"with\" PRP @PREP\nthe \"the\" DET @>N\nhill \"hill\" N @NH\n";
  }
  std::atomic<bool> cancel{true};
  sy::ParseOptions options;
  options.cancel = &cancel;
  const sy::Parse cancelled = grammar.parse(sentence, options);
  ASSERT_TRUE(cancelled.abandonment());
  EXPECT_EQ(cancelled.abandonment()->reason, sy::Abandonment::Reason::cancelled);
  EXPECT_NE(cancelled.abandonment()->message.find("cancelled"), std::string::npos);
  EXPECT_TRUE(cancelled.trees().empty());
  cancel = false;
  const sy::Parse whole = grammar.parse(sentence, options);
  EXPECT_FALSE(whole.abandonment());
  EXPECT_EQ(whole.count(), 429u);  // Catalan(7)
}

TEST(PublicApi, ReportsMalformedLinesAndAbandonment) {
  const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
  const sy::Parse malformed = grammar.parse("dog \"dog\" N @SUBJ\nold \"old\" ADJ\n");
  ASSERT_EQ(malformed.malformedLines().size(), 1u);
  // Lines count from 1. The second one has a word, a base form and a form tag but no function
  // marked with @.
  EXPECT_EQ(malformed.malformedLines()[0].line, 2u);
  EXPECT_EQ(malformed.malformedLines()[0].message, "No function found in token.");

  sy::ParseOptions tight;
  // One byte is too little for any parse, so this one is sure to be abandoned. It must still know
  // the sentence's 5 words, and yields no trees and an empty text instead of throwing.
  tight.maxMemory = 1;
  const sy::Parse abandoned = grammar.parse(kSentence, tight);
  ASSERT_TRUE(abandoned.abandonment());
  EXPECT_EQ(abandoned.abandonment()->reason, sy::Abandonment::Reason::memoryBudget);
  EXPECT_EQ(abandoned.abandonment()->words, 5u);
  EXPECT_NE(abandoned.abandonment()->message.find("memory budget"), std::string::npos);
  EXPECT_TRUE(abandoned.trees().empty());
  EXPECT_EQ(abandoned.text(), "");
}

// Two rules build "np": only the rule each constituent records tells which built it.
const char* const kTwoNpGrammar =
    "X:np =+ >N:DET X:N ;  # a determiner and a noun\n"
    "X:np = X:PERS ;\n"
    "S:cl = SUBJ[->SB]:np\n"
    "       P:V   // the verb\n"
    "       OBJ:np? ;\n";
const char* const kPronounSentence =
    "he \"he\" PERS @SUBJ\nsaw \"see\" V @P\nthe \"the\" DET @>N\ncat \"cat\" N @OBJ\n";

TEST(PublicApi, RulesKeepTheirPlaceAndText) {
  const sy::Grammar grammar = sy::Grammar::compile(kTwoNpGrammar);
  ASSERT_EQ(grammar.rules(), 3u);
  struct Expected {
    int line, column;
    const char* text;
  };
  const Expected expected[] = {{1, 1, "X:np =+ >N:DET X:N ;"},
                               {2, 1, "X:np = X:PERS ;"},
                               {3, 1, "S:cl = SUBJ[->SB]:np P:V OBJ:np? ;"}};
  // Place and text are kept separately: the third rule is written over three lines with a comment
  // in between, yet its text is joined into one line, while line and column, both counted from 1,
  // say where it began.
  for (std::size_t i = 0; i < 3; ++i) {
    const sy::GrammarRule& rule = grammar.rule(i);
    EXPECT_EQ(rule.index, i);
    EXPECT_EQ(rule.line, expected[i].line);
    EXPECT_EQ(rule.column, expected[i].column);
    EXPECT_EQ(rule.text, expected[i].text);
  }
  // Indexes run from 0 to 2, so 3 is the first one out of range.
  EXPECT_THROW(grammar.rule(3), std::out_of_range);
  // Quoted forms keep their blanks and comment marks; "//" inside a tag is no comment.
  const sy::Grammar quoted = sy::Grammar::compile("  A:b = \"x y#\"\t  'z//'  c//d:N\n # gone\n ;");
  // The tab and blanks between symbols shrink to one blank and the "# gone" comment disappears,
  // while the # inside the quotes stays.
  EXPECT_EQ(quoted.rule(0).text, "A:b = \"x y#\" 'z//' c//d:N ;");
  // Two blanks come before the rule, which puts its start in column 3.
  EXPECT_EQ(quoted.rule(0).column, 3);
}

// Each constituent names the rule that built it, under either engine; a relabelled child names
// the rule of the constituent it copies; words and partial roots name none.
TEST(PublicApi, EachConstituentNamesItsRule) {
  const sy::Grammar grammar = sy::Grammar::compile(kTwoNpGrammar);
  for (sy::Policy policy : {sy::Policy::exact, sy::Policy::fast}) {
    SCOPED_TRACE(policy == sy::Policy::exact ? "exact" : "fast");
    sy::ParseOptions options;
    options.policy = policy;
    const sy::Parse parse = grammar.parse(kPronounSentence, options);
    ASSERT_TRUE(parse.complete());
    // at() throws if there is no tree, so a failure here does not read past the end.
    const sy::Tree root = parse.trees().at(0);
    ASSERT_EQ(root.childCount(), 3u);
    const sy::Tree subject = root.child(0), object = root.child(2);
    // Rule indexes follow the order in the grammar: the clause is rule 2, "he" comes from rule 1
    // and "the cat" from rule 0.
    EXPECT_EQ(root.rule()->index, 2u);
    EXPECT_EQ(subject.label(), "SB:np");  // relabelled by SUBJ[->SB]
    EXPECT_EQ(subject.rule()->index, 1u);
    EXPECT_EQ(subject.rule()->text, "X:np = X:PERS ;");
    EXPECT_EQ(object.rule()->index, 0u);
    EXPECT_FALSE(root.child(1).rule());
    EXPECT_FALSE(subject.child(0).rule());
    // "he saw" and "he saw the cat" are both clauses the parse keeps.
    EXPECT_EQ(parse.ruleCounts(), (std::vector<std::size_t>{1, 1, 2}));

    // With the verb before the subject no clause can be built. Only the np over "he" is, so rule 1
    // alone has a count.
    const sy::Parse partial = grammar.parse("saw \"see\" V @P\nhe \"he\" PERS @SUBJ\n", options);
    ASSERT_FALSE(partial.complete());
    const sy::Tree partialRoot = partial.trees().at(0);
    EXPECT_FALSE(partialRoot.rule());
    EXPECT_EQ(partial.ruleCounts(), (std::vector<std::size_t>{0, 1, 0}));
  }
  sy::ParseOptions tight;
  tight.maxMemory = 1;
  // Even an abandoned parse gives one count per rule, so callers can index the result by rule.
  EXPECT_EQ(grammar.parse(kPronounSentence, tight).ruleCounts(),
            (std::vector<std::size_t>{0, 0, 0}));
}

// Results come back in input order whatever thread finished first.
TEST(PublicApiThreads, CorpusParserKeepsInputOrder) {
  const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
  // The same sentence parsed outside the corpus parser is the reference for the odd results below.
  const std::string alone = grammar.parse(kSentence).text(sy::Format::penn);
  sy::CorpusParser parser(grammar, {}, 2);
  for (std::size_t i = 1; i <= 40; ++i) {
    sy::CorpusSentence sentence;
    sentence.number = i;
    // Even sentences are empty and need far less work than their neighbours, so results may be
    // ready out of turn. They must still come back in their places, with an empty text.
    sentence.text = i % 2 ? kSentence : "";
    parser.submit(std::move(sentence));
  }
  for (std::size_t i = 1; i <= 40; ++i) {
    std::optional<sy::Parse> parse = parser.take();
    ASSERT_TRUE(parse);
    EXPECT_EQ(parse->sentenceNumber(), i);
    EXPECT_EQ(parse->text(sy::Format::penn), i % 2 ? alone : "");
  }
  // With nothing left in flight, take returns an empty optional instead of waiting.
  EXPECT_FALSE(parser.take());
}

// One context kept from sentence to sentence parses each as a parse of its own would.
TEST(PublicApi, SentenceParserParsesEachSentenceAsAlone) {
  const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
  sy::SentenceParser parser(grammar, {});
  std::string longer;
  for (int i = 0; i < 30; ++i) longer += kSentence;
  const std::vector<std::string> texts = {kSentence, "", longer, kSentence, longer, kSentence};
  for (std::size_t i = 0; i < texts.size(); ++i) {
    SCOPED_TRACE(i);
    sy::CorpusSentence sentence;
    sentence.number = i + 1;
    sentence.text = texts[i];
    const sy::Parse kept = parser.parse(std::move(sentence));
    const sy::Parse alone = grammar.parse(texts[i]);
    EXPECT_EQ(kept.sentenceNumber(), i + 1);
    EXPECT_TRUE(kept.text(sy::Format::penn) == alone.text(sy::Format::penn));
    EXPECT_EQ(kept.statistics()[4].value, alone.statistics()[4].value);  // tokens_created
  }
}

// Batches come in input order, each as long as asked for or longer, until nothing is in flight.
TEST(PublicApiThreads, CorpusParserHandsOutBatches) {
  const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
  sy::CorpusParser parser(grammar, {}, 2);
  // Nothing has been submitted, so even a request for 4 returns empty.
  EXPECT_TRUE(parser.takeReady(4, std::chrono::milliseconds(0)).empty());
  for (std::size_t i = 1; i <= 45; ++i) {
    sy::CorpusSentence sentence;
    sentence.number = i;
    sentence.text = kSentence;
    parser.submit(std::move(sentence));
  }
  std::size_t next = 1;
  while (parser.inFlight() > 0) {
    // Read before the call, which lowers inFlight. The final batch may be shorter than 8: after
    // five batches of exactly 8, 5 of the 45 sentences remain and wanted is 5.
    const std::size_t wanted = std::min<std::size_t>(8, parser.inFlight());
    // The wait is so long that a short batch cannot be put down to time running out.
    const std::vector<sy::Parse> batch = parser.takeReady(8, std::chrono::hours(1));
    ASSERT_GE(batch.size(), wanted);
    for (const sy::Parse& parse : batch) EXPECT_EQ(parse.sentenceNumber(), next++);
  }
  // Starting at 1 and counting 45 parses ends at 46, so none was lost or handed out twice.
  EXPECT_EQ(next, 46u);
  EXPECT_FALSE(parser.take());
}

// Sentences handed over in groups come back in input order among those handed over alone; results
// let go while the parser runs go back to its workers to be freed, and results kept past its end
// stay whole.
TEST(PublicApiThreads, CorpusParserTakesGroupsAndItsResultsOutliveIt) {
  const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
  const std::string alone = grammar.parse(kSentence).text(sy::Format::penn);
  auto sentence = [](std::size_t number) {
    sy::CorpusSentence made;
    made.number = number;
    made.text = number % 3 ? kSentence : "";
    return made;
  };
  std::vector<sy::Parse> kept;
  {
    sy::CorpusParser parser(grammar, {}, 3);
    std::size_t number = 0;
    std::size_t taken = 0;
    for (int round = 0; round < 4; ++round) {
      std::vector<sy::CorpusSentence> group;
      for (int i = 0; i < 30; ++i) group.push_back(sentence(++number));
      parser.submit(std::move(group));
      parser.submit(sentence(++number));
      parser.submit(std::vector<sy::CorpusSentence>());
      while (parser.inFlight() > 0) {
        for (sy::Parse& parse : parser.takeReady(16, std::chrono::hours(1))) {
          EXPECT_EQ(parse.sentenceNumber(), ++taken);
          if (parse.sentenceNumber() % 4 == 0) kept.push_back(std::move(parse));
        }
      }
    }
  }
  ASSERT_EQ(kept.size(), 31u);
  for (std::size_t i = 0; i < kept.size(); ++i) {
    const std::size_t number = 4 * (i + 1);
    ASSERT_EQ(kept[i].sentenceNumber(), number);
    EXPECT_EQ(kept[i].text(sy::Format::penn), number % 3 ? alone : "");
  }
}

// One thread submits, in groups and alone, while another takes the results in order.
TEST(PublicApiThreads, CorpusParserTakesOnOneThreadWhatAnotherSubmits) {
  const sy::Grammar grammar = sy::Grammar::compile(kGrammar);
  sy::CorpusParser parser(grammar, {}, 2);
  constexpr std::size_t kGroups = 20;
  constexpr std::size_t kTotal = kGroups * 11;
  std::thread submitter([&] {
    std::size_t number = 0;
    for (std::size_t g = 0; g < kGroups; ++g) {
      std::vector<sy::CorpusSentence> group(10);
      for (sy::CorpusSentence& sentence : group) {
        sentence.number = ++number;
        sentence.text = kSentence;
      }
      parser.submit(std::move(group));
      sy::CorpusSentence alone;
      alone.number = ++number;
      alone.text = kSentence;
      parser.submit(std::move(alone));
    }
  });
  std::size_t taken = 0;
  while (taken < kTotal) {
    for (const sy::Parse& parse : parser.takeReady(8, std::chrono::milliseconds(10))) {
      EXPECT_EQ(parse.sentenceNumber(), ++taken);
      EXPECT_EQ(parse.count(), 1u);
    }
  }
  submitter.join();
  EXPECT_EQ(parser.inFlight(), 0u);
}

}  // namespace
}  // namespace synthor::testing
