// synthor: parses Constraint-Grammar-tagged sentences with a phrase-structure grammar.
//
//   #include <synthor/synthor.h>
//   namespace sy = synthor::api;
//
//   sy::Grammar grammar = sy::Grammar::compile(grammarText);  // throws sy::GrammarError
//   sy::Parse parse = grammar.parse(sentenceText);
//   for (const sy::Tree& tree : parse.trees()) visit(tree.function(), tree.children());
//   parse.write(std::cout, {sy::Format::penn});
//
// Everything here is a value or a handle to something read-only. A Grammar is immutable and may
// be shared by parses on any number of threads; a Parse and the Trees it hands out share one
// result, which lives as long as the last handle to it. No type of the parser's internals shows
// through this header.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace synthor::api {

class Parse;
struct ParseOptions;
struct TreeCount;
struct Decision;
struct Discriminant;
struct Abandonment;

// ---- Grammars ----------------------------------------------------------------------------------

// A finding about a grammar text, for editors.
struct Diagnostic {
  enum class Severity { error, warning };
  Severity severity = Severity::error;
  int line = 0;    // from 1; 0 when the finding has no place
  int column = 0;  // from 1, in characters; 0 when only the line is known
  std::string message;
};

// Every finding about `text` as a grammar, in the order of their places: each error with the
// token found and what was expected there, then warnings for what the grammar language allows
// but is almost surely not meant (what `synthor --check` prints). Empty for a clean grammar.
// The text compiles exactly when no finding is an error.
std::vector<Diagnostic> checkGrammar(std::string_view text);
// The same, and warnings that weigh the grammar against sample sentences (word lines, sentences
// between empty lines, as a corpus): each synonym that matches no reading of the sample, which
// so adds nothing (most often a typo in a tag, as in ":N <- :PROPER ;").
std::vector<Diagnostic> checkGrammar(std::string_view text, std::string_view sample);

// A grammar text that cannot be compiled.
class GrammarError : public std::runtime_error {
 public:
  GrammarError(const std::string& message, int line);
  // What the command line prints for the error, without the final line end:
  // "parse error in line 3". The same text as what().
  const std::string& message() const noexcept { return message_; }
  // The line of the grammar text the error was found in, from 1; 0 when it has no line.
  int line() const noexcept { return line_; }

 private:
  std::string message_;
  int line_;
};

// A rule of a compiled grammar, as its grammar text writes it.
struct GrammarRule {
  std::size_t index = 0;  // among the grammar's rules in file order, from 0
  int line = 0;           // of its left-hand side, from 1
  int column = 0;         // from 1, in characters
  std::string text;       // from the left-hand side to ";", comments left out, blanks squeezed
};

struct GrammarOptions {
  bool listRules = false;         // write each compiled rule and synonym, as -b and -d1 list them
  bool traceReductions = false;   // write each reduction of the grammar reader, with its line (-r)
  std::ostream* trace = nullptr;  // where the two go; nothing is written without it
};

// A compiled grammar. Copies are cheap and share the one compiled grammar.
class Grammar {
 public:
  // Throws GrammarError. Whatever the options ask for is written before the error is thrown.
  static Grammar compile(std::string_view text, const GrammarOptions& options = {});

  // Parses one sentence: its analysed word lines, one word a line.
  Parse parse(std::string_view sentence, const ParseOptions& options) const;
  Parse parse(std::string_view sentence) const;
  // The number of complete trees of one sentence, as Parse::count() gives it, but exact however
  // large and, where the grammar and the words allow it (no debug level, the fast policy), counted
  // without building each tree: constituents that nothing later can tell apart are counted as
  // one, with the number of ways each was built. No trees; the counters are not kept.
  TreeCount count(std::string_view sentence, const ParseOptions& options) const;
  TreeCount count(std::string_view sentence) const;
  // The discriminants of one sentence's complete trees that agree with `decisions`, as
  // discriminants(parse(sentence, options), decisions) gives them, but exact however many trees
  // there are and, where count() counts without building the trees (and for at most 12 "right"
  // decisions), worked out over the same packed states: the trees that hold a bracket are all
  // but those counted with every constituent of that bracket refused. Nothing when the parse is
  // given up.
  std::vector<Discriminant> discriminants(std::string_view sentence,
                                          const std::vector<Decision>& decisions,
                                          const ParseOptions& options) const;
  std::vector<Discriminant> discriminants(std::string_view sentence,
                                          const std::vector<Decision>& decisions = {}) const;
  // The same, saying in `abandonment` why the parse was given up (reset when it was not).
  std::vector<Discriminant> discriminants(std::string_view sentence,
                                          const std::vector<Decision>& decisions,
                                          const ParseOptions& options,
                                          std::optional<Abandonment>& abandonment) const;

  std::size_t rules() const;
  std::size_t synonyms() const;
  // The rule numbered `index` (below rules()); throws std::out_of_range.
  const GrammarRule& rule(std::size_t index) const;
  // The text the grammar was compiled from.
  const std::string& text() const;

  struct Impl;

 private:
  explicit Grammar(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
  friend class CorpusParser;
  friend class SentenceParser;
  friend class Parse;
};

// ---- Parsing -----------------------------------------------------------------------------------

// How the parse goes about its work. Both policies give the same trees, counters and messages;
// only the exact one can trace its steps.
enum class Policy {
  automatic,  // exact when a debug level is set, fast otherwise
  exact,
  fast,
};

// Half the memory the process may use: the smaller of physical memory, the control group's
// limit and the resource limits; 0 (no limit) when none is known.
std::size_t defaultMaxMemory();

// The threads a corpus parse uses unless told: one for each processor the process may use (its
// affinity mask, and fewer when a control group's CPU quota says so), as --jobs does.
unsigned defaultJobs();

// How the analysed words are written (--input).
enum class Input {
  line,    // one word a line: the word form, then readings of a quoted base form and tags
  cohort,  // a cohort stream: a "<word form>" line, then one indented line a reading
};

// Which plain tag of a reading is its form tag when it has several (--form-tag).
enum class FormTag {
  inputDefault,  // the last in the line format, the first in a cohort stream
  first,
  last,
};

struct ParseOptions {
  int debugLevel = 0;  // the bits of -d: 1 run, 2 bodies, 4 attempts, 8 every step
  Policy policy = Policy::automatic;
  bool parse = true;  // false: read and list the words only, as -b does
  // The memory the parse may use, in bytes; unset for defaultMaxMemory(), 0 for no limit.
  std::optional<std::size_t> maxMemory;
  double maxSeconds = 0;  // the time the parse may take; 0 for no limit
  // Where the traces of the debug level go, the listing of the words included.
  std::ostream* trace = nullptr;
  Input input = Input::line;
  FormTag formTag = FormTag::inputDefault;
  // In a cohort stream, a reading with one of these tags makes its word punctuation.
  std::vector<std::string> punctuationTags{"PU", "PUNCT"};
  // When set, the caller may store true to stop the parse (as a Ctrl-C does): it is then given up
  // within a few microseconds of work, with the reason `cancelled`. It must outlive the parse.
  const std::atomic<bool>* cancel = nullptr;
};

// A word line that could not be read. The parse goes on without it.
struct MalformedLine {
  std::size_t line = 0;  // in the sentence's text, from 1
  std::string message;
};

// Why and where a parse was given up. The sentence then has no trees.
struct Abandonment {
  enum class Reason { memoryBudget, timeBudget, outOfMemory, cancelled };
  Reason reason = Reason::memoryBudget;
  unsigned word = 0;   // the word the parse had reached, from 1; it goes from the last word back
  unsigned words = 0;  // the words of the sentence
  std::size_t maxMemory = 0;
  double maxSeconds = 0;
  // "abandoned at word 3 of 9: the memory budget of 1048576 bytes ran out"
  std::string message;
};

// The number of complete trees of one sentence (Grammar::count).
struct TreeCount {
  // In decimal, exact however large: Catalan numbers of attachments pass 2^64 soon. "0" when
  // there are only partial trees, and when the parse was given up.
  std::string decimal = "0";
  bool complete = false;  // there is a complete tree
  std::vector<MalformedLine> malformedLines;
  std::optional<Abandonment> abandonment;
  // Other messages of the parse, one a line, as Parse::messages() has them.
  std::string messages;
};

// One of the counters that -s prints.
struct Counter {
  std::string name;  // rules, synonyms, input_tokens, output_trees, tokens_created,
                     // append_matches, rule_matches, regex_matches
  std::uint64_t value = 0;
};

// The tree formats of --format.
enum class Format {
  standard,  // --format=default, the tree line format
  penn,
  json,
  svg,
  text,
  conllu,  // dependencies, a CoNLL-U block a sentence
  negra,   // --format=export: the NEGRA export format (format 4), a block a tree
};

// The format called `name` ("default", "penn", "json", "svg", "text", "conllu", "export"), or
// nothing.
std::optional<Format> formatNamed(std::string_view name);

struct WriteOptions {
  WriteOptions(Format format_ = Format::standard) : format(format_) {}  // NOLINT: a format will do

  Format format;
  bool ascii = false;  // text drawings with "+-|" only (--ascii)
  int width = 80;      // columns a text drawing may take before it is drawn downwards
  std::optional<std::size_t> maxTrees;  // --max-trees; with CoNLL-U, a block for each tree
  // With CoNLL-U: the functions that mark a constituent's head child, tried in order (--heads).
  std::vector<std::string> heads{"H", "P", "MV"};
};

// The six strings of a reading of a word, or of a constituent's head.
struct Reading {
  std::string function;
  std::string form;
  std::string function2;
  std::string form2;
  std::string wordForm;  // empty for a constituent
  std::string baseForm;  // empty for a constituent
};

// A node of a tree: a constituent over its children, or a word. Read-only; the handle keeps its
// parse's result alive.
class Tree {
 public:
  const std::string& function() const;
  const std::string& form() const;
  const std::string& function2() const;
  const std::string& form2() const;
  const std::string& wordForm() const;  // a word's own, or its first reading's; else empty
  const std::string& baseForm() const;  // empty for a constituent and an ambiguous word
  // "function:form", as the default format labels the node; "PARTIAL-TREE" is not applied.
  std::string label() const;
  bool isWord() const;
  // The words the node spans, as indexes into the sentence's words, from 0, `end` excluded.
  std::size_t start() const;
  std::size_t end() const;

  std::size_t childCount() const;
  Tree child(std::size_t index) const;
  std::vector<Tree> children() const;
  // An ambiguous word's readings; empty for any other node.
  const std::vector<Reading>& readings() const;
  // The rule that built this constituent; nothing for a word and a partial tree's root. A child
  // that a body symbol relabelled (its rewriter) is a copy of the constituent the rule built,
  // and names that rule: the relabelling is no rule of its own. Null for none; the rule is the
  // grammar's (Grammar::rule) and lives as long as the grammar.
  const GrammarRule* rule() const;

  // This node and everything under it, written as a sentence with this one tree. A partial
  // tree's root keeps its partial label.
  void write(std::ostream& out, const WriteOptions& options) const;
  std::string text(const WriteOptions& options) const;

  // The node's number among its parse's nodes (Parse::node), and the parse it belongs to.
  std::size_t index() const;
  Parse parse() const;
  // The constituent this node is a child of; nothing for a tree's root.
  std::optional<Tree> parent() const;

  struct Result;

 private:
  Tree(std::shared_ptr<const Result> result, std::size_t node);
  std::shared_ptr<const Result> result_;
  std::size_t node_;
  friend class Parse;
};

// The outcome of parsing one sentence.
class Parse {
 public:
  // False when there are no complete trees; trees() then holds the two partial trees.
  bool complete() const;
  // The number of complete trees (0 when there are only partial trees).
  std::size_t count() const;
  std::vector<Tree> trees() const;
  // The sentence's words in input order, as the JSON format lists them: the indexes of the
  // trees' spans. An ambiguous word has empty strings here.
  std::vector<Reading> words() const;
  // The word form of each word, an ambiguous word's too (its first reading's that has one), as
  // the trees show it.
  std::vector<std::string> wordForms() const;
  std::size_t inputTokens() const;

  const std::vector<MalformedLine>& malformedLines() const;
  // Set when the parse was given up.
  const std::optional<Abandonment>& abandonment() const;
  // Other messages of the parse, one a line, as the command line writes them on standard error.
  const std::string& messages() const;
  // The counters of -s, in its order.
  std::vector<Counter> statistics() const;
  // By the grammar's rules (Grammar::rule): how many distinct constituents each rule built that
  // the parse kept, in any tree or in none; a constituent equal to one kept already, or rejected
  // by the rule's kind, is not counted. All 0 when the parse was given up or not run.
  std::vector<std::size_t> ruleCounts() const;

  // Where the sentence stands in a corpus: its number from 1 (0 when parsed alone), the input
  // line of its first word, and the comment lines before it, each with its line end.
  std::size_t sentenceNumber() const;
  std::size_t firstLine() const;
  const std::string& comments() const;

  // Writes the trees as the command line writes this sentence's trees (in corpus mode, what
  // follows the sentence's header; JSON then names the sentence).
  void write(std::ostream& out, const WriteOptions& options = {}) const;
  std::string text(const WriteOptions& options = {}) const;

  // Every node of the trees, depth first and each tree's root first, tree after tree: the
  // node numbered `index` (below nodeCount(); throws std::out_of_range).
  std::size_t nodeCount() const;
  Tree node(std::size_t index) const;

  // The grammar that parsed the sentence.
  Grammar grammar() const;
  // All the parse holds (trees, words, messages, counters, place) as bytes, which fromBytes
  // reads back, with the same grammar, into an equal parse: for storing parses, or sending them
  // to another process.
  std::string toBytes() const;
  // Throws std::invalid_argument for bytes that toBytes did not write with this grammar.
  static Parse fromBytes(const Grammar& grammar, std::string_view bytes);

  struct Impl;

 private:
  explicit Parse(std::shared_ptr<const Impl> impl);
  std::shared_ptr<const Impl> impl_;
  friend class Grammar;
  friend class CorpusParser;
  friend class SentenceParser;
  friend class Tree;
};

// ---- Corpora -----------------------------------------------------------------------------------

// One sentence of a corpus as --corpus splits it.
struct CorpusSentence {
  std::size_t number = 0;  // from 1
  std::size_t line = 0;    // of its first word line in the whole input, from 1
  std::string comments;    // the comment lines before it ("# sent_id = 1"), each with its line end
  std::string text;        // its word lines
};

// Splits a corpus into sentences as its text arrives: blocks of word lines between empty lines.
class CorpusSplitter {
 public:
  CorpusSplitter();
  // Splits a cohort stream (Input::cohort) at its empty lines and sentence markup instead.
  explicit CorpusSplitter(Input input);
  ~CorpusSplitter();
  CorpusSplitter(CorpusSplitter&&) noexcept;
  CorpusSplitter& operator=(CorpusSplitter&&) noexcept;

  // The next piece of the input; it may end anywhere, even inside a line.
  void feed(std::string_view bytes);
  // The input has ended.
  void finish();
  // The next complete sentence, if there is one yet.
  std::optional<CorpusSentence> next();
  // After finish(): the comment lines that no sentence followed.
  const std::string& trailingComments() const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// Parses sentences on worker threads and hands the results back in the order they came in.
// One thread submits and one takes, the same or another; the workers never call back into the
// caller.
class CorpusParser {
 public:
  // `jobs` threads (0: defaultJobs()).
  CorpusParser(const Grammar& grammar, const ParseOptions& options, unsigned jobs = 0);
  ~CorpusParser();  // waits for the workers
  CorpusParser(const CorpusParser&) = delete;
  CorpusParser& operator=(const CorpusParser&) = delete;

  // Queues a sentence. It never blocks: keep inFlight() bounded by taking results.
  void submit(CorpusSentence sentence);
  // Queues the sentences in order, as one submit() each would, with one hand-over to the workers.
  void submit(std::vector<CorpusSentence> sentences);
  // The result of the earliest sentence not yet taken, waiting for it; nothing when none is
  // in flight.
  std::optional<Parse> take();
  // The results of the earliest sentences not yet taken, in order: waits until the first
  // `atLeast` of them (all in flight, when fewer) are ready or `patience` has passed, then hands
  // out every result that is ready in order, which may be none when the time ran out. Taking
  // results in batches wakes the caller once a batch instead of once a sentence.
  std::vector<Parse> takeReady(std::size_t atLeast, std::chrono::milliseconds patience);
  std::size_t inFlight() const;
  unsigned jobs() const;

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// Parses sentence after sentence on the calling thread, keeping one parse context from each to
// the next as a corpus worker does: a corpus on one thread without the hand-over to a worker.
class SentenceParser {
 public:
  SentenceParser(const Grammar& grammar, const ParseOptions& options);
  ~SentenceParser();
  SentenceParser(const SentenceParser&) = delete;
  SentenceParser& operator=(const SentenceParser&) = delete;

  Parse parse(CorpusSentence sentence);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

// What --corpus writes for one sentence (comments, header, trees, empty line); with JSON and
// CoNLL-U, which name the sentence themselves, the sentence's line or block alone.
void writeCorpusSentence(std::ostream& out, const Parse& parse, const WriteOptions& options = {});

// What --corpus writes after the last sentence: the comment lines no sentence followed
// (CorpusSplitter::trailingComments), as the format carries them.
void writeCorpusEnd(std::ostream& out, const std::string& trailingComments,
                    const WriteOptions& options = {});

// ---- Treebanks: gold trees, scores and discriminants ------------------------------------------

// A node of a tree read back from a file (readTrees): its strings, and a word's position among
// its sentence's words. Split constituents ("P:V- ... -P:V") are one node, without the marks.
struct GoldNode {
  Reading strings;
  std::string keptTags;  // a word's kept tags, blank-separated, where the file has them
  bool word = false;
  std::size_t position = 0;           // a word's, from 0
  std::vector<std::size_t> children;  // indexes into GoldTree::nodes
};

struct GoldTree {
  std::vector<GoldNode> nodes;  // nodes[0] is the root; every node comes before its children
  bool partial = false;
};

// A right / wrong decision about a bracket: a node's label ("function:form") and the positions
// of the words under it.
struct Bracket {
  std::string label;
  std::vector<std::size_t> positions;  // ascending
};

struct Decision {
  Bracket bracket;
  bool right = true;  // the right tree holds the bracket; false: it does not
};

// One sentence of a file of trees.
struct GoldSentence {
  std::size_t number = 0;  // as its record names it
  std::string id;          // its sent_id, or empty
  // Its words: all of them for export and JSON, the leaves of its first tree for Penn brackets
  // (wordsListed false).
  std::vector<Reading> words;
  bool wordsListed = false;
  std::vector<GoldTree> trees;      // the first is its gold tree
  std::vector<Decision> decisions;  // the decisions an export gold record keeps
};

// A file of trees that cannot be read.
class TreeFileError : public std::runtime_error {
 public:
  TreeFileError(const std::string& message, std::size_t line);
  std::size_t line() const noexcept { return line_; }  // from 1; 0 for the file as a whole

 private:
  std::size_t line_;
};

// The trees of a text as --format=export, penn or json writes them, recognised by its content.
// Throws TreeFileError.
std::vector<GoldSentence> readTrees(std::string_view text);
// The same for a file; throws TreeFileError when it cannot be read either.
std::vector<GoldSentence> readTreeFile(const std::string& path);

// How labels are compared: "function:form", or the form alone (--eval-labels).
enum class EvalLabels { functionForm, form };

struct BracketCounts {
  std::size_t matched = 0;
  std::size_t gold = 0;
  std::size_t test = 0;
  std::size_t crossing = 0;  // test brackets that cross a gold one
};

// A sentence's complete trees scored against its gold tree, as --gold scores them.
struct SentenceScores {
  std::size_t trees = 0;  // complete trees
  // Why it has no gold tree to score against ("the gold tree's word ... is not where ..."); empty
  // when it has one.
  std::string problem;
  bool goldPartial = false;           // the gold record is a partial tree: no gold tree, not scored
  std::optional<std::size_t> goldAt;  // the first complete tree with the gold's brackets, from 0
  BracketCounts first;                // the first complete tree's
  BracketCounts best;                 // the best complete tree's (highest F-measure)
  std::size_t bestTree = 0;
};

// evalb's figures for one choice of tree, in percent (crossing: brackets per sentence).
struct Figures {
  double recall = 0;
  double precision = 0;
  double fMeasure = 0;
  double completeMatch = 0;
  double averageCrossing = 0;
};

struct EvaluationSummary {
  std::size_t sentences = 0;
  std::size_t errors = 0;   // without a gold tree that fits; left out of the figures
  std::size_t skipped = 0;  // whose gold record is a partial tree; left out of the figures
  std::size_t valid = 0;
  Figures first;
  Figures best;
  double goldFound = 0;  // percent of the valid sentences
  double averageTrees = 0;
};

// The scores of `parse` against `gold` (its words checked, or placed for Penn brackets).
SentenceScores evaluate(const Parse& parse, const GoldSentence& gold,
                        EvalLabels labels = EvalLabels::functionForm);
// A corpus's: each parse's gold sentence found by sent_id where both have one, else by position
// (the n-th parse, the n-th sentence), as --gold finds it.
EvaluationSummary evaluate(const std::vector<Parse>& parses, const std::vector<GoldSentence>& gold,
                           EvalLabels labels = EvalLabels::functionForm);

// The brackets of a gold tree, and of complete tree `tree` of `parse` (from 0), as evaluate
// compares them (words left out), sorted. The second throws std::out_of_range past the trees.
std::vector<Bracket> brackets(const GoldTree& tree, EvalLabels labels = EvalLabels::functionForm);
std::vector<Bracket> brackets(const Parse& parse, std::size_t tree,
                              EvalLabels labels = EvalLabels::functionForm);

struct Discriminant {
  Bracket bracket;        // any node, a word's too
  std::size_t trees = 0;  // how many of the trees hold it; the largest size_t when more
  std::string decimal;    // the same in decimal, exact however large
};

// Among the complete trees of `parse` that agree with `decisions`, the brackets some hold and
// others do not, the one that splits them most evenly first. None when one tree is left.
std::vector<Discriminant> discriminants(const Parse& parse,
                                        const std::vector<Decision>& decisions = {});
// The indexes (into Parse::trees) of the complete trees that agree with every decision.
std::vector<std::size_t> treesAfter(const Parse& parse, const std::vector<Decision>& decisions);

// Writes complete tree `tree` of `parse`, with the decisions that chose it, as the record of
// sentence `id` (the parse's sent_id when empty) in the export gold file at `path`: the
// sentence's record replaced, or added at the end, every other line kept; through a temporary
// file renamed over it, so that the file is never half written. Throws std::runtime_error.
void recordGoldTree(const std::string& path, const Parse& parse, std::size_t tree,
                    const std::vector<Decision>& decisions, const std::string& id = "");

}  // namespace synthor::api
