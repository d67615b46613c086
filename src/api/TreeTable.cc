#include "api/TreeTable.h"

#include <unordered_map>

#include "engine/ParseContext.h"
#include "output/TreeShape.h"
#include "output/WordPositions.h"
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
  TableBuilder(TreeTable& table, ParseContext* context) : table_(table), context_(context) {}

  void addWords(const std::vector<Token*>& words) {
    for (const Token* word : words) {
      TreeTable::Node node = recordOf(*word);
      node.linked = word->getPrevious() != nullptr;
      table_.words.push_back(node);
    }
    charge(words.size());
  }

  void addTree(const Token& root, bool partial, const std::vector<Token*>& words) {
    const TreeShape shape = shapeOf(root);
    const std::vector<std::size_t> positions = sentencePositions(words, shape);
    const std::uint32_t base = narrow(table_.nodes.size());
    table_.roots.push_back(base);
    for (const TreeNode& shaped : shape.nodes) {
      TreeTable::Node node = recordOf(*shaped.token);
      const WordSpan span = spanOf(shaped, positions, words.size());
      node.start = narrow(span.start);
      node.end = narrow(span.end);
      if (shaped.token->builtBy != Token::kNoRule) node.rule = shaped.token->builtBy;
      if (!shaped.word) {
        node.kind = TreeTable::Kind::constituent;
        node.first = narrow(table_.links.size());
        node.count = narrow(shaped.children.size());
        for (std::size_t child : shaped.children) table_.links.push_back(base + narrow(child));
      }
      if (&shaped != &shape.nodes.front()) node.parent = base + narrow(shaped.parent);
      table_.nodes.push_back(node);
    }
    // Children follow their parent: going backwards, a node's subtree ends where its last
    // child's does.
    for (std::size_t i = table_.nodes.size(); i-- > base;) {
      TreeTable::Node& node = table_.nodes[i];
      node.after = node.count > 0 && node.kind == TreeTable::Kind::constituent
                       ? table_.nodes[table_.links[node.first + node.count - 1]].after
                       : narrow(i + 1);
    }
    table_.nodes[base].partialRoot = partial;
    charge(shape.nodes.size());
  }

 private:
  TreeTable::Node recordOf(const Token& token) {
    TreeTable::Node node;
    const std::string* strings[6] = {&token.function, &token.form,     &token.function2,
                                     &token.form2,    &token.wordForm, &token.baseForm};
    for (int i = 0; i < 6; ++i) node.strings[i] = intern(*strings[i]);
    if (const std::string* kept = keptTagsOf(token)) node.keptTags = intern(*kept);
    if (const std::string* tags = cohortTagsOf(token)) node.cohortTags = intern(*tags);
    if (std::optional<ChildRange> readings = readingsOf(token)) {
      node.kind = TreeTable::Kind::ambiguousWord;
      node.first = narrow(table_.readings.size());
      node.count = narrow(readings->size());
      node.readingList = narrow(table_.readingLists.size());
      std::vector<Reading> listed;
      for (const Token* reading : *readings) {
        table_.readings.push_back(recordOf(*reading));
        listed.push_back({reading->function, reading->form, reading->function2, reading->form2,
                          reading->wordForm, reading->baseForm});
      }
      table_.readingLists.push_back(std::move(listed));
    }
    return node;
  }

  std::uint32_t intern(const std::string& text) {
    if (text.empty()) return 0;
    auto [found, added] = byAddress_.try_emplace(&text, narrow(table_.texts.size()));
    if (added) {
      table_.texts.push_back(text);
      textBytes_ += text.capacity() + sizeof(std::string) + kBytesPerEntry;
    }
    return found->second;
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

  static constexpr std::size_t kBytesPerEntry = 32;  // an entry of the address map
  TreeTable& table_;
  ParseContext* context_;
  std::unordered_map<const std::string*, std::uint32_t> byAddress_;
  std::size_t textBytes_ = 0;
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
  TableBuilder builder(table, context);
  builder.addWords(words);
  table.complete = selection.complete;
  for (const Token* root : selection.trees) builder.addTree(*root, !selection.complete, words);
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
        made =
            arena_.make<TokenGroup>(arena_.children(children), s(0), s(1), s(2), s(3), s(4), s(5));
        break;
      case TreeTable::Kind::ambiguousWord: {
        std::vector<Token*> readings;
        for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
          readings.push_back(make(table_.readings[i], {}));
        }
        made = arena_.make<TokenSet>(arena_.children(readings), s(0), s(1), s(2), s(3), s(4), s(5));
        break;
      }
      case TreeTable::Kind::word:
        if (node.keptTags != TreeTable::kNone) {
          made = arena_.make<TaggedReading>(
              s(0), s(1), s(2), s(3), s(4), s(5), table_.text(node.keptTags),
              node.cohortTags != TreeTable::kNone ? table_.text(node.cohortTags) : std::string());
        } else {
          made = arena_.make<Token>(s(0), s(1), s(2), s(3), s(4), s(5));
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
