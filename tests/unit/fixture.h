// Test fixtures: hand-built symbols, tokens and parse-state graphs, without a grammar file.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <sstream>
#include <string>
#include <vector>

#include "engine/MatchTree.h"
#include "engine/ParseContext.h"
#include "engine/RENode.h"
#include "engine/SRNode.h"
#include "grammar/Grammar.h"
#include "grammar/Symbol.h"
#include "tokens/Rendering.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor::testing {

// What a test builds with: a grammar that owns its symbols and expressions, and the context of
// one parse, whose traces land in `out`.
struct World {
  World() : context(Trace(0, out), errors) {}

  // Turns traces of `level` on; output() returns what they wrote since.
  void trace(int level) {
    out.str("");
    context.trace = Trace(level, out);
  }
  std::string output() {
    context.trace = Trace(0, out);
    return out.str();
  }

  TagField* field(const std::string& tag, const std::string& rewriter = "") {
    return grammar.newField(grammar.newTagSet(TagSet{tag}), rewriter);
  }
  TagField* field(std::initializer_list<std::string> tags) {
    return grammar.newField(grammar.newTagSet(TagSet(tags)));
  }
  TagField* rewriterOnly(const std::string& rewriter) {
    return grammar.newField(nullptr, rewriter);
  }

  // The grammar is compiled again after each new symbol, as the reader compiles it once read.
  template <class... Fields>
  Symbol* symbol(Fields... fields) {
    Symbol* made = grammar.newSymbol(fields...);
    grammar.compile();
    return made;
  }

  // A symbol that asks for a word form (or "" for any) and a form tag (or "" for any).
  Symbol* wordSymbol(const std::string& word, const std::string& form = "") {
    return symbol(nullptr, form.empty() ? nullptr : field(form), nullptr, nullptr,
                  word.empty() ? nullptr : field(word));
  }

  Token* word(const std::string& text, const std::string& form = "N",
              const std::string& function = "F") {
    return context.arena.word(function, form, "", "", text, text);
  }
  Token* leaf(const std::string& function, const std::string& form, const std::string& text = "") {
    return context.arena.word(function, form, "", "", text, text);
  }
  Token* group(const std::string& function, const std::string& form, std::vector<Token*> children) {
    return context.arena.group(context.arena.children(children), function, form, "", "", "", "");
  }
  Token* readings(std::vector<Token*> alternatives) {
    return context.arena.readingSet(context.arena.children(alternatives), "", "", "", "", "", "");
  }

  // The debug rendering of `token`, as traces print it.
  std::string rendered(const Token& token) {
    return renderingOf(token, context.arena.renderings());
  }

  // "the dogs bark": S:cl over SUBJ:np (the, dogs) and "bark", ambiguous between P:V and H:N.
  Token* clauseWithAmbiguousVerb() {
    Token* bark = readings({leaf("P", "V", "bark"), leaf("H", "N", "bark")});
    return group("S", "cl",
                 {group("SUBJ", "np", {leaf("D", "DET", "the"), leaf("H", "N", "dogs")}), bark});
  }

  RENode* node(RENode* parent) {
    return new (context) RENode(context, nullptr, parent, nullptr, nullptr, nullptr);
  }

  Grammar grammar;
  std::ostringstream out;
  std::ostringstream errors;
  ParseContext context;
};

// A sentence of plain-token states, one union per position, left to right; `start` is the union
// of the first word and `end` the end-of-sentence union.
struct Sentence {
  Sentence(std::initializer_list<Token*> words) : Sentence(std::vector<Token*>(words)) {}
  explicit Sentence(const std::vector<Token*>& words) {
    end = new SRUnion(nullptr);
    SRUnion* right = end;
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
      SRNode** state = new SRNode* [1] { new SRNode(*it, right) };
      right = new SRUnion(new StateList(state, 1));
      unions.push_back(right);
    }
    std::reverse(unions.begin(), unions.end());
    start = right;
  }
  ~Sentence() {
    for (SRUnion* position : unions) {
      for (SRNode* state : *position->states) delete state;
      delete[] position->states->begin();
      delete position->states;
      delete position;
    }
    delete end;
  }
  Sentence(const Sentence&) = delete;
  Sentence& operator=(const Sentence&) = delete;

  std::vector<SRUnion*> unions;
  SRUnion* start;
  SRUnion* end;
};

// The word forms matched along the path that ends at `node`, e.g. "a b"; "" for the root.
inline std::string path(const RENode* node) {
  std::string text;
  for (; node && !node->isRoot(); node = node->getParent()) {
    text = node->getToken()->wordForm() + (text.empty() ? "" : " " + text);
  }
  return text;
}

// Every branch of the tree as its path, in branch order.
inline std::vector<std::string> branches(MatchTree& tree) {
  std::vector<std::string> all;
  for (const Branch& branch : tree) all.push_back(path(branch.node));
  return all;
}

}  // namespace synthor::testing
