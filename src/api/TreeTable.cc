#include "api/TreeTable.h"

#include <algorithm>
#include <cstdint>
#include <typeinfo>

#include "engine/ParseContext.h"
#include "output/TreeShape.h"
#include "tokens/TaggedReading.h"
#include "tokens/Token.h"

namespace synthor::api {

namespace {

std::uint32_t narrow(std::size_t value) { return static_cast<std::uint32_t>(value); }

// Builds the table. Strings are interned by address: a token's strings are its arena's pooled
// texts (or the grammar's), which stay put while the parse lives, so equal addresses are equal
// texts and most look-ups find one.
class TableBuilder {
 public:
  // The walks' lists get room for a sentence of `words` words at once, rather than growing
  // from nothing sentence after sentence: a tree has about twice as many nodes as words.
  TableBuilder(TreeTable& table, ParseContext* context, std::size_t words)
      : table_(table), context_(context) {
    sentenceForms_.reserve(words);
    punctuation_.reserve(words);
    pending_.reserve(words + 1);
    wordNodes_.reserve(words);
    firstWords_.reserve(2 * words + 1);
    endWords_.reserve(2 * words + 1);
    positions_.reserve(words);
  }

  void addWords(const std::vector<Token*>& words) {
    for (const Token* word : words) {
      TreeTable::Node node = recordOf(*word);
      node.linked = word->getPrevious() != nullptr;
      table_.words.push_back(node);
    }
    // What places a tree's words among the sentence's (as the writers place them): where the
    // parse began, after the last malformed line, and each word's form and punctuation.
    for (std::size_t i = 0; i < words.size(); ++i) {
      if (!words[i]->getPrevious()) firstParsed_ = i;
      sentenceForms_.push_back(&wordFormOf(*words[i]));
      punctuation_.push_back(words[i]->isPunctuation());
    }
    charge(words.size());
  }

  // The nodes of one tree, depth first, the root first, as the writers walk it; each node's span
  // is worked out as theirs is (output/WordPositions).
  void addTree(const Token& root, bool partial) {
    const std::uint32_t base = narrow(table_.nodes.size());
    table_.roots.push_back(base);
    wordNodes_.clear();
    firstWords_.clear();
    endWords_.clear();
    pending_.clear();
    pending_.push_back({&root, TreeTable::kNone, 0});
    while (!pending_.empty()) {
      const Pending next = pending_.back();
      pending_.pop_back();
      const std::uint32_t index = narrow(table_.nodes.size());
      TreeTable::Node node = recordOf(*next.token);
      node.parent = next.parent;
      if (next.token->builtBy != Token::kNoRule) node.rule = next.token->builtBy;
      if (next.parent != TreeTable::kNone) {
        table_.links[table_.nodes[next.parent].first + next.ordinal] = index;
      }
      const std::uint32_t words = narrow(wordNodes_.size());
      firstWords_.push_back(words);
      if (next.token->kind() == TokenKind::group) {
        const ChildRange children = next.token->children();
        node.kind = TreeTable::Kind::constituent;
        node.first = narrow(table_.links.size());
        node.count = narrow(children.size());
        table_.links.resize(table_.links.size() + children.size());
        // Pushed right to left, so that they come off left to right.
        for (std::size_t i = children.size(); i-- > 0;) {
          pending_.push_back({children[i], index, narrow(i)});
        }
        endWords_.push_back(words);
      } else {
        wordNodes_.push_back(next.token);
        endWords_.push_back(words + 1);
      }
      table_.nodes.push_back(node);
    }
    spanNodes(base);
    table_.nodes[base].partialRoot = partial;
    charge(table_.nodes.size() - base);
  }

 private:
  struct Pending {
    const Token* token;
    std::uint32_t parent;   // its node, or kNone for the root
    std::uint32_t ordinal;  // among the parent's children
  };

  // The word form a word shows: its own, or an ambiguous word's first reading's that has one.
  static const std::string& wordFormOf(const Token& token) {
    std::optional<ChildRange> readings = token.readings();
    if (!readings) return token.wordForm();
    for (const Token* reading : *readings) {
      if (!reading->wordForm().empty()) return reading->wordForm();
    }
    static const std::string none;
    return none;
  }

  // Each word's place among the sentence's words: from where the parse began, past punctuation
  // a rule looked through; a constituent from its first child's first word to its last child's
  // last (the children come after it, so going backwards sees them first). A node's subtree ends
  // where its last child's does.
  void spanNodes(std::uint32_t base) {
    positions_.clear();
    std::size_t cursor = firstParsed_;
    const std::size_t sentence = sentenceForms_.size();
    for (const Token* word : wordNodes_) {
      const std::string& form = wordFormOf(*word);
      std::size_t at = cursor;
      while (at + 1 < sentence && punctuation_[at] && *sentenceForms_[at] != form) ++at;
      positions_.push_back(at);
      cursor = at + 1;
    }
    for (std::size_t i = table_.nodes.size(); i-- > base;) {
      TreeTable::Node& node = table_.nodes[i];
      const std::size_t at = i - base;
      if (node.kind == TreeTable::Kind::constituent && node.count > 0) {
        const std::size_t first = table_.links[node.first] - base;
        const std::size_t last = table_.links[node.first + node.count - 1] - base;
        firstWords_[at] = firstWords_[first];
        endWords_[at] = endWords_[last];
        node.after = table_.nodes[last + base].after;
      } else {
        node.after = narrow(i + 1);
      }
      const std::uint32_t firstWord = firstWords_[at];
      const std::uint32_t endWord = endWords_[at];
      const std::size_t start = firstWord < positions_.size() ? positions_[firstWord] : 0;
      std::size_t end = endWord > firstWord ? positions_[endWord - 1] + 1 : start;
      if (end > sentence) end = sentence;
      node.start = narrow(start);
      node.end = narrow(end);
    }
  }

  TreeTable::Node recordOf(const Token& token) {
    TreeTable::Node node;
    const std::string* strings[6] = {&token.function(), &token.form(),     &token.function2(),
                                     &token.form2(),    &token.wordForm(), &token.baseForm()};
    for (int i = 0; i < 6; ++i) node.strings[i] = intern(*strings[i]);
    if (const TaggedReading* tagged = taggedReadingOf(token)) {  // few inputs have them
      node.keptTags = intern(tagged->keptTags);
      node.cohortTags = intern(tagged->cohortTags);
    }
    if (std::optional<ChildRange> readings = token.readings()) {
      node.kind = TreeTable::Kind::ambiguousWord;
      node.first = narrow(table_.readings.size());
      node.count = narrow(readings->size());
      node.readingList = narrow(table_.readingLists.size());
      std::vector<Reading> listed;
      for (const Token* reading : *readings) {
        table_.readings.push_back(recordOf(*reading));
        listed.push_back({reading->function(), reading->form(), reading->function2(),
                          reading->form2(), reading->wordForm(), reading->baseForm()});
      }
      table_.readingLists.push_back(std::move(listed));
    }
    return node;
  }

  // The text's number, by its address in an open-addressing table at most half full.
  std::uint32_t intern(const std::string& text) {
    if (text.empty()) return 0;
    if (2 * (table_.texts.size() + 1) > slots_.size()) grow();
    const std::size_t mask = slots_.size() - 1;
    for (std::size_t at = slotOf(&text) & mask;; at = (at + 1) & mask) {
      Slot& slot = slots_[at];
      if (slot.text == &text) return slot.number;
      if (slot.text) continue;
      slot = {&text, narrow(table_.texts.size())};
      table_.texts.push_back(text);
      textBytes_ += text.capacity() + sizeof(std::string);
      return slot.number;
    }
  }

  struct Slot {
    const std::string* text = nullptr;
    std::uint32_t number = 0;
  };

  static std::size_t slotOf(const std::string* text) {
    return static_cast<std::size_t>(
        (reinterpret_cast<std::uintptr_t>(text) >> 3) * 0x9E3779B97F4A7C15ull >> 16);
  }

  void grow() {
    std::vector<Slot> old(std::max<std::size_t>(64, 2 * slots_.size()));
    old.swap(slots_);
    textBytes_ += (slots_.size() - old.size()) * sizeof(Slot);
    const std::size_t mask = slots_.size() - 1;
    for (const Slot& slot : old) {
      if (!slot.text) continue;
      std::size_t at = slotOf(slot.text) & mask;
      while (slots_[at].text) at = (at + 1) & mask;
      slots_[at] = slot;
    }
  }

  // What the table has grown by since the last charge goes to the budget, and its work to the
  // clock.
  void charge(std::size_t work) {
    if (!context_) return;
    const std::size_t now = table_.bytes() + textBytes_;
    context_->budget.charge(now - charged_);
    charged_ = now;
    context_->checkBudget(work);
  }

  TreeTable& table_;
  ParseContext* context_;
  std::vector<Slot> slots_;
  std::size_t textBytes_ = 0;
  // The sentence's words, for placing a tree's words among them.
  std::size_t firstParsed_ = 0;
  std::vector<const std::string*> sentenceForms_;
  std::vector<bool> punctuation_;
  // One tree's walk: what is still to visit, its word nodes, each node's words (as numbers of
  // word nodes) and each word node's place in the sentence.
  std::vector<Pending> pending_;
  std::vector<const Token*> wordNodes_;
  std::vector<std::uint32_t> firstWords_;
  std::vector<std::uint32_t> endWords_;
  std::vector<std::size_t> positions_;
  std::size_t charged_ = 0;
};

}  // namespace

std::size_t TreeTable::bytes() const {
  return (nodes.capacity() + readings.capacity() + words.capacity()) * sizeof(Node) +
         (links.capacity() + roots.capacity()) * sizeof(std::uint32_t) +
         readingLists.capacity() * sizeof(std::vector<Reading>) +
         texts.capacity() * sizeof(std::string);
}

void buildTreeTable(TreeTable& table, const std::vector<Token*>& words,
                    const TreeSelection& selection, ParseContext* context) {
  // Room for what most sentences need, taken at once rather than grown by doubling: a tree has
  // about twice as many nodes as the sentence has words, and few texts besides the words'.
  const std::size_t trees = std::min<std::size_t>(selection.trees.size(), 4);
  table.words.reserve(words.size());
  table.nodes.reserve(2 * words.size() * trees + 1);
  table.links.reserve(2 * words.size() * trees);
  table.roots.reserve(selection.trees.size());
  table.texts.reserve(3 * words.size() + 8);
  TableBuilder builder(table, context, words.size());
  builder.addWords(words);
  table.complete = selection.complete;
  for (const Token* root : selection.trees) builder.addTree(*root, !selection.complete);
}

namespace {

// Makes the tokens of one node's record; `children` are those of a constituent, made already.
class TokenMaker {
 public:
  TokenMaker(const TreeTable& table, TokenArena& arena) : table_(table), arena_(arena) {}

  Token* make(const TreeTable::Node& node, const std::vector<Token*>& children) {
    const auto s = [&](int i) -> const std::string& { return table_.text(node.strings[i]); };
    Token* made = nullptr;
    switch (node.kind) {
      case TreeTable::Kind::constituent:
        made = arena_.group(arena_.children(children), s(0), s(1), s(2), s(3), s(4), s(5));
        break;
      case TreeTable::Kind::ambiguousWord: {
        std::vector<Token*> readings;
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
          readings.push_back(make(table_.readings[i], {}));
        }
        made = arena_.readingSet(arena_.children(readings), s(0), s(1), s(2), s(3), s(4), s(5));
        break;
      }
      case TreeTable::Kind::word:
        if (node.keptTags != TreeTable::kNone) {
          made = arena_.taggedReading(
              s(0), s(1), s(2), s(3), s(4), s(5), table_.text(node.keptTags),
              node.cohortTags != TreeTable::kNone ? table_.text(node.cohortTags) : std::string());
        } else {
          made = arena_.word(s(0), s(1), s(2), s(3), s(4), s(5));
        }
        break;
    }
    if (node.rule != TreeTable::kNone) made->builtBy = node.rule;
    return made;
  }

 private:
  const TreeTable& table_;
  TokenArena& arena_;
};

}  // namespace

void rebuildTrees(const TreeTable& table, const std::vector<std::uint32_t>& roots, bool complete,
                  RebuiltTrees& rebuilt) {
  TokenMaker maker(table, rebuilt.arena);
  Token* previous = nullptr;
  for (const TreeTable::Node& word : table.words) {
    Token* made = maker.make(word, {});
    // Only whether a word has a previous token counts (where the parse began, after the last
    // malformed line); a first word that had one gets a stand-in.
    if (word.linked) made->setPrevious(previous ? previous : maker.make({}, {}));
    rebuilt.words.push_back(made);
    previous = made;
  }
  rebuilt.selection.complete = complete;
  std::vector<Token*> made;
  std::vector<Token*> children;
  for (std::uint32_t root : roots) {
    // A subtree's nodes follow its root, children after their parents: made from the last back,
    // every child is made before its parent.
    const std::uint32_t after = table.nodes[root].after;
    made.assign(after - root, nullptr);
    for (std::uint32_t i = after; i-- > root;) {
      const TreeTable::Node& node = table.nodes[i];
      children.clear();
      if (node.kind == TreeTable::Kind::constituent) {
        for (std::uint32_t link = node.first; link < node.first + node.count; ++link) {
          children.push_back(made[table.links[link] - root]);
        }
      }
      made[i - root] = maker.make(node, children);
    }
    rebuilt.selection.trees.push_back(made[0]);
  }
}

}  // namespace synthor::api
