// A parse's results in one flat, owned table: every node of every selected tree (depth first,
// each tree's root first), the sentence's words, and the strings they name, each text once.
// It is all a kept Parse holds of its sentence: the tokens go with the parse, and the writers
// are handed tokens made again from the table (RebuiltTrees).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "api/synthor.h"
#include "engine/TreeSelection.h"
#include "tokens/TokenArena.h"

namespace synthor {
struct ParseContext;
}

namespace synthor::api {

struct TreeTable {
  static constexpr std::uint32_t kNone = 0xFFFFFFFFu;
  enum class Kind : std::uint8_t { word, ambiguousWord, constituent };

  struct Node {
    std::uint32_t strings[6] = {};  // into `texts`: function, form, function2, form2, word, base
    std::uint32_t start = 0;        // the words spanned, as indexes into `words`
    std::uint32_t end = 0;
    // A constituent's children (in `links`, as indexes into `nodes`); an ambiguous word's
    // readings (indexes into `readings`).
    std::uint32_t first = 0;
    std::uint32_t count = 0;
    std::uint32_t after = 0;       // one past the last node of this node's subtree
    std::uint32_t parent = kNone;  // the constituent this node is a child of
    std::uint32_t rule = kNone;
    std::uint32_t keptTags = kNone;     // a cohort reading's other tags, into `texts`
    std::uint32_t cohortTags = kNone;   // the static tags of its cohort, into `texts`
    std::uint32_t readingList = kNone;  // an ambiguous word's, into `readingLists`
    Kind kind = Kind::word;
    bool partialRoot = false;
    bool linked = false;  // a sentence word that follows another in the parse's chain
  };

  std::vector<std::string> texts{std::string()};  // texts[0] is ""
  std::vector<Node> nodes;
  std::vector<std::uint32_t> links;
  std::vector<Node> readings;  // the readings of ambiguous words, in trees and among the words
  std::vector<std::vector<Reading>> readingLists;  // the same as Readings, for Tree::readings
  std::vector<std::uint32_t> roots;
  std::vector<Node> words;  // the sentence's words, in input order
  bool complete = false;

  const std::string& text(std::uint32_t index) const { return texts[index]; }
  std::size_t bytes() const;
};

// Fills `table` with the sentence's words and the selected trees, charging what it takes to the
// budget of the parse's `context` as it grows (BudgetExceeded when the memory or the time runs
// out); without a context, nothing is charged.
void buildTreeTable(TreeTable& table, const std::vector<Token*>& words,
                    const TreeSelection& selection, ParseContext* context);

// Tokens made again from a table, as the writers take them.
struct RebuiltTrees {
  TokenArena arena;
  std::vector<Token*> words;
  TreeSelection selection;
};

// The sentence's words and the trees whose roots are `roots` (nodes of `table`); `complete` as
// the selection says.
void rebuildTrees(const TreeTable& table, const std::vector<std::uint32_t>& roots, bool complete,
                  RebuiltTrees& rebuilt);

}  // namespace synthor::api
