// The grammar check: each error with its place, the token found and what was expected; each
// warning with its place; nothing for a clean grammar; and agreement with the program's own read
// on which grammars have an error.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "api/SentenceParse.h"
#include "api/synthor.h"
#include "grammar/GrammarCheck.h"

namespace {

namespace fs = std::filesystem;
using synthor::checkGrammar;
using synthor::GrammarDiagnostic;
using Severity = GrammarDiagnostic::Severity;

// One diagnostic as a test wants it. Lines and columns count from 1: in "S = a | b ;" the bar is
// at column 7. Fragments leave the rest of the wording free to change.
struct Expected {
  Severity severity;
  unsigned line;
  unsigned column;
  std::vector<std::string> fragments;  // each must be in the message
};

// The diagnostics are the complete list in the order reported, so an empty list demands that the
// check stays silent.
struct CheckCase {
  const char* name;
  const char* grammar;
  std::vector<Expected> diagnostics;
};

// Runs the check without a sample and compares the result item by item with the case. All
// diagnostics are first written into one trace, so a failure shows the whole report and not just
// the item that differs.
void expectDiagnostics(const CheckCase& c) {
  SCOPED_TRACE(c.name);
  const std::vector<GrammarDiagnostic> found = checkGrammar(c.grammar);
  std::ostringstream all;
  for (const GrammarDiagnostic& d : found) synthor::writeDiagnostic(all, "g", d);
  SCOPED_TRACE(all.str());
  // A wrong count leaves only this function, so a caller's loop still goes on to its next case. It
  // also keeps the index below within c.diagnostics.
  ASSERT_EQ(found.size(), c.diagnostics.size());
  for (std::size_t i = 0; i < found.size(); ++i) {
    const Expected& want = c.diagnostics[i];
    EXPECT_EQ(found[i].severity, want.severity) << i;
    EXPECT_EQ(found[i].line, want.line) << i;
    EXPECT_EQ(found[i].column, want.column) << i;
    for (const std::string& fragment : want.fragments) {
      EXPECT_NE(found[i].message.find(fragment), std::string::npos)
          << i << ": no \"" << fragment << "\" in \"" << found[i].message << "\"";
    }
  }
}

constexpr Severity kError = Severity::kError;
constexpr Severity kWarning = Severity::kWarning;

// Each kind of error: where it is reported, what was found and (at least) one expected item.
TEST(GrammarCheck, ErrorsGiveTheirPlaceTheTokenFoundAndWhatWasExpected) {
  // The place is that of the first token that cannot stand there, which may lie after the slip.
  // Without its semicolon, "A = a" runs on into the next line, where B still passes as a symbol,
  // and the '=' at 2:3 is the first thing that does not fit. An unclosed quote is reported where
  // it opens, and the end of the file one column past the last character, 8 for "S = a b". In "S =
  // æø | b ;" the bar is at 8, whereas counting UTF-8 bytes would give 10.
  const std::vector<CheckCase> cases = {
      {"single bar",
       "S = a | b ;\n",
       {{kError, 1, 7, {"unexpected '|'", "'||'", "';'", "alternatives are separated by '||'"}}}},
      {"missing semicolon",
       "A = a\nB = b ;\n",
       {{kError, 2, 3, {"unexpected '='", "';'", "is the ';' at the end"}}}},
      {"double closing bracket", "S = a[->H]] ;\n", {{kError, 1, 11, {"unexpected ']'"}}}},
      {"unclosed quote",
       "S = \"be ;\n",
       {{kError, 1, 5, {"unexpected '\"'", "a symbol", "closing quote"}}}},
      {"empty braces", "S = {} ;\n", {{kError, 1, 6, {"unexpected '}'", "a symbol"}}}},
      {"rewriter without a tag", "S = x[->] ;\n", {{kError, 1, 9, {"unexpected ']'"}}}},
      {"no operator", "NP:np ;\n", {{kError, 1, 7, {"unexpected ';'", "'='", "'<-'"}}}},
      {"second colon", "a:b:c = d ;\n", {{kError, 1, 4, {"unexpected ':'", "'='"}}}},
      {"end of file inside a rule", "S = a b", {{kError, 1, 8, {"unexpected end of file", "';'"}}}},
      {"empty body", "S = ;\n", {{kError, 1, 5, {"a symbol is missing before ';'"}}}},
      {"nothing after a bar", "S = a || ;\n", {{kError, 1, 10, {"missing before ';'"}}}},
      {"empty parentheses", "S = a ( ) ;\n", {{kError, 1, 9, {"missing before ')'"}}}},
      {"literal suffix after nothing", "S = .'x' ;\n", {{kError, 1, 5, {"missing before '.'"}}}},
      {"columns count characters", "S = æø | b ;\n", {{kError, 1, 8, {"unexpected '|'"}}}},
      {"carriage return inside a line",
       "a = b ;\r\nc = d\r e ;\r\n",
       {{kError, 2, 6, {"unexpected carriage return,", "end of a line"}}}},
  };
  for (const CheckCase& c : cases) expectDiagnostics(c);
}

// After an error the check goes on at the next ";", so that one run shows every error.
TEST(GrammarCheck, ReportsEveryErrorInOrder) {
  expectDiagnostics({"three errors",
                     "A = a | b ;\n"
                     "B = c ;\n"
                     "C = ;\n"
                     "D = d ]] ;\n",
                     {{kError, 1, 7, {"'|'"}},
                      {kError, 3, 5, {"missing before ';'"}},
                      {kError, 4, 7, {"unexpected ']'"}}}});
}

TEST(GrammarCheck, WarnsOfWhatIsLegalButAlmostSurelyNotMeant) {
  // Warnings about a whole rule or synonym stand at its first column, and a duplicate is reported
  // at the later copy with the line of the earlier one. The arrow cases point at the odd symbol
  // instead: in "X:np => ..." the '=' is at column 6 and the '>' read as a function at 7. A tag
  // set is printed as {ADJ,N} although the grammar writes {N,ADJ}. The '=+' bodies `a?` and `(b ||
  // c)` can take one word at most, so each of the two rules gets its own warning.
  const std::vector<CheckCase> cases = {
      {"arrow habit",
       "X:np => >N:ART X:N ;\n",
       {{kWarning, 1, 7, {"function '>'", "'=>' is read as '='"}}}},
      {"arrow tag elsewhere", "X:np = a -> b ;\n", {{kWarning, 1, 10, {"function '->'", "arrow"}}}},
      {"empty synonym",
       "S = a:N ;\n:N <- ;\n",
       {{kWarning, 2, 1, {"tests no tag", "every reading of every word", "':N'"}}}},
      {"wildcard synonym", "S = a:N ;\n:N <- X ;\n", {{kWarning, 2, 1, {"tests no tag"}}}},
      {"synonym tags no rule tests",
       "S = a:N ;\n:NOUN <- :PROP ;\n",
       {{kWarning, 2, 1, {"no rule tests the form 'NOUN'", "never used"}}}},
      {"synonym of several tags",
       "S = a:ADJ b:N ;\n:{N,ADJ} <- :PROP ;\n",
       {{kWarning, 2, 1, {"{ADJ,N}", "only 'ADJ'"}}}},
      {"synonym of a quoted form",
       "S = a:N ;\n:N <- \"dog\" ;\n",
       {{kWarning, 2, 1, {"tests no tag", "synonyms ignore quoted forms"}}}},
      {"synonym with rewriters",
       "S = a:N ;\n:N[->M] <- :PROP ;\n",
       {{kWarning, 2, 1, {"rewriters have no effect"}}}},
      {"synonym that changes nothing",
       "S = a:N ;\n:N <- :N ;\n",
       {{kWarning, 2, 1, {"gives nothing new"}}}},
      {"duplicate rule",
       "S = a b ;\nT = c ;\nS = a b ;\n",
       {{kWarning, 3, 1, {"the same rule as on line 1"}}}},
      {"duplicate synonym",
       "S = a:N ;\n:N <- :PROP ;\n:N <- :PROP ;\n",
       {{kWarning, 3, 1, {"the same synonym as on line 2"}}}},
      {"plus rule over one token",
       "S =+ a? ;\nT =+ (b || c) ;\n",
       {{kWarning, 1, 1, {"'=+' rule never builds anything"}},
        {kWarning, 2, 1, {"'=+' rule never builds anything"}}}},
      {"bang rule nobody takes in",
       "X:pp =! P:PRP N:N ;\nS:cl = SUBJ:N P:V ;\n",
       {{kWarning, 1, 1, {"no rule takes in what this '=!' rule builds"}}}},
      {"empty left side", "= a b ;\n", {{kWarning, 1, 1, {"left side is empty"}}}},
  };
  for (const CheckCase& c : cases) expectDiagnostics(c);
}

// With sample sentences: a synonym that fits no reading of them adds nothing, most often for a
// typo in a tag; it is reported at its right side with the tags the sample never has.
TEST(GrammarCheck, WarnsOfSynonymsNoReadingOfTheSampleFits) {
  // Two sentences, separated by a blank line. The last word, "saw", has two readings on one line,
  // V with FMV and N with OBJ, which lets a case depend on a second reading.
  const char* const sample =
      "Mary \"Mary\" PROP @SUBJ\nruns \"run\" V @FMV @#FS-STA\n\n"
      "# sent_id = 2\nit \"it\" PERS @OBJ\nsaw \"see\" V @FMV \"saw\" N @OBJ\n";
  const char* const rules = "S:cl = SUBJ:{N,PERS} FMV:V OBJ:N? ;\n";
  // The grammar is a std::string here because each text is joined at run time. The plain pointer
  // in CheckCase would be left pointing into a destroyed temporary.
  struct SampleCase {
    const char* name;
    std::string grammar;
    std::vector<Expected> diagnostics;
  };
  const std::vector<SampleCase> cases = {
      {"typo in a form",
       std::string(rules) + ":N <- :PROPER ;\n",
       {{kWarning, 2, 7, {"the form tag 'PROPER' never occurs in the sample", "adds no reading"}}}},
      {"typo in a function",
       std::string(rules) + ":N <- SUBJECT:PROP ;\n",
       {{kWarning, 2, 7, {"function tag 'SUBJECT' never occurs"}}}},
      {"two tags never seen",
       std::string(rules) + ":N <- SUBJECT:PROPER ;\n",
       {{kWarning, 2, 7, {"function tag 'SUBJECT' and the form tag 'PROPER' never occur "}}}},
      {"tags seen apart, never together",
       std::string(rules) + ":N <- OBJ:PROP ;\n",
       {{kWarning, 2, 7, {"no reading of the sample has these tags together"}}}},
      {"second pair",
       std::string(rules) + ":N <- :V_STB ;\n",
       {{kWarning, 2, 7, {"second function tag 'STB'"}}}},
      {"fits a reading", std::string(rules) + ":N <- :PROP ;\n", {}},
      {"fits a second reading of a word", std::string(rules) + ":PERS <- OBJ:N ;\n", {}},
      {"one tag of a set fits", std::string(rules) + ":N <- :{PROP,PROPER} ;\n", {}},
      {"wildcards fit", std::string(rules) + ":N <- X:PROP_Y ;\n", {}},
      {"errors come alone",
       std::string(rules) + ":N <- :PROPER ;\nS = ( ;\n",
       {{kError, 3, 7, {"unexpected"}}}},
  };
  for (const SampleCase& c : cases) {
    SCOPED_TRACE(c.name);
    // The sample is passed through the public interface, whose diagnostics are a type of their
    // own. That is why expectDiagnostics() cannot be used and the comparison is written out again.
    const std::vector<synthor::api::Diagnostic> found =
        synthor::api::checkGrammar(c.grammar, sample);
    std::string all;
    for (const auto& d : found)
      all += std::to_string(d.line) + ":" + std::to_string(d.column) + " " + d.message + "\n";
    SCOPED_TRACE(all);
    // Unlike in expectDiagnostics(), a wrong count here ends the whole test, and the cases after
    // it are not run.
    ASSERT_EQ(found.size(), c.diagnostics.size());
    for (std::size_t i = 0; i < found.size(); ++i) {
      const Expected& want = c.diagnostics[i];
      // The two severities are different enum types, so each is reduced to whether it is an error
      // before they are compared.
      EXPECT_EQ(found[i].severity == synthor::api::Diagnostic::Severity::error,
                want.severity == kError);
      EXPECT_EQ(found[i].line, static_cast<int>(want.line));
      EXPECT_EQ(found[i].column, static_cast<int>(want.column));
      for (const std::string& fragment : want.fragments) {
        EXPECT_NE(found[i].message.find(fragment), std::string::npos) << fragment;
      }
    }
  }
  // Without a sample nothing is weighed against one.
  EXPECT_TRUE(checkGrammar(std::string(rules) + ":N <- :PROPER ;\n").empty());
}

// The same constructs, written as meant, give nothing.
TEST(GrammarCheck, CleanGrammarsGiveNothing) {
  // Several cases are the counterparts of warnings above: the '=!' rules are silent here because a
  // later rule asks for what they build, even when the left side has the function X and the rule
  // asks for SUBJ. The row of pluses guards the running time: a plus is one match followed by
  // more, so a walk that visited the inner expression twice at each level would double its work
  // with every plus.
  const std::vector<CheckCase> cases = {
      {"empty text", "", {}},
      {"comments only", "# nothing yet\n// nor here\n", {}},
      {"noun phrase", "X:np =+ >N:ART X:N ;\n:N <- :PROP ;\n", {}},
      {"bang rule taken in", "X:pp =! P:PRP N:N ;\nS:cl = SUBJ:N X:pp ;\n", {}},
      {"wildcard left side taken in", "X:np =! a X:N ;\nS = SUBJ:np ;\n", {}},
      {"deeply nested plus", "S = b++++++++++++++++++++++++++++++++++++++++++++++++ ;\n", {}},
  };
  for (const CheckCase& c : cases) expectDiagnostics(c);
}

// Binary mode keeps carriage returns as they are in the file, which matters because the check
// reports stray ones. A file that cannot be opened gives an empty text.
std::string fileText(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// The grammars the project ships are clean.
TEST(GrammarCheck, ShippedGrammarsGiveNothing) {
  // Goes up two levels from the directory of the cases. The macro must not end in a slash, since
  // parent_path() would then remove only the slash on the first step.
  const fs::path top = fs::path(SYNTHOR_CASES_DIR).parent_path().parent_path();
  for (const fs::path& grammar : {top / "examples" / "english.grammar", top / "bench" / "grammar",
                                  top / "bench" / "corpus.grammar"}) {
    SCOPED_TRACE(grammar.string());
    // An absent file would read as empty text, which gives no diagnostics, so the expectation
    // below would hold without anything having been checked.
    ASSERT_TRUE(fs::exists(grammar));
    EXPECT_TRUE(checkGrammar(fileText(grammar)).empty());
  }
}

// Over every grammar of the end-to-end cases: the checking read finds an error exactly when the
// program's own read fails.
TEST(GrammarCheck, FindsAnErrorExactlyWhenTheReaderFails) {
  // Counts the grammars actually read. Without the final test on it, a directory with no grammars
  // in it would pass.
  int compared = 0;
  for (const fs::directory_entry& entry : fs::directory_iterator(SYNTHOR_CASES_DIR)) {
    const fs::path grammar = entry.path() / "grammar";
    // Entries of the directory that hold no grammar file are passed over and not counted.
    if (!fs::is_regular_file(grammar)) continue;
    SCOPED_TRACE(entry.path().filename().string());
    const std::string text = fileText(grammar);
    std::ostringstream out, errors;
    // Only whether a grammar comes back matters. Both streams are there to take the reader's
    // output, and nothing looks at them.
    const bool reads = synthor::readGrammar(text, {}, out, errors) != nullptr;
    bool error = false;
    for (const GrammarDiagnostic& d : checkGrammar(text)) {
      // Warnings do not stop a grammar from being read, so they must not count as a disagreement.
      if (d.severity != kError) continue;
      error = true;
      // The checking read's own words, not the program's message standing in for it.
      EXPECT_EQ(d.message.find(" in line "), std::string::npos) << d.message;
    }
    // Works in both directions: it fails for an error in a grammar that the program reads, and for
    // a grammar that the program rejects without an error from the check.
    EXPECT_EQ(error, !reads);
    ++compared;
  }
  EXPECT_GT(compared, 0);
}

}  // namespace
