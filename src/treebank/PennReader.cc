// Reading Penn brackets as --format=penn writes them: a tree a line, and in corpus output the
// sentences' comment lines and "# sentence N, line L" headers, which group the trees.
#include <optional>

#include "treebank/ExportWriter.h"
#include "treebank/TreebankFile.h"

namespace synthor {

namespace {

// Compared with the root's label as it stands in the line, before escapes are undone.
const char kPartialRoot[] = "PARTIAL-TREE";

// A label or word as the writer escaped it.
std::string pennText(std::string_view atom) {
  // Stands for an empty text only as the whole atom; inside a longer atom it is kept as it is.
  if (atom == "-NONE-") return "";
  std::string text;
  for (std::size_t at = 0; at < atom.size();) {
    if (atom.compare(at, 5, "-LRB-") == 0) {
      text += '(';
      at += 5;
    } else if (atom.compare(at, 5, "-RRB-") == 0) {
      text += ')';
      at += 5;
    } else if (atom[at] == '\\') {
      // An escape runs to the next one or the next bracket name at most.
      std::size_t end = at + 1;
      // A doubled backslash is taken as a pair, so its second half cannot start another escape.
      if (end < atom.size() && atom[end] == '\\') {
        ++end;
      } else if (end < atom.size()) {
        end = std::min(atom.size(), end + (atom[end] == 'u' ? 5 : atom[end] == 'x' ? 3 : 1));
      }
      text += unescapeField(atom.substr(at, end - at));
      at = end;
    } else {
      text += atom[at++];
    }
  }
  return text;
}

// Reads one line in a single pass with a stack of open nodes. "(A:b (C:d dog))" gives node 0 with
// child 1, and node 1, itself the word "dog" at position 0.
class BracketLine {
 public:
  explicit BracketLine(std::string_view line) : line_(line) {}

  // The tree of the line, or nothing with `error` set.
  std::optional<TreebankTree> read(std::string& error) {
    TreebankTree tree;
    std::vector<std::size_t> open;  // the nodes whose ")" has not come yet
    std::size_t leaves = 0;
    for (;;) {
      skipBlanks();
      if (at_ == line_.size()) break;
      if (line_[at_] == '(') {
        ++at_;
        skipBlanks();
        const std::string_view label = atom();
        TreebankNode node;
        splitLabel(pennText(label), node.function, node.form);
        if (open.empty() && !tree.nodes.empty()) return failed(error, "more than one tree");
        // The size before push_back is the index the new node is about to get. Appending nodes as
        // their brackets open also keeps each one before its children.
        if (!open.empty()) tree.nodes[open.back()].children.push_back(tree.nodes.size());
        if (open.empty() && label == kPartialRoot) tree.partial = true;
        open.push_back(tree.nodes.size());
        tree.nodes.push_back(std::move(node));
        continue;
      }
      if (line_[at_] == ')') {
        ++at_;
        if (open.empty()) return failed(error, "a \")\" that closes nothing");
        TreebankNode& node = tree.nodes[open.back()];
        // Refuses "(A:b)", so a finished node either is a word or has children.
        if (node.children.empty() && !node.word) return failed(error, "a node without children");
        open.pop_back();
        continue;
      }
      if (open.empty()) return failed(error, "a word outside brackets");
      TreebankNode& node = tree.nodes[open.back()];
      // A word has to be alone in its brackets, because the node around it becomes the word
      // itself.
      if (!node.children.empty() || node.word) return failed(error, "a word beside other children");
      node.word = true;
      // The character here is neither a blank nor a bracket, so atom() takes at least one and the
      // loop moves on.
      node.wordForm = pennText(atom());
      node.position = leaves++;
    }
    if (!open.empty()) return failed(error, "a \"(\" that is not closed");
    if (tree.nodes.empty()) return failed(error, "no tree");
    return tree;
  }

 private:
  void skipBlanks() {
    while (at_ < line_.size() && (line_[at_] == ' ' || line_[at_] == '\t')) ++at_;
  }

  std::string_view atom() {
    const std::size_t start = at_;
    while (at_ < line_.size() && line_[at_] != ' ' && line_[at_] != '\t' && line_[at_] != '(' &&
           line_[at_] != ')') {
      ++at_;
    }
    return line_.substr(start, at_ - start);
  }

  // Returning nullopt_t lets the caller fail in one statement, as it converts to an empty
  // optional.
  static std::nullopt_t failed(std::string& error, const char* message) {
    error = message;
    return std::nullopt;
  }

  std::string_view line_;
  std::size_t at_ = 0;
};

// Groups the trees of a text into sentences. After a header the trees go to that header's sentence
// until an empty line; outside such a record each tree starts a sentence of its own.
class PennReader {
 public:
  TreebankFile read(std::string_view text) {
    forEachLine(text, [this](std::string_view line, std::size_t number) {
      take(line, number);
      // Returning false ends the walk at the first mistake, so the error and its line number are
      // not overwritten.
      return file_.error.empty();
    });
    return std::move(file_);
  }

 private:
  void take(std::string_view line, std::size_t number) {
    const std::size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) {
      header_ = false;  // an empty line ends a corpus record
      return;
    }
    line.remove_prefix(first);
    if (line[0] == '#') return takeComment(line);
    std::string error;
    std::optional<TreebankTree> tree = BracketLine(line).read(error);
    if (!tree) {
      file_.error = error;
      file_.line = number;
      return;
    }
    // Without a header the sentence gets its place in the file as its number, from 1.
    if (!header_) startSentence(file_.sentences.size() + 1);
    TreebankSentence& sentence = file_.sentences.back();
    // Only the first tree gives the words, since further trees of the sentence would repeat them.
    // They are copied before split constituents are joined.
    if (sentence.trees.empty()) {
      for (const TreebankNode& node : tree->nodes) {
        if (node.word) sentence.words.push_back(node);
      }
    }
    sentence.trees.push_back(joinSplitConstituents(*tree));
  }

  void startSentence(std::size_t number) {
    file_.sentences.emplace_back();
    file_.sentences.back().number = number;
    // The id goes to one sentence and is then cleared, so that the next one without an id does not
    // inherit it.
    file_.sentences.back().id = pendingId_;
    pendingId_.clear();
  }

  void takeComment(std::string_view line) {
    const std::string_view idKey = "# sent_id = ";
    const std::string_view headerKey = "# sentence ";
    if (line.rfind(idKey, 0) == 0 && !header_) {
      std::string_view id = line.substr(idKey.size());
      while (!id.empty() && (id.back() == ' ' || id.back() == '\t')) id.remove_suffix(1);
      // The first id line wins when several come before a sentence.
      if (pendingId_.empty()) pendingId_ = std::string(id);
    } else if (line.rfind(headerKey, 0) == 0) {
      std::size_t number = 0;
      for (char c : line.substr(headerKey.size())) {
        if (c < '0' || c > '9') break;
        number = number * 10 + static_cast<std::size_t>(c - '0');
      }
      startSentence(number);
      header_ = true;
    }
  }

  TreebankFile file_;
  bool header_ = false;    // the trees that follow belong to the last header's sentence
  std::string pendingId_;  // from a comment line before a header
};

}  // namespace

TreebankFile readPenn(std::string_view text) { return PennReader().read(text); }

}  // namespace synthor
