#include "output/Dependencies.h"

#include <algorithm>

#include "output/TreeShape.h"
#include "output/WordPositions.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

constexpr std::size_t kNone = static_cast<std::size_t>(-1);

// A constituent as the dependencies see it: one or more pieces (tree nodes), or one word.
struct Unit {
  std::vector<std::size_t> pieces;
  std::vector<std::size_t> children;  // units, left to right by their first piece
  std::size_t headWord = kNone;       // an index into TreeShape::words
};

// The function a node's token carries: an ambiguous word's first reading's.
const std::string& functionOf(const Token& token) {
  std::optional<ChildRange> readings = readingsOf(token);
  return readings && !readings->empty() ? readings->front()->function() : token.function();
}

std::string relationOf(const Token& token) {
  if (token.isPunctuation()) return "punct";
  std::string function = functionOf(token);
  if (!function.empty() && function.front() == '-') function.erase(0, 1);
  return function.empty() ? "dep" : function;
}

bool opensPiece(const Token& token) { return !token.form().empty() && token.form().back() == '-'; }

bool continuesPiece(const Token& token) {
  return !token.function().empty() && token.function().front() == '-';
}

std::string withoutLeadingDash(const std::string& text) {
  return !text.empty() && text.front() == '-' ? text.substr(1) : text;
}

std::string withoutTrailingDash(const std::string& text) {
  return !text.empty() && text.back() == '-' ? text.substr(0, text.size() - 1) : text;
}

class DependencyBuilder {
 public:
  explicit DependencyBuilder(const TreeShape& shape) : shape_(shape) {}

  // The units of the tree, parents before their children (walked in that order, not by
  // calls), then their head words from the bottom up.
  void build(const std::vector<std::string>& heads) {
    units_.push_back({{0}, {}, kNone});
    for (std::size_t u = 0; u < units_.size(); ++u) {
      std::vector<std::size_t> nodes;
      for (std::size_t piece : units_[u].pieces) {
        const TreeNode& node = shape_.nodes[piece];
        if (!node.word) nodes.insert(nodes.end(), node.children.begin(), node.children.end());
      }
      units_[u].children = group(nodes);
    }
    headChild_.assign(units_.size(), kNone);
    for (std::size_t u = units_.size(); u-- > 0;) chooseHead(u, heads);
  }

  // For each word of the tree (an index into TreeShape::words): the word it depends on (kNone
  // for the root) and the relation.
  void arcs(std::vector<std::size_t>& headOf, std::vector<std::string>& relationOf_) const {
    headOf.assign(shape_.words.size(), kNone);
    relationOf_.assign(shape_.words.size(), "root");
    for (std::size_t u = 0; u < units_.size(); ++u) {
      for (std::size_t child : units_[u].children) {
        const std::size_t word = units_[child].headWord;
        if (child == headChild_[u] || word == kNone) continue;
        headOf[word] = units_[u].headWord;
        relationOf_[word] = relationOf(*shape_.nodes[units_[child].pieces.front()].token);
      }
    }
  }

  std::size_t rootWord() const { return units_.front().headWord; }

 private:
  void chooseHead(std::size_t u, const std::vector<std::string>& heads) {
    Unit& unit = units_[u];
    const TreeNode& first = shape_.nodes[unit.pieces.front()];
    if (first.word) {
      unit.headWord = first.firstWord;
      return;
    }
    if (unit.children.empty()) return;
    std::size_t chosen = widestChild(unit);
    for (std::size_t child : unit.children) {
      const std::string function =
          withoutLeadingDash(functionOf(*shape_.nodes[units_[child].pieces.front()].token));
      if (std::find(heads.begin(), heads.end(), function) != heads.end()) {
        chosen = child;
        break;
      }
    }
    headChild_[u] = chosen;
    unit.headWord = units_[chosen].headWord;
  }

  // The child that spans the most words, the first of equal ones: the head when no child has a
  // head function, as the biggest piece of a partial tree.
  std::size_t widestChild(const Unit& unit) const {
    std::size_t widest = unit.children.front(), most = 0;
    for (std::size_t child : unit.children) {
      std::size_t words = 0;
      for (std::size_t piece : units_[child].pieces) {
        words += shape_.nodes[piece].endWord - shape_.nodes[piece].firstWord;
      }
      if (words > most) {
        widest = child;
        most = words;
      }
    }
    return widest;
  }

  // The children of one unit as units: the pieces of a discontinuous constituent join the
  // unit of the piece that opened them.
  std::vector<std::size_t> group(const std::vector<std::size_t>& nodes) {
    struct Open {
      std::size_t unit;
      std::string function, form;
    };
    std::vector<Open> open;
    std::vector<std::size_t> grouped;
    for (std::size_t node : nodes) {
      const Token& token = *shape_.nodes[node].token;
      const bool constituent = !shape_.nodes[node].word;
      if (constituent && continuesPiece(token)) {
        const std::string form = withoutTrailingDash(token.form());
        auto entry = std::find_if(open.begin(), open.end(), [&](const Open& o) {
          return o.function == token.function().substr(1) && o.form == form;
        });
        if (entry != open.end()) {
          units_[entry->unit].pieces.push_back(node);
          if (!opensPiece(token)) open.erase(entry);
          continue;
        }
      }
      grouped.push_back(units_.size());
      units_.push_back({{node}, {}, kNone});
      if (constituent && opensPiece(token)) {
        open.push_back({grouped.back(), withoutLeadingDash(token.function()),
                        withoutTrailingDash(token.form())});
      }
    }
    return grouped;
  }

  const TreeShape& shape_;
  std::vector<Unit> units_;
  std::vector<std::size_t> headChild_;
};

}  // namespace

std::vector<DependencyArc> dependenciesOf(const std::vector<Token*>& words, const Token& root,
                                          const std::vector<std::string>& heads) {
  const TreeShape shape = shapeOf(root);
  const std::vector<std::size_t> positions = sentencePositions(words, shape);
  DependencyBuilder builder(shape);
  builder.build(heads);
  std::vector<std::size_t> headOf;
  std::vector<std::string> relations;
  builder.arcs(headOf, relations);

  std::vector<DependencyArc> arcs(words.size());
  const std::size_t rootWord = builder.rootWord();
  const std::size_t rootPosition = rootWord == kNone ? 0 : positions[rootWord] + 1;
  for (std::size_t i = 0; i < words.size(); ++i) {
    arcs[i].head = rootPosition;
    arcs[i].relation = words[i]->isPunctuation() ? "punct" : "dep";
  }
  for (std::size_t w = 0; w < positions.size(); ++w) {
    DependencyArc& arc = arcs[positions[w]];
    arc.head = headOf[w] == kNone ? 0 : positions[headOf[w]] + 1;
    arc.relation = relations[w];
    arc.tree = shape.nodes[shape.words[w]].token;
  }
  return arcs;
}

}  // namespace synthor
