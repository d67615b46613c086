// Tag fields and symbols: the patterns a grammar places on tokens.
#pragma once

#include <set>
#include <string>
#include <vector>

#include "grammar/SymbolTest.h"

namespace synthor {

// Tags ordered by unsigned byte value, a string before its own extensions.
using TagSet = std::set<std::string>;

// A set of alternative tags plus an optional rewriter (the tag written after "[->").
// Tag sets may be shared between fields; the grammar owns them.
class TagField {
 public:
  // `tags` must not be null.
  explicit TagField(TagSet* tags, std::string rewriter = "");

  // The smallest tag, or "" when there is none.
  virtual const std::string& first() const;
  virtual bool contains(const std::string& tag) const;
  virtual std::string toString() const;
  // Appends what toString() returns.
  void appendTo(std::string& text) const;
  // No tags and no rewriter.
  virtual bool isEmpty() const;
  virtual ~TagField() = default;

  TagSet* tags;
  std::string rewriter;
};

// Six tag fields, one per token string: function, form, function2, form2, word form, base form.
// A symbol does not own its fields; the grammar does.
class Symbol {
 public:
  // No field may be null (Grammar::newSymbol makes empty ones).
  Symbol(TagField* function, TagField* form, TagField* function2, TagField* form2,
         TagField* wordForms, TagField* baseForms);

  virtual std::string toString() const;
  // Appends what toString() returns.
  void appendTo(std::string& text) const;
  // Some field has a rewriter: a token relabelled by this symbol may differ from the original.
  bool rewrites() const;
  virtual bool isEmpty() const;
  // The smallest word-form literal begins with '$'.
  virtual bool isPunctuation() const;
  virtual ~Symbol() = default;

  TagField* function;
  TagField* form;
  TagField* function2;
  TagField* form2;
  TagField* wordForms;
  TagField* baseForms;
  // What the engine tests tokens with, made by Grammar::compile once the fields are complete.
  SymbolTest test;
};

// "" for no tags, the tag alone for one, "{a,b}" for more.
std::string stringify(const TagSet& tags);
// Appends what stringify() returns.
void appendTags(std::string& text, const TagSet& tags);

}  // namespace synthor
