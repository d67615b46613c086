// Reading the export format (format 4) as --format=export writes it; blocks from other
// treebanks read too, as long as each has one top node.
#include <algorithm>
#include <map>
#include <optional>

#include "treebank/ExportWriter.h"
#include "treebank/TreebankFile.h"

namespace synthor {

namespace {

// Lower numbers are refused in takeConstituent, which keeps 0 free for the virtual root.
constexpr std::size_t kFirstConstituent = 500;

// Splits at runs of blanks and tabs, so a column with no text would vanish and shift the ones
// after it; hence the "--" for an empty one. The views point into the line's own text.
std::vector<std::string_view> columnsOf(std::string_view line) {
  std::vector<std::string_view> columns;
  for (std::size_t start = 0; start < line.size();) {
    start = line.find_first_not_of(" \t", start);
    if (start == std::string_view::npos) break;
    std::size_t end = line.find_first_of(" \t", start);
    if (end == std::string_view::npos) end = line.size();
    columns.push_back(line.substr(start, end - start));
    start = end;
  }
  return columns;
}

// The test for "--" comes before unescaping: "\x2D-" is not equal to it and comes out as the text
// "--", while a bare "--" gives an empty string.
std::string field(std::string_view column) {
  return column == "--" ? std::string() : unescapeField(column);
}

// Takes digits alone, without sign or blanks. Eighteen digits stay below 10^18, which a 64-bit
// size_t holds, so the value cannot wrap; a longer number is refused like a malformed one.
std::optional<std::size_t> numberIn(std::string_view text) {
  if (text.empty() || text.size() > 18) return std::nullopt;
  std::size_t value = 0;
  for (char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    value = value * 10 + static_cast<std::size_t>(c - '0');
  }
  return value;
}

// A line's text before its "%%" comment, and the comment after it.
std::string_view withoutComment(std::string_view line, std::string_view& comment) {
  // exportField turns a "%" that another follows into "\x25", so a "%%" within a word it wrote
  // does not cut the line here.
  const std::size_t at = line.find("%%");
  comment = at == std::string_view::npos ? std::string_view() : line.substr(at + 2);
  return at == std::string_view::npos ? line : line.substr(0, at);
}

std::string_view trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// The second pair a line's comment carries, "function2:form2".
void readSecondPair(std::string_view comment, TreebankNode& node) {
  comment = trimmed(comment);
  if (comment.empty()) return;
  splitLabel(comment, node.function2, node.form2);
  // Each half is unescaped after the split; the writer puts "--" for an empty one, so "SB:--"
  // leaves form2 empty.
  node.function2 = field(node.function2);
  node.form2 = field(node.form2);
}

struct Child {
  std::size_t first;  // its leftmost word
  bool word;
  std::size_t id;  // a word's position or a constituent's number
};

// A line of the block held until #EOS, because a parent may be named before the line that defines
// it. `line` lets an error found that late point back to its source.
struct PendingNode {
  TreebankNode node;
  std::size_t parent = 0;  // its number: a word's index, or 500 and up
  std::size_t line = 0;
};

// Notes and #BOS open a sentence in file_; word and constituent lines then gather in words_ and
// constituents_, and #EOS has buildTree join them into a tree. Whether a parent exists is checked
// there, since word lines name constituents whose lines come later. The first error stays in
// file_.error, and the sentences taken before it remain in the result.
class ExportReader {
 public:
  TreebankFile read(std::string_view text) {
    file_.format = TreebankFormat::kExport;
    forEachLine(text, [this](std::string_view line, std::size_t number) {
      line_ = number;
      take(line);
      return file_.error.empty();
    });
    if (file_.error.empty() && inBlock_) fail("the file ends inside a block");
    // The result is moved out, so one reader serves one text.
    return std::move(file_);
  }

 private:
  void fail(std::string message) {
    if (!file_.error.empty()) return;
    file_.error = std::move(message);
    file_.line = line_;
  }

  void take(std::string_view line) {
    if (trimmed(line).empty()) return;
    if (line.rfind("%%", 0) == 0) return takeNote(trimmed(line.substr(2)));
    if (line.rfind("#BOS", 0) == 0) return begin(line);
    if (line.rfind("#EOS", 0) == 0) return end();
    if (!inBlock_) return fail("a line outside a #BOS ... #EOS block");
    // A "#" line is a constituent's when digits alone follow in its first column: "#tag" is still
    // a word, while "#12" goes to takeConstituent and is refused as below 500. Index 0 exists
    // because the line starts with "#".
    if (line.rfind("#", 0) == 0 && numberIn(columnsOf(line)[0].substr(1))) {
      return takeConstituent(line);
    }
    takeWord(line);
  }

  TreebankSentence& startSentence(std::size_t number) {
    // The reference returned holds until the next sentence is added, when the vector may move its
    // elements.
    file_.sentences.emplace_back();
    file_.sentences.back().number = number;
    file_.sentences.back().wordsListed = true;
    return file_.sentences.back();
  }

  void takeNote(std::string_view note) {
    // A sentence's record begins with its comment lines and its header: a note after a block
    // begins the next one.
    if (!recordOpen_ || inBlock_) {
      if (inBlock_) return;
      // The number 0 stands until a "sentence" note or the #BOS line gives one.
      startSentence(0);
      recordOpen_ = true;
    }
    TreebankSentence& sentence = file_.sentences.back();
    sentence.notes.emplace_back(note);
    const std::string_view idKey = "# sent_id = ";
    const std::string_view headerKey = "sentence ";
    if (note.rfind(idKey, 0) == 0 && sentence.id.empty()) {
      sentence.id = std::string(trimmed(note.substr(idKey.size())));
    } else if (note.rfind(headerKey, 0) == 0) {
      std::string_view rest = note.substr(headerKey.size());
      // Reads up to the comma, or the whole rest without one: "sentence 12, ..." gives 12. A rest
      // that is not a number changes nothing.
      if (auto number = numberIn(rest.substr(0, rest.find(',')))) sentence.number = *number;
    }
  }

  void begin(std::string_view line) {
    if (inBlock_) return fail("#BOS inside a block");
    std::string_view comment;
    const std::vector<std::string_view> columns = columnsOf(withoutComment(line, comment));
    const std::optional<std::size_t> number =
        columns.size() > 1 ? numberIn(columns[1]) : std::nullopt;
    if (!number) return fail("#BOS without a sentence number");
    // A block belongs to the record before it, or is another tree of the sentence before.
    const bool sameSentence =
        recordOpen_ || (!file_.sentences.empty() && file_.sentences.back().number == *number &&
                        !file_.sentences.back().trees.empty());
    TreebankSentence& sentence = sameSentence ? file_.sentences.back() : startSentence(*number);
    // The block's number overrides one taken from a note.
    sentence.number = *number;
    recordOpen_ = false;
    inBlock_ = true;
    // Must be cleared before readBosComment, which sets it again when the comment has a "partial"
    // part.
    partial_ = false;
    words_.clear();
    constituents_.clear();
    readBosComment(comment, sentence);
  }

  void readBosComment(std::string_view comment, TreebankSentence& sentence) {
    for (std::size_t start = 0; start < comment.size();) {
      std::size_t end = comment.find(';', start);
      if (end == std::string_view::npos) end = comment.size();
      const std::string_view part = trimmed(comment.substr(start, end - start));
      start = end + 1;
      if (part == "partial") partial_ = true;
      const std::size_t equals = part.find('=');
      if (equals == std::string_view::npos) continue;
      if (trimmed(part.substr(0, equals)) == "sent_id" && sentence.id.empty()) {
        // Unescaped here, whereas the id of a "# sent_id" note is taken as it stands. An id found
        // earlier is kept.
        sentence.id = unescapeField(trimmed(part.substr(equals + 1)));
      }
    }
  }

  void takeWord(std::string_view line) {
    std::string_view comment;
    const std::vector<std::string_view> columns = columnsOf(withoutComment(line, comment));
    if (columns.size() < 6) return fail("a word line with fewer than 6 columns");
    PendingNode word;
    word.line = line_;
    word.node.word = true;
    // The index of the word's line within the block, so words_[position] finds the word again in
    // buildTree.
    word.node.position = words_.size();
    // This column does not pass through field(): a bare "--" is kept as the word itself.
    word.node.wordForm = unescapeField(columns[0]);
    word.node.baseForm = field(columns[1]);
    word.node.form = field(columns[2]);
    word.node.keptTags = field(columns[3]);
    // Undoes the writer's morphology(), which joins the tags with "|" to keep them in one column.
    std::replace(word.node.keptTags.begin(), word.node.keptTags.end(), '|', ' ');
    word.node.function = field(columns[4]);
    const std::optional<std::size_t> parent = numberIn(columns[5]);
    if (!parent) return fail("a word line whose parent is not a number");
    word.parent = *parent;
    readSecondPair(comment, word.node);
    words_.push_back(std::move(word));
  }

  void takeConstituent(std::string_view line) {
    std::string_view comment;
    const std::vector<std::string_view> columns = columnsOf(withoutComment(line, comment));
    if (columns.size() < 6) return fail("a constituent line with fewer than 6 columns");
    const std::optional<std::size_t> number = numberIn(columns[0].substr(1));
    const std::optional<std::size_t> parent = numberIn(columns[5]);
    if (!number || *number < kFirstConstituent) return fail("a constituent numbered below 500");
    if (!parent) return fail("a constituent line whose parent is not a number");
    if (constituents_.count(*number)) return fail("a constituent number given twice");
    PendingNode constituent;
    constituent.line = line_;
    constituent.node.form = field(columns[2]);
    constituent.node.function = field(columns[4]);
    constituent.parent = *parent;
    // This label marks the tree as partial even when the #BOS comment does not.
    if (constituent.node.form == "PARTIAL-TREE") partial_ = true;
    readSecondPair(comment, constituent.node);
    constituents_.emplace(*number, std::move(constituent));
  }

  void end() {
    if (!inBlock_) return fail("#EOS outside a block");
    inBlock_ = false;
    TreebankSentence& sentence = file_.sentences.back();
    // Once listed, the words stay those of the sentence's earlier block; a further tree does not
    // replace them.
    if (sentence.words.empty()) {
      for (const PendingNode& word : words_) sentence.words.push_back(word.node);
    }
    // No tree and no error means a block with neither words nor constituents: its sentence stays,
    // without a tree from it.
    std::optional<TreebankTree> tree = buildTree();
    if (tree) sentence.trees.push_back(std::move(*tree));
  }

  // Whether `parent` names a constituent of the block (or the virtual root, 0).
  bool defined(std::size_t parent) const { return parent == 0 || constituents_.count(parent); }

  // The order of the checks matters. Once every parent is known to exist, at() cannot throw; once
  // cycles are ruled out, every constituent leads up to a top; with a single top, the walk down
  // from it reaches them all.
  std::optional<TreebankTree> buildTree() {
    for (const PendingNode& word : words_) {
      if (!defined(word.parent)) return failAt(word.line, "a word's parent is not defined");
    }
    for (const auto& [number, constituent] : constituents_) {
      if (!defined(constituent.parent)) {
        return failAt(constituent.line, "a constituent's parent is not defined");
      }
    }
    // Each constituent's leftmost word, which orders siblings; a walk up longer than the number
    // of constituents has met a cycle.
    std::map<std::size_t, std::size_t> leftmost;
    for (const PendingNode& word : words_) {
      std::size_t at = word.parent;
      // With two constituents, the chain 500, 501, 0 ends after steps 0 and 1. If 501 pointed back
      // to 500, the walk would reach step 3, which exceeds 2, and fail.
      for (std::size_t steps = 0; at != 0; ++steps) {
        if (steps > constituents_.size()) return failAt(word.line, "the parents form a cycle");
        auto [slot, added] = leftmost.emplace(at, word.node.position);
        if (!added) slot->second = std::min(slot->second, word.node.position);
        at = constituents_.at(at).parent;
      }
    }
    // The walk from the words misses a cycle that no word hangs under, such as 500 and 501 naming
    // each other. Left in, it would drop out of the tree unnoticed.
    for (const auto& [number, constituent] : constituents_) {
      std::size_t at = constituent.parent;
      for (std::size_t steps = 0; at != 0; ++steps) {
        if (steps > constituents_.size()) {
          return failAt(constituent.line, "the parents form a cycle");
        }
        at = constituents_.at(at).parent;
      }
    }
    // Words that hang from 0 are not counted as tops: they stay in the sentence's words but get no
    // node in the tree.
    std::vector<std::size_t> tops;
    for (const auto& [number, constituent] : constituents_) {
      if (constituent.parent == 0) tops.push_back(number);
    }
    if (tops.size() > 1) return failAt(line_, "more than one constituent hangs from 0");
    TreebankTree tree;
    tree.partial = partial_;
    // Without cycles, any constituents would include a top, so no top means the block has none.
    if (tops.empty()) return wordTree(tree);
    // Children in order of their leftmost words; a constituent over no word comes last.
    std::map<std::size_t, std::vector<Child>> children;
    for (const PendingNode& word : words_) {
      if (word.parent != 0) {
        children[word.parent].push_back({word.node.position, true, word.node.position});
      }
    }
    for (const auto& [number, constituent] : constituents_) {
      if (constituent.parent == 0) continue;
      const auto found = leftmost.find(number);
      // The word count lies past every position: in a block of 5 words an empty constituent gets 5
      // and sorts behind siblings that cover words.
      const std::size_t first = found == leftmost.end() ? words_.size() : found->second;
      children[constituent.parent].push_back({first, false, number});
    }
    // Breadth first from the top: a node before its children.
    std::vector<std::size_t> queue{tops[0]};  // the constituents' numbers, by node
    tree.nodes.push_back(constituents_.at(tops[0]).node);
    for (std::size_t next = 0; next < queue.size(); ++next) {
      if (tree.nodes[next].word) continue;
      std::vector<Child>& list = children[queue[next]];
      // Constituents may be discontinuous. If #500 holds words 0 and 3 and #501 holds words 1 and
      // 2, then #501 under #500 sorts between the two words, by the keys 0, 1, 3.
      std::sort(list.begin(), list.end(), [](const Child& a, const Child& b) {
        return a.first != b.first ? a.first < b.first : a.word > b.word;
      });
      for (const Child& child : list) {
        // queue and tree.nodes grow in step, so the node at an index belongs to the queue entry at
        // the same index, and the size before the push is the child's index. A word's entry is a
        // filler 0 that is never looked up, as words are skipped above.
        tree.nodes[next].children.push_back(tree.nodes.size());
        tree.nodes.push_back(child.word ? words_[child.id].node : constituents_.at(child.id).node);
        queue.push_back(child.word ? 0 : child.id);
      }
    }
    return tree;
  }

  // A block without constituents: its tree is one word, the first that hangs from 0 with an
  // edge, else the first word.
  std::optional<TreebankTree> wordTree(TreebankTree& tree) {
    if (words_.empty()) return std::nullopt;
    const PendingNode* root = &words_.front();
    for (const PendingNode& word : words_) {
      // writeWord gives a word outside the tree the edge "--", which reads as an empty function,
      // so a filled one points to the tree's own word.
      if (!word.node.function.empty()) {
        root = &word;
        break;
      }
    }
    tree.nodes.push_back(root->node);
    return tree;
  }

  // Lends fail() the line where the fault lies, then restores the current one. The nullopt lets
  // buildTree report and return in one statement.
  std::nullopt_t failAt(std::size_t line, std::string message) {
    const std::size_t here = line_;
    line_ = line;
    fail(std::move(message));
    line_ = here;
    return std::nullopt;
  }

  TreebankFile file_;
  std::size_t line_ = 0;
  bool inBlock_ = false;
  bool recordOpen_ = false;  // "%%" lines have begun a sentence that no block has followed yet
  bool partial_ = false;
  // The lines of the current block, cleared at #BOS; a word's index is its position.
  std::vector<PendingNode> words_;
  // Keyed by the number after "#", which takeConstituent keeps unique and at 500 or above.
  std::map<std::size_t, PendingNode> constituents_;
};

}  // namespace

TreebankFile readExport(std::string_view text) { return ExportReader().read(text); }

}  // namespace synthor
