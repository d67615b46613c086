// Gold trees, scores and discriminants for callers of the library: the treebank layer's work
// over the public tree view.
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>

#include "api/synthor.h"
#include "treebank/Brackets.h"
#include "treebank/Discriminants.h"
#include "treebank/Evaluation.h"
#include "treebank/GoldRecord.h"
#include "treebank/SentenceId.h"
#include "treebank/TreebankFile.h"

namespace synthor::api {

namespace {

// The initialisers follow the member order of the public Reading, with the second function and
// form before the word and base forms.
Reading readingOf(const TreebankNode& node) {
  return {node.function, node.form, node.function2, node.form2, node.wordForm, node.baseForm};
}

// Sets the six strings only. Callers that need them must set `word`, `position`, `punctuation`,
// `keptTags` and `children` themselves.
TreebankNode nodeOf(const Reading& strings) {
  TreebankNode node;
  node.function = strings.function;
  node.form = strings.form;
  node.function2 = strings.function2;
  node.form2 = strings.form2;
  node.wordForm = strings.wordForm;
  node.baseForm = strings.baseForm;
  return node;
}

// Nodes are copied one for one in their order, because `children` holds indexes into the node
// list; dropping or reordering a node would make these point elsewhere.
GoldTree goldTreeOf(const TreebankTree& tree) {
  GoldTree gold;
  gold.partial = tree.partial;
  for (const TreebankNode& node : tree.nodes) {
    gold.nodes.push_back({readingOf(node), node.keptTags, node.word, node.position, node.children});
  }
  return gold;
}

// The reverse of goldTreeOf, under the same rule: node order is kept so that the copied child
// indexes stay true.
TreebankTree treebankTreeOf(const GoldTree& gold) {
  TreebankTree tree;
  tree.partial = gold.partial;
  for (const GoldNode& node : gold.nodes) {
    TreebankNode copy = nodeOf(node.strings);
    copy.keptTags = node.keptTags;
    copy.word = node.word;
    copy.position = node.position;
    copy.children = node.children;
    tree.nodes.push_back(std::move(copy));
  }
  return tree;
}

Bracket publicBracket(const synthor::Bracket& bracket) {
  return {bracket.label, bracket.positions};
}

std::vector<synthor::Decision> innerDecisions(const std::vector<Decision>& decisions) {
  std::vector<synthor::Decision> inner;
  for (const Decision& decision : decisions) {
    inner.push_back({{decision.bracket.label, decision.bracket.positions}, decision.right});
  }
  return inner;
}

GoldSentence goldSentenceOf(const TreebankSentence& sentence) {
  GoldSentence gold;
  gold.number = sentence.number;
  gold.id = sentence.id;
  gold.wordsListed = sentence.wordsListed;
  for (const TreebankNode& word : sentence.words) gold.words.push_back(readingOf(word));
  for (const TreebankTree& tree : sentence.trees) gold.trees.push_back(goldTreeOf(tree));
  // The decisions come from decisionsOf, worked out from the internal sentence, and are then
  // turned into public ones.
  for (const synthor::Decision& decision : decisionsOf(sentence)) {
    gold.decisions.push_back({publicBracket(decision.bracket), decision.right});
  }
  return gold;
}

// Rebuilds what the scoring needs from a public sentence. A public Reading has no position, so
// each word's place in the list becomes its position. The decisions are not carried over.
TreebankSentence treebankSentenceOf(const GoldSentence& gold) {
  TreebankSentence sentence;
  sentence.number = gold.number;
  sentence.id = gold.id;
  sentence.wordsListed = gold.wordsListed;
  for (std::size_t i = 0; i < gold.words.size(); ++i) {
    sentence.words.push_back(nodeOf(gold.words[i]));
    sentence.words.back().word = true;
    sentence.words.back().position = i;
  }
  for (const GoldTree& tree : gold.trees) sentence.trees.push_back(treebankTreeOf(tree));
  return sentence;
}

// The parse's words; a punctuation mark is known by its "$", as the input writes it.
std::vector<TreebankNode> wordsOf(const Parse& parse) {
  std::vector<TreebankNode> words;
  const std::vector<Reading> readings = parse.words();
  for (std::size_t i = 0; i < readings.size(); ++i) {
    words.push_back(nodeOf(readings[i]));
    words.back().word = true;
    words.back().position = i;
    words.back().punctuation = !readings[i].wordForm.empty() && readings[i].wordForm[0] == '$';
  }
  // An ambiguous word has empty strings here: its form is its trees' word's.
  for (const Tree& tree : parse.trees()) {
    // Walks each tree with an explicit stack, partial trees included, since Parse::trees hands
    // those out when there is no complete one.
    std::vector<Tree> pending{tree};
    while (!pending.empty()) {
      const Tree node = pending.back();
      pending.pop_back();
      // Only forms that are still empty are filled, so the first tree node found with a form for a
      // word settles it, and forms that came from the parse are never replaced.
      if (node.isWord() && node.start() < words.size() && words[node.start()].wordForm.empty()) {
        words[node.start()].wordForm = node.wordForm();
      }
      for (const Tree& child : node.children()) pending.push_back(child);
    }
  }
  return words;
}

// Copies a tree breadth first. A node's place in `queue` is also its index in `tree.nodes`, and
// `parents` runs alongside with the index of each one's parent. For a root with children A and B,
// and C under A, the queue is root, A, B, C and `parents` is 0, 0, 0, 1, so node 1 gets child 3.
// Parents thus come before their children.
TreebankTree treeOf(const Tree& root, bool partial) {
  TreebankTree tree;
  tree.partial = partial;
  std::vector<Tree> queue{root};
  std::vector<std::size_t> parents{0};
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const Tree& node = queue[next];
    TreebankNode copy =
        nodeOf({node.function(), node.form(), node.function2(), node.form2(),
                node.isWord() ? node.wordForm() : "", node.isWord() ? node.baseForm() : ""});
    // An ambiguous word has its labels in its readings. Here a bar goes before each reading after
    // the first, whether or not the earlier ones have word forms, unlike in Tree::label.
    if (!node.readings().empty()) {
      copy.function.clear();
      copy.form.clear();
      for (std::size_t i = 0; i < node.readings().size(); ++i) {
        copy.function += (i > 0 ? "|" : "") + node.readings()[i].function;
        copy.form += (i > 0 ? "|" : "") + node.readings()[i].form;
      }
    }
    copy.word = node.isWord();
    copy.position = node.start();
    // The copy is not appended yet, so the current size is the index it is about to get. The root,
    // at 0, has no parent to be added to.
    if (next > 0) tree.nodes[parents[next]].children.push_back(tree.nodes.size());
    tree.nodes.push_back(std::move(copy));
    if (node.isWord()) continue;
    // children() is called once, before the first push_back. That push_back may move the queue's
    // elements and leave `node` dangling, so `node` must not be used inside this loop or after it.
    for (const Tree& child : node.children()) {
      queue.push_back(child);
      parents.push_back(next);
    }
  }
  return joinSplitConstituents(tree);
}

std::vector<TreebankTree> completeTreesOf(const Parse& parse) {
  std::vector<TreebankTree> trees;
  // An incomplete parse still hands out its partial trees, which must not be scored or chosen
  // from. For a complete one the result has the order of Parse::trees, so an index into one is an
  // index into the other.
  if (!parse.complete()) return trees;
  for (const Tree& tree : parse.trees()) trees.push_back(treeOf(tree, false));
  return trees;
}

SentenceScores publicScores(const SentenceEvaluation& e) {
  SentenceScores scores;
  scores.trees = e.trees;
  scores.problem = e.problem;
  scores.goldPartial = e.goldPartial;
  scores.goldAt = e.goldAt;
  // Filled by position: matched, gold, test, crossing, as BracketCounts declares them.
  scores.first = {e.first.matched, e.first.gold, e.first.test, e.first.crossing};
  scores.best = {e.best.matched, e.best.gold, e.best.test, e.best.crossing};
  scores.bestTree = e.bestTree;
  return scores;
}

Figures figuresOf(const ScoreSums& sums) {
  return {sums.recall(), sums.precision(), sums.fMeasure(), sums.completeMatch(),
          sums.averageCrossing()};
}

BracketLabels innerLabels(EvalLabels labels) {
  return labels == EvalLabels::form ? BracketLabels::kForm : BracketLabels::kFunctionForm;
}

std::vector<GoldSentence> publicSentences(const TreebankFile& file) {
  // A reading error is reported before any sentence is converted, so callers get either the whole
  // file or an exception.
  if (!file.error.empty()) throw TreeFileError(file.error, file.line);
  std::vector<GoldSentence> sentences;
  for (const TreebankSentence& sentence : file.sentences) {
    sentences.push_back(goldSentenceOf(sentence));
  }
  return sentences;
}

std::string fileText(const std::string& path, bool mayBeMissing) {
  std::ifstream in(path, std::ios::binary);
  // Only a file that does not exist counts as empty. Any other failure, such as a denied
  // permission, still throws, so that recordGoldTree does not take an existing file for an empty
  // one and replace its records.
  if (!in && mayBeMissing && errno == ENOENT) return "";
  if (!in) throw std::runtime_error("cannot open " + path + ": " + std::strerror(errno));
  std::ostringstream text;
  text << in.rdbuf();
  if (in.bad()) throw std::runtime_error("cannot read " + path);
  return text.str();
}

}  // namespace

TreeFileError::TreeFileError(const std::string& message, std::size_t line)
    : std::runtime_error(line > 0 ? "line " + std::to_string(line) + ": " + message : message),
      line_(line) {}

std::vector<GoldSentence> readTrees(std::string_view text) {
  return publicSentences(readTreebank(text));
}

std::vector<GoldSentence> readTreeFile(const std::string& path) {
  std::string text;
  try {
    text = fileText(path, false);
  } catch (const std::runtime_error& error) {
    // Turns a failure to open the file into the error type that callers of this function expect,
    // with no line.
    throw TreeFileError(error.what(), 0);
  }
  // Stays outside the try block: TreeFileError is itself a runtime_error, so the handler above
  // would catch it and replace its line with 0.
  return readTrees(text);
}

// Scores one parse against the gold sentence the caller picked, with no lookup by id or position.
// An incomplete parse goes in with an empty list of trees.
SentenceScores evaluate(const Parse& parse, const GoldSentence& gold, EvalLabels labels) {
  SentenceEvaluation evaluation;
  evaluation.sentence = parse.sentenceNumber();
  evaluation.id = sentenceIdIn(parse.comments());
  evaluateAgainst(evaluation, treebankSentenceOf(gold), wordsOf(parse), completeTreesOf(parse),
                  innerLabels(labels));
  return publicScores(evaluation);
}

EvaluationSummary evaluate(const std::vector<Parse>& parses, const std::vector<GoldSentence>& gold,
                           EvalLabels labels) {
  TreebankFile file;
  // The gold sentences are put into a TreebankFile because the lookup by id and by position works
  // on one.
  for (const GoldSentence& sentence : gold) file.sentences.push_back(treebankSentenceOf(sentence));
  const std::map<std::string, std::size_t> byId = sentencesById(file);
  synthor::EvaluationSummary summary;
  for (std::size_t i = 0; i < parses.size(); ++i) {
    SentenceEvaluation evaluation;
    // The position in `parses`, not sentenceNumber(), which is 0 for a sentence parsed alone.
    evaluation.sentence = i + 1;
    evaluation.id = sentenceIdIn(parses[i].comments());
    const std::vector<TreebankTree> tests = completeTreesOf(parses[i]);
    // Set before the lookup, so the count is there even when no gold sentence is found and
    // evaluateAgainst is not called.
    evaluation.trees = tests.size();
    const TreebankSentence* from =
        goldSentenceFor(file, byId, i + 1, evaluation.id, evaluation.problem);
    if (from) {
      evaluateAgainst(evaluation, *from, wordsOf(parses[i]), tests, innerLabels(labels));
    }
    // Sentences without a gold sentence are added too, with the reason in `problem`, so the
    // summary can count them.
    summary.add(evaluation);
  }
  EvaluationSummary result;
  result.sentences = summary.sentences;
  result.errors = summary.errors;
  result.skipped = summary.skipped;
  // The valid sentences are those that entered the sums for the first tree.
  result.valid = summary.first.sentences;
  result.first = figuresOf(summary.first);
  result.best = figuresOf(summary.best);
  result.goldFound = summary.goldFoundPercent();
  result.averageTrees = summary.averageTrees();
  return result;
}

namespace {

std::vector<Bracket> publicBrackets(const TreebankTree& tree, EvalLabels labels) {
  std::vector<Bracket> found;
  for (const synthor::Bracket& bracket : bracketsOf(tree, innerLabels(labels), false)) {
    found.push_back(publicBracket(bracket));
  }
  return found;
}

}  // namespace

std::vector<Bracket> brackets(const GoldTree& tree, EvalLabels labels) {
  return publicBrackets(treebankTreeOf(tree), labels);
}

std::vector<Bracket> brackets(const Parse& parse, std::size_t tree, EvalLabels labels) {
  const std::vector<TreebankTree> trees = completeTreesOf(parse);
  // `trees` is empty for an incomplete parse, so every index is refused then, 0 included.
  if (tree >= trees.size()) {
    throw std::out_of_range("tree " + std::to_string(tree) + " of a sentence with " +
                            std::to_string(trees.size()) + " complete trees");
  }
  return publicBrackets(trees[tree], labels);
}

std::vector<std::size_t> treesAfter(const Parse& parse, const std::vector<Decision>& decisions) {
  // The indexes refer to the list of complete trees, which matches Parse::trees one for one, so
  // they can be returned as they are.
  return synthor::treesAfter(completeTreesOf(parse), innerDecisions(decisions));
}

std::vector<Discriminant> discriminants(const Parse& parse,
                                        const std::vector<Decision>& decisions) {
  const std::vector<TreebankTree> all = completeTreesOf(parse);
  std::vector<TreebankTree> left;
  // The decisions narrow the trees first and the discriminants are taken from the rest. If 5 trees
  // shrink to those at 1 and 3, `left` holds two trees and each count is out of those two.
  for (std::size_t i : synthor::treesAfter(all, innerDecisions(decisions))) left.push_back(all[i]);
  std::vector<Discriminant> found;
  for (const synthor::Discriminant& d : discriminantsOf(left)) {
    found.push_back({publicBracket(d.bracket), d.trees, std::to_string(d.trees)});
  }
  return found;
}

void recordGoldTree(const std::string& path, const Parse& parse, std::size_t tree,
                    const std::vector<Decision>& decisions, const std::string& id) {
  // The tree index and the id are checked before the file is read or written, so a bad argument
  // leaves the disk untouched.
  const std::vector<TreebankTree> trees = completeTreesOf(parse);
  if (tree >= trees.size()) {
    throw std::out_of_range("tree " + std::to_string(tree) + " of a sentence with " +
                            std::to_string(trees.size()) + " complete trees");
  }
  GoldRecord record;
  record.id = id.empty() ? sentenceIdIn(parse.comments()) : id;
  if (record.id.empty()) throw std::invalid_argument("a gold record needs a sent_id");
  record.words = wordsOf(parse);
  record.tree = trees[tree];
  record.decisions = innerDecisions(decisions);
  // The new content is built whole in memory from the old text; a missing file counts as empty, so
  // the first record creates it.
  const std::string text = withGoldRecord(fileText(path, true), record);
  // The temporary file lies beside the target, since a rename cannot cross file systems, and the
  // process id keeps two processes from writing to the same one.
  const std::string temporary = path + ".tmp" + std::to_string(::getpid());
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out << text;
    // Output is buffered, so a full disk may show only once it is flushed; testing the stream
    // earlier could miss that. On failure the partial copy is removed and the file at `path` is
    // still the old one.
    out.flush();
    if (!out) {
      std::remove(temporary.c_str());
      throw std::runtime_error("cannot write " + temporary);
    }
  }
  // The inner block has closed the stream by now, so the complete file is what takes the old one's
  // place in a single step.
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    // Saved first because std::remove may change errno, and the message must give the reason the
    // rename failed.
    const int error = errno;
    std::remove(temporary.c_str());
    throw std::runtime_error("cannot rename " + temporary + " to " + path + ": " +
                             std::strerror(error));
  }
}

}  // namespace synthor::api
