// Tokens: word readings (Token), constituents (TokenGroup) and ambiguous words (TokenSet).
#pragma once

#include <cstddef>
#include <string>
#include <vector>

class Symbol;

// One reading of one word, and the base of the constituents built over words.
// Tokens live in an arena that lasts the whole run: they are never deleted one by one.
class Token {
 public:
  Token(std::string function, std::string form, std::string function2, std::string form2,
        std::string wordForm, std::string baseForm);
  Token(const Token&) = delete;
  Token& operator=(const Token&) = delete;

  virtual unsigned getSize() const;
  // True when a split part of this constituent lacks its partner among the children.
  virtual bool hasImpossibleDiscontinuities() const;
  virtual Token* clone() const;
  // The subtree in the tree line format; `compact` puts word forms after a tab on the node line.
  virtual std::string toDORVA(int depth, bool compact) const;
  virtual std::string toString() const;
  virtual bool matches(const Symbol* symbol) const;
  // Appends a copy of every reading that matches `symbol` to `out` (made when null).
  virtual std::vector<Token*>* appendMatches(const Symbol* symbol, std::vector<Token*>* out) const;
  // A new token with the given strings, of the class rewriting this token yields.
  virtual Token* doRewrite(const std::string& function, const std::string& form,
                           const std::string& function2, const std::string& form2,
                           const std::string& wordForm, const std::string& baseForm) const;
  virtual bool isPunctuation() const;
  virtual void setPrevious(Token* previous);
  virtual Token* getPrevious() const;
  virtual unsigned getLeafCount() const;
  virtual ~Token() = default;

  static void* operator new(std::size_t size);
  static void operator delete(void*) noexcept {}  // the arena releases tokens all at once

  static unsigned constructorInvoked;
  static unsigned appendMatchesInvoked;

  const std::string function;
  const std::string form;
  const std::string function2;
  const std::string form2;
  const std::string wordForm;
  const std::string baseForm;

 protected:
  // "function:form_function2:form2", the head shared by every rendering.
  std::string renderTags() const;
  std::string depthMarks(int depth, bool compact) const;

 private:
  Token* previous = nullptr;
};

// A constituent: a token over child tokens, left to right. The children and their vector are
// not owned; a rewritten group shares its vector with the original.
class TokenGroup : public Token {
 public:
  TokenGroup();
  TokenGroup(std::vector<Token*>* children, std::string function, std::string form,
             std::string function2, std::string form2, std::string wordForm, std::string baseForm);

  unsigned getSize() const override;
  bool hasImpossibleDiscontinuities() const override;
  Token* clone() const override;
  std::string toDORVA(int depth, bool compact) const override;
  std::string toString() const override;
  Token* doRewrite(const std::string& function, const std::string& form,
                   const std::string& function2, const std::string& form2,
                   const std::string& wordForm, const std::string& baseForm) const override;
  unsigned getLeafCount() const override;

  std::vector<Token*>* const children;
};

// The alternative readings of one word; it stands for a single token.
class TokenSet : public TokenGroup {
 public:
  TokenSet();
  TokenSet(std::vector<Token*>* readings, std::string function, std::string form,
           std::string function2, std::string form2, std::string wordForm, std::string baseForm);

  unsigned getSize() const override;
  bool hasImpossibleDiscontinuities() const override;
  std::string toDORVA(int depth, bool compact) const override;
  std::string toString() const override;
  bool matches(const Symbol* symbol) const override;
  std::vector<Token*>* appendMatches(const Symbol* symbol, std::vector<Token*>* out) const override;
  Token* doRewrite(const std::string& function, const std::string& form,
                   const std::string& function2, const std::string& form2,
                   const std::string& wordForm, const std::string& baseForm) const override;
  unsigned getLeafCount() const override;
};
