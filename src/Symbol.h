// Tag fields and symbols: the patterns a grammar places on tokens.
#pragma once

#include <set>
#include <string>
#include <vector>

class Token;

// Tags ordered by unsigned byte value, a string before its own extensions.
using TagSet = std::set<std::string>;

// A set of alternative tags plus an optional rewriter (the tag written after "[->").
// Tag sets may be shared between fields and are never freed by a field.
class TagField {
 public:
  explicit TagField(TagSet* tags = nullptr, std::string rewriter = "");
  TagField(const std::string& tag, std::string rewriter);

  // The smallest tag, or "" when there is none.
  virtual const std::string& first() const;
  virtual bool contains(const std::string& tag) const;
  virtual std::string toString() const;
  // No tags and no rewriter.
  virtual bool isEmpty() const;
  virtual ~TagField() = default;

  TagSet* tags;
  std::string rewriter;
};

// Six tag fields, one per token string: function, form, function2, form2, word form, base form.
// A symbol does not own its fields.
class Symbol {
 public:
  explicit Symbol(TagField* function = nullptr, TagField* form = nullptr,
                  TagField* function2 = nullptr, TagField* form2 = nullptr,
                  TagField* wordForms = nullptr, TagField* baseForms = nullptr);

  virtual std::string toString() const;
  // A relabelled copy of t by this symbol's rewriters; t is unchanged.
  virtual Token* rewrite(const Token* t) const;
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
};

// "" for no tags, the tag alone for one, "{a,b}" for more.
std::string stringify(const TagSet& tags);

// Synonym definitions of the grammar, in file order; the input reader applies them to every
// reading.
extern std::vector<Symbol*>& synonyms;
