/*
 * Scores the trees of a parsed sentence against a gold tree, adds the scores up over many
 * sentences, and writes both as a text table or as JSON. goldSentenceFor picks the gold sentence,
 * by id or by place; evaluateAgainst then lines its tree up with the parsed words through
 * placeGoldWords and scores each test tree in scoreTrees. The resulting SentenceEvaluation goes to
 * a line writer and to EvaluationSummary::add. A non-empty problem marks a sentence that could not
 * be scored, and the sums and writers check it before they use the scores.
 */
#include "treebank/Evaluation.h"

#include <cstdio>

namespace synthor {

// Makes the gold positions count the same words as the test trees' do, since brackets match by
// position. Returns an empty string on success, else what is wrong; after a failure some positions
// may already be rewritten.
std::string placeGoldWords(TreebankTree& gold, const TreebankSentence& from,
                           const std::vector<TreebankNode>& words) {
  // A listed sentence must agree word for word, punctuation included; its tree's positions then
  // stand as they are.
  if (from.wordsListed) {
    if (from.words.size() != words.size()) {
      return "the gold sentence has " + std::to_string(from.words.size()) + " words, this one " +
             std::to_string(words.size());
    }
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (from.words[i].wordForm != words[i].wordForm) {
        return "word " + std::to_string(i + 1) + " of the gold sentence is \"" +
               from.words[i].wordForm + "\", not \"" + words[i].wordForm + "\"";
      }
    }
    return "";
  }
  // The leaves in order: their positions are their ranks among the leaves.
  std::vector<std::size_t> leaves(from.words.size(), gold.nodes.size());
  // gold.nodes.size() is no node's index, so it marks a rank that no leaf has filled.
  for (std::size_t i = 0; i < gold.nodes.size(); ++i) {
    const TreebankNode& node = gold.nodes[i];
    if (node.word && node.position < leaves.size()) leaves[node.position] = i;
  }
  std::size_t cursor = 0;
  for (std::size_t leaf : leaves) {
    if (leaf == gold.nodes.size()) return "the gold tree's words are not numbered in order";
    TreebankNode& node = gold.nodes[leaf];
    // Punctuation that the gold tree lacks is passed over, but a mark the tree does have is
    // matched first. With gold leaves "a b" and the words "a , b", b moves from position 1 to 2.
    while (cursor < words.size() && words[cursor].wordForm != node.wordForm &&
           words[cursor].punctuation) {
      ++cursor;
    }
    if (cursor == words.size() || words[cursor].wordForm != node.wordForm) {
      return "the gold tree's word \"" + node.wordForm + "\" is not where this sentence has it";
    }
    node.position = cursor++;
  }
  return "";
}

void scoreTrees(SentenceEvaluation& evaluation, const TreebankTree& gold,
                const std::vector<TreebankTree>& tests, BracketLabels labels) {
  const std::vector<Bracket> goldBrackets = bracketsOf(gold, labels);
  evaluation.trees = tests.size();
  // Compared with no brackets at first, so that a sentence without any tree still adds its gold
  // brackets to the recall: with 12 gold ones, 0 of 12 are matched.
  evaluation.first = compareBrackets(goldBrackets, {});
  evaluation.best = evaluation.first;
  for (std::size_t i = 0; i < tests.size(); ++i) {
    const BracketCounts counts = compareBrackets(goldBrackets, bracketsOf(tests[i], labels));
    if (i == 0) evaluation.first = counts;
    // The first tree always replaces that empty start, even with an F-measure of 0. After it only
    // a strictly better one does, so the earliest of equals wins: 0.8, 0.9, 0.9 gives bestTree 1.
    if (i == 0 || counts.fMeasure() > evaluation.best.fMeasure()) {
      evaluation.best = counts;
      evaluation.bestTree = i;
    }
    if (counts.exact() && !evaluation.goldAt) evaluation.goldAt = i;
  }
}

std::map<std::string, std::size_t> sentencesById(const TreebankFile& file) {
  std::map<std::string, std::size_t> byId;
  for (std::size_t i = 0; i < file.sentences.size(); ++i) {
    // emplace keeps the first sentence of a repeated id; sentences without an id are left out.
    if (!file.sentences[i].id.empty()) byId.emplace(file.sentences[i].id, i);
  }
  return byId;
}

// `byId` must come from sentencesById on this same file. Once the sentence has an id and the file
// has some, the id alone decides: an unknown one is a problem and does not fall back to `number`,
// which counts from 1. The result points into `file`, so it lasts only as long as the file's
// sentences stay in place.
const TreebankSentence* goldSentenceFor(const TreebankFile& file,
                                        const std::map<std::string, std::size_t>& byId,
                                        std::size_t number, const std::string& id,
                                        std::string& problem) {
  if (!id.empty() && !byId.empty()) {
    const auto found = byId.find(id);
    if (found != byId.end()) return &file.sentences[found->second];
    problem = "no gold tree with sent_id " + id;
    return nullptr;
  }
  if (number == 0 || number > file.sentences.size()) {
    problem = "no gold sentence at position " + std::to_string(number);
    return nullptr;
  }
  return &file.sentences[number - 1];
}

void evaluateAgainst(SentenceEvaluation& evaluation, const TreebankSentence& from,
                     const std::vector<TreebankNode>& words, const std::vector<TreebankTree>& tests,
                     BracketLabels labels) {
  // Set before the early returns, so that the number of trees is reported for unscored sentences
  // too.
  evaluation.trees = tests.size();
  if (from.trees.empty()) {
    evaluation.problem = "the gold sentence has no tree";
    return;
  }
  if (from.trees.front().partial) {
    evaluation.goldPartial = true;
    return;
  }
  // A copy, because placeGoldWords rewrites positions and `from` must stay as read. Only the first
  // gold tree counts.
  TreebankTree gold = from.trees.front();
  evaluation.problem = placeGoldWords(gold, from, words);
  if (evaluation.problem.empty()) scoreTrees(evaluation, gold, tests, labels);
}

namespace {

// A percentage of nothing is 0, which spares the callers a division by zero.
double percent(std::size_t part, std::size_t whole) {
  return whole == 0 ? 0 : 100.0 * static_cast<double>(part) / static_cast<double>(whole);
}

}  // namespace

// Adds the counts themselves, so long sentences weigh more than short ones in recall and
// precision.
void ScoreSums::add(const BracketCounts& counts) {
  brackets.matched += counts.matched;
  brackets.gold += counts.gold;
  brackets.test += counts.test;
  brackets.crossing += counts.crossing;
  if (counts.exact()) ++exact;
  ++sentences;
}

double ScoreSums::recall() const { return percent(brackets.matched, brackets.gold); }
double ScoreSums::precision() const { return percent(brackets.matched, brackets.test); }

// The harmonic mean of the summed percentages, not the mean of the sentences' own F-measures. With
// 8 matched of 10 gold and 16 test brackets, recall is 80, precision 50 and the result 61.54.
double ScoreSums::fMeasure() const {
  const double r = recall();
  const double p = precision();
  return r + p == 0 ? 0 : 2 * r * p / (r + p);
}

double ScoreSums::completeMatch() const { return percent(exact, sentences); }

double ScoreSums::averageCrossing() const {
  return sentences == 0 ? 0
                        : static_cast<double>(brackets.crossing) / static_cast<double>(sentences);
}

// Each sentence ends up in one of three groups: errors, skipped, or scored. Only scored ones reach
// the sums, so first.sentences is the number of valid sentences, by which the averages below
// divide.
void EvaluationSummary::add(const SentenceEvaluation& evaluation) {
  ++sentences;
  if (!evaluation.problem.empty()) {
    ++errors;
    return;
  }
  if (evaluation.goldPartial) {
    ++skipped;
    return;
  }
  first.add(evaluation.first);
  best.add(evaluation.best);
  if (evaluation.goldAt) ++goldFound;
  trees += evaluation.trees;
}

double EvaluationSummary::goldFoundPercent() const { return percent(goldFound, first.sentences); }

double EvaluationSummary::averageTrees() const {
  return first.sentences == 0 ? 0
                              : static_cast<double>(trees) / static_cast<double>(first.sentences);
}

namespace {

std::string fixed(double value) {
  char text[32];
  std::snprintf(text, sizeof text, "%.2f", value);
  return text;
}

// Text wider than the column is kept whole and pushes the rest of the line to the right.
std::string padded(const std::string& text, std::size_t width) {
  return text.size() >= width ? text : std::string(width - text.size(), ' ') + text;
}

void writeFigure(std::ostream& out, const char* name, const std::string& value) {
  std::string line = name;
  // Pads the name to 26 characters so that the equals signs line up; a longer name would be cut.
  line.resize(26, ' ');
  out << line << "= " << padded(value, 6) << "\n";
}

void writeSums(std::ostream& out, const ScoreSums& sums) {
  writeFigure(out, "Bracketing Recall", fixed(sums.recall()));
  writeFigure(out, "Bracketing Precision", fixed(sums.precision()));
  writeFigure(out, "Bracketing FMeasure", fixed(sums.fMeasure()));
  writeFigure(out, "Complete match", fixed(sums.completeMatch()));
  writeFigure(out, "Average crossing", fixed(sums.averageCrossing()));
}

std::string goldAtText(const SentenceEvaluation& evaluation) {
  if (!evaluation.problem.empty()) return "none";
  if (evaluation.goldPartial) return "partial";
  // goldAt counts from 0, the output from 1: index 0 is shown as "A1".
  return evaluation.goldAt ? "A" + std::to_string(*evaluation.goldAt + 1) : "-";
}

}  // namespace

// The headings are spaced to the column widths in writeEvaluationLine (6, 7, 7, 9, 9, 7, 7, 8, 8,
// 8), so the two must change together.
void writeEvaluationHead(std::ostream& out) {
  out << " Sent.  Words  Trees  Gold at  Matched   Gold   Test  Cross.  Recall   Prec.  Id\n"
      << "===================================================================================\n";
}

void writeEvaluationLine(std::ostream& out, const SentenceEvaluation& e) {
  // The line shows the first tree's figures; the best tree's appear in the JSON and in the
  // summary.
  const BracketCounts& c = e.first;
  out << padded(std::to_string(e.sentence), 6) << padded(std::to_string(e.words), 7)
      << padded(std::to_string(e.trees), 7) << padded(goldAtText(e), 9)
      << padded(std::to_string(c.matched), 9) << padded(std::to_string(c.gold), 7)
      << padded(std::to_string(c.test), 7) << padded(std::to_string(c.crossing), 8)
      << padded(fixed(percent(c.matched, c.gold)), 8)
      << padded(fixed(percent(c.matched, c.test)), 8) << "  " << e.id << "\n";
}

void writeEvaluationSummary(std::ostream& out, const EvaluationSummary& summary) {
  out << "===================================================================================\n"
      << "\n-- First complete tree --\n";
  writeFigure(out, "Number of sentence", std::to_string(summary.sentences));
  writeFigure(out, "Number of Error sentence", std::to_string(summary.errors));
  writeFigure(out, "Number of Skip sentence", std::to_string(summary.skipped));
  writeFigure(out, "Number of Valid sentence", std::to_string(summary.first.sentences));
  writeSums(out, summary.first);
  out << "\n-- Best tree of each sentence (oracle) --\n";
  writeSums(out, summary.best);
  out << "\n";
  writeFigure(out, "Gold tree found", fixed(summary.goldFoundPercent()));
  writeFigure(out, "Average number of trees", fixed(summary.averageTrees()));
}

namespace {

std::string jsonText(const std::string& text) {
  std::string json = "\"";
  for (const char c : text) {
    const unsigned char byte = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      json += '\\';
      json += c;
    } else if (byte < 0x20) {
      char escaped[8];
      std::snprintf(escaped, sizeof escaped, "\\u%04X", byte);
      json += escaped;
    } else {
      json += c;
    }
  }
  return json + "\"";
}

// Leaves the object open: writeEvaluationJson closes it, after adding the tree's number in the
// case of "best".
void writeCountsJson(std::ostream& out, const BracketCounts& c) {
  out << "{\"matched\":" << c.matched << ",\"gold\":" << c.gold << ",\"test\":" << c.test
      << ",\"crossing\":" << c.crossing;
}

void writeSumsJson(std::ostream& out, const ScoreSums& sums) {
  out << "{\"recall\":" << fixed(sums.recall()) << ",\"precision\":" << fixed(sums.precision())
      << ",\"fmeasure\":" << fixed(sums.fMeasure())
      << ",\"completeMatch\":" << fixed(sums.completeMatch())
      << ",\"averageCrossing\":" << fixed(sums.averageCrossing()) << "}";
}

}  // namespace

void writeEvaluationJson(std::ostream& out, const SentenceEvaluation& e) {
  out << "{\"sentence\":" << e.sentence << ",\"id\":" << jsonText(e.id) << ",\"words\":" << e.words
      << ",\"trees\":" << e.trees
      << ",\"problem\":" << (e.problem.empty() ? "null" : jsonText(e.problem))
      << ",\"goldPartial\":" << (e.goldPartial ? "true" : "false") << ",\"goldAt\":";
  if (e.goldAt) {
    out << *e.goldAt + 1;
  } else {
    out << "null";
  }
  out << ",\"first\":";
  writeCountsJson(out, e.first);
  out << "},\"best\":";
  writeCountsJson(out, e.best);
  out << ",\"tree\":";
  // bestTree means something only if trees were scored; otherwise null is written rather than tree
  // 1.
  if (e.trees > 0 && e.problem.empty() && !e.goldPartial) {
    out << e.bestTree + 1;
  } else {
    out << "null";
  }
  // Closes "best" and then the sentence's object, which takes one line of its own.
  out << "}}\n";
}

// One line again, but under the single key "summary", by which a reader can tell it from the
// sentences' lines.
void writeEvaluationSummaryJson(std::ostream& out, const EvaluationSummary& summary) {
  out << "{\"summary\":{\"sentences\":" << summary.sentences << ",\"errors\":" << summary.errors
      << ",\"skipped\":" << summary.skipped << ",\"valid\":" << summary.first.sentences
      << ",\"first\":";
  writeSumsJson(out, summary.first);
  out << ",\"best\":";
  writeSumsJson(out, summary.best);
  out << ",\"goldFound\":" << fixed(summary.goldFoundPercent())
      << ",\"averageTrees\":" << fixed(summary.averageTrees()) << "}}\n";
}

}  // namespace synthor
