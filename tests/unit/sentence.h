// Test fixtures: hand-built symbols and parse-state graphs, without a grammar file.
#pragma once

#include <algorithm>
#include <initializer_list>
#include <string>
#include <vector>

#include "RENode.h"
#include "RETree.h"
#include "SRNode.h"
#include "Symbol.h"
#include "Token.h"

// Grammar objects live as long as the program, as the grammar reader's do.
template <class T>
T* kept(T* object) {
  static auto* const grammar = new std::vector<const void*>;
  grammar->push_back(object);
  return object;
}

// A symbol that asks for a word form (or "" for any) and a form tag (or "" for any).
inline Symbol* wordSymbol(const std::string& word, const std::string& form = "") {
  return kept(new Symbol(nullptr, form.empty() ? nullptr : new TagField(form, ""), nullptr, nullptr,
                         word.empty() ? nullptr : new TagField(word, "")));
}

inline Token* word(const std::string& text, const std::string& form = "N",
                   const std::string& function = "F") {
  return new Token(function, form, "", "", text, text);
}

// A sentence of plain-token states, one union per position, left to right; `start` is the union
// of the first word and `end` the end-of-sentence union.
struct Sentence {
  Sentence(std::initializer_list<Token*> words) : Sentence(std::vector<Token*>(words)) {}
  explicit Sentence(const std::vector<Token*>& words) {
    end = new SRUnion(nullptr);
    SRUnion* right = end;
    for (auto it = words.rbegin(); it != words.rend(); ++it) {
      right = new SRUnion(new std::vector<SRNode*>{new SRNode(*it, right)});
      unions.push_back(right);
    }
    std::reverse(unions.begin(), unions.end());
    start = right;
  }
  ~Sentence() {
    for (SRUnion* position : unions) {
      for (SRNode* state : *position->states) delete state;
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
    text = node->getToken()->wordForm + (text.empty() ? "" : " " + text);
  }
  return text;
}

// Every branch of the tree as its path, in branch order.
inline std::vector<std::string> branches(Tree& tree) {
  std::vector<std::string> all;
  for (const RENode* node : tree) all.push_back(path(node));
  return all;
}
