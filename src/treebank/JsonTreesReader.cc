// Reading JSON Lines as --format=json writes them: a document a sentence, with its words and
// its trees as nested objects.
#include <limits>

#include "treebank/JsonValue.h"
#include "treebank/SentenceId.h"
#include "treebank/TreebankFile.h"

namespace synthor {

namespace {

const char kPartialRoot[] = "PARTIAL TREE";

// The strings of a word or node; an ambiguous word's labels join its readings' with "|", as
// the tree line format shows it.
TreebankNode nodeOf(const JsonDocument& doc, std::size_t at) {
  TreebankNode node;
  node.function = doc.stringMember(at, "function");
  node.form = doc.stringMember(at, "form");
  node.function2 = doc.stringMember(at, "function2");
  node.form2 = doc.stringMember(at, "form2");
  node.wordForm = doc.stringMember(at, "wordForm");
  node.baseForm = doc.stringMember(at, "baseForm");
  if (const std::optional<std::size_t> tags = doc.member(at, "tags")) {
    for (std::size_t tag : doc.values[*tags].items) {
      if (!node.keptTags.empty()) node.keptTags += ' ';
      node.keptTags += doc.values[tag].text;
    }
  }
  const std::optional<std::size_t> readings = doc.member(at, "readings");
  if (!readings || doc.values[*readings].items.empty()) return node;
  node.function.clear();
  node.form.clear();
  const std::vector<std::size_t>& items = doc.values[*readings].items;
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (i > 0) {
      node.function += '|';
      node.form += '|';
    }
    node.function += doc.stringMember(items[i], "function");
    node.form += doc.stringMember(items[i], "form");
  }
  if (node.baseForm.empty()) node.baseForm = doc.stringMember(items[0], "baseForm");
  return node;
}

std::size_t numberMember(const JsonDocument& doc, std::size_t at, std::string_view key) {
  const std::optional<std::size_t> found = doc.member(at, key);
  if (!found || doc.values[*found].kind != JsonValue::Kind::kNumber) return 0;
  const double number = doc.values[*found].number;
  if (!(number > 0)) return 0;  // NaN too
  // A number past the largest position has no conversion: it stands at the far end.
  constexpr std::size_t kLargest = std::numeric_limits<std::size_t>::max();
  if (number >= static_cast<double>(kLargest)) return kLargest;
  return static_cast<std::size_t>(number);
}

TreebankTree treeOf(const JsonDocument& doc, std::size_t root) {
  TreebankTree tree;
  struct Pending {
    std::size_t value;
    std::size_t parent;  // the node it goes under; the root's is itself
  };
  std::vector<Pending> queue{{root, 0}};
  for (std::size_t next = 0; next < queue.size(); ++next) {
    const std::size_t at = queue[next].value;
    TreebankNode node = nodeOf(doc, at);
    const std::optional<std::size_t> children = doc.member(at, "children");
    node.word = !children;
    node.position = numberMember(doc, at, "start");
    if (!node.word) {
      node.wordForm.clear();
      node.baseForm.clear();
    }
    const std::size_t index = tree.nodes.size();
    if (next > 0) tree.nodes[queue[next].parent].children.push_back(index);
    tree.nodes.push_back(std::move(node));
    if (children) {
      for (std::size_t child : doc.values[*children].items) queue.push_back({child, index});
    }
  }
  tree.partial = !tree.nodes.empty() && tree.nodes[0].function == kPartialRoot;
  return tree;
}

std::string commentsOf(const JsonDocument& doc) {
  std::string comments;
  if (const std::optional<std::size_t> lines = doc.member(0, "comments")) {
    for (std::size_t line : doc.values[*lines].items) comments += doc.values[line].text + "\n";
  }
  return comments;
}

}  // namespace

TreebankFile readJsonTrees(std::string_view text) {
  TreebankFile file;
  file.format = TreebankFormat::kJson;
  forEachLine(text, [&file](std::string_view line, std::size_t number) {
    if (line.find_first_not_of(" \t") == std::string_view::npos) return true;
    const JsonDocument doc = readJson(line);
    if (!doc.error.empty() || doc.values.empty() ||
        doc.values[0].kind != JsonValue::Kind::kObject) {
      file.error = doc.error.empty() ? "not a JSON object" : doc.error;
      file.line = number;
      return false;
    }
    const std::optional<std::size_t> trees = doc.member(0, "trees");
    if (!trees) return true;  // the comments after the last sentence, or a count
    TreebankSentence sentence;
    sentence.number = numberMember(doc, 0, "sentence");
    if (sentence.number == 0) sentence.number = file.sentences.size() + 1;
    sentence.id = sentenceIdIn(commentsOf(doc));
    sentence.wordsListed = true;
    if (const std::optional<std::size_t> words = doc.member(0, "words")) {
      for (std::size_t word : doc.values[*words].items) {
        sentence.words.push_back(nodeOf(doc, word));
        sentence.words.back().word = true;
        sentence.words.back().position = sentence.words.size() - 1;
      }
    }
    // A record that says it is not complete holds partial trees, whatever its roots are called.
    const std::optional<std::size_t> complete = doc.member(0, "complete");
    const bool partial = complete && doc.values[*complete].kind == JsonValue::Kind::kBool &&
                         !doc.values[*complete].boolean;
    for (std::size_t tree : doc.values[*trees].items) {
      sentence.trees.push_back(joinSplitConstituents(treeOf(doc, tree)));
      if (partial) sentence.trees.back().partial = true;
    }
    file.sentences.push_back(std::move(sentence));
    return true;
  });
  return file;
}

}  // namespace synthor
