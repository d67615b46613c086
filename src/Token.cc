#include "Token.h"

#include <sanitizer/asan_interface.h>

#include <memory>
#include <new>

#include "Symbol.h"

unsigned Token::constructorInvoked = 0;
unsigned Token::appendMatchesInvoked = 0;

namespace {

// The pool the run's tokens come from: blocks cut from large chunks, and a free list per block
// size (tokens come in few sizes) so that deleted tokens make room for new ones. The chunks are
// never returned: what is live at the end of the run stays reachable until the process ends.
class TokenPool {
 public:
  // Prefers a block freed earlier with the same rounded size, then cuts from the current chunk,
  // and asks for a new chunk when neither serves.
  void* allocate(std::size_t size) {
    size = roundUp(size);
    FreeBlock*& head = freeList(size);
    if (head) {
      FreeBlock* block = head;
      // The link to the next free block lies inside the block itself, so the region has to be
      // unpoisoned before the next line reads it.
      ASAN_UNPOISON_MEMORY_REGION(block, size);
      head = block->next;
      return block;
    }
    // An oversized block gets a chunk of its own; cursor and left stay as they are, so the current
    // chunk goes on serving small blocks.
    if (size > kChunkSize) return newChunk(size);
    // What remains of the old chunk is given up here: with 48 bytes left and 64 wanted, those 48
    // are not handed out later.
    if (left < size) {
      cursor = newChunk(kChunkSize);
      left = kChunkSize;
    }
    void* block = cursor;
    cursor += size;
    left -= size;
    return block;
  }

  // The size must be the one the block was allocated with, since it alone selects the free list; a
  // different size would later hand out a block of the wrong length.
  void release(void* block, std::size_t size) {
    size = roundUp(size);
    FreeBlock*& head = freeList(size);
    // The freed memory itself stores the list link, so keeping a block costs no extra storage. The
    // link must be written before the region is poisoned.
    head = new (block) FreeBlock{head};
    ASAN_POISON_MEMORY_REGION(block, size);  // a use after delete is reported in checked builds
  }

 private:
  struct FreeBlock {
    FreeBlock* next;
  };

  static constexpr std::size_t kAlign = alignof(std::max_align_t);
  static constexpr std::size_t kChunkSize = 64 * 1024;

  // Rounds up to a multiple of kAlign, which keeps cursor aligned after every cut and leaves room
  // for a FreeBlock. With kAlign 16, sizes 1 and 16 give 16, and 17 gives 32.
  static std::size_t roundUp(std::size_t size) { return (size + kAlign - 1) / kAlign * kAlign; }

  // A linear search is enough for a handful of sizes. The returned reference points into freeLists
  // and may dangle once another size is added, so use it before the next call.
  FreeBlock*& freeList(std::size_t size) {
    for (auto& [blockSize, head] : freeLists) {
      if (blockSize == size) return head;
    }
    freeLists.emplace_back(size, nullptr);
    return freeLists.back().second;
  }

  char* newChunk(std::size_t size) {
    chunks.emplace_back(new char[size]);
    return chunks.back().get();
  }

  std::vector<std::unique_ptr<char[]>> chunks;
  std::vector<std::pair<std::size_t, FreeBlock*>> freeLists;
  char* cursor = nullptr;
  std::size_t left = 0;
};

TokenPool& pool() {
  static TokenPool* const instance = new TokenPool;  // lives as long as the tokens in it
  return *instance;
}

const std::string kAnyFunction = "X";
const std::string kAnyForm = "x";
const std::string kAnyFunction2 = "Y";
const std::string kAnyForm2 = "y";

// A field passes a value it holds, any value when it holds no tag or its wildcard tag.
bool passes(const TagField* field, const std::string& value, const std::string* wildcard) {
  const TagSet& tags = *field->tags;
  // With tags {"X"} and the wildcard "X", the value "S" passes; with a null wildcard the same set
  // accepts just the literal value "X".
  return tags.empty() || tags.count(value) != 0 || (wildcard && tags.count(*wildcard) != 0);
}

// The guard matters because a negative count would turn into a huge unsigned length; depthMarks
// passes -1 for depth 0 in compact mode.
std::string repeated(char c, int count) { return count > 0 ? std::string(count, c) : ""; }

// The word part of a node line: after a tab, or on a line of its own one level deeper.
std::string wordPart(const std::string& word, int depth, bool compact) {
  if (word.empty()) return "";
  if (compact) return "\t" + word;
  return "\n" + repeated('=', depth + 1) + word;
}

}  // namespace

// Derived classes inherit this operator, so size is that of the class being created and groups and
// plain tokens can land on different free lists.
void* Token::operator new(std::size_t size) { return pool().allocate(size); }

// Because the destructor is virtual, deleting through a Token pointer still passes the size of the
// real class, which release needs to find the right list.
void Token::operator delete(void* block, std::size_t size) noexcept { pool().release(block, size); }

Token::Token(std::string function, std::string form, std::string function2, std::string form2,
             std::string wordForm, std::string baseForm)
    : function(std::move(function)),
      form(std::move(form)),
      function2(std::move(function2)),
      form2(std::move(form2)),
      wordForm(std::move(wordForm)),
      baseForm(std::move(baseForm)) {
  ++constructorInvoked;
}

unsigned Token::getSize() const { return 1; }

bool Token::hasImpossibleDiscontinuities() const { return false; }

// The link set by setPrevious is not copied; a clone starts without one.
Token* Token::clone() const {
  return new Token(function, form, function2, form2, wordForm, baseForm);
}

std::string Token::toDORVA(int depth, bool compact) const {
  return depthMarks(depth, compact) + function + ":" + form + wordPart(wordForm, depth, compact) +
         "\n";
}

std::string Token::toString() const {
  std::string text;
  render(text);
  return text;
}

// The text is built on the first call and kept. Children added to a group after that would not
// show up, so a group must be complete before it or a group around it is rendered.
const std::string& Token::rendering() const {
  if (renderingKept.empty()) render(renderingKept);
  return renderingKept;
}

// Function "N", form "s", base form "dog" and word form "dogs" give N:s"dog"'dogs'.
void Token::render(std::string& text) const {
  renderTags(text);
  if (!baseForm.empty()) text.append("\"").append(baseForm).append("\"");
  if (!wordForm.empty()) text.append("'").append(wordForm).append("'");
}

// All six fields must pass. The four tag fields each have their own wildcard letter; word and base
// forms have none, so there an empty tag set is the way to accept anything.
bool Token::matches(const Symbol* symbol) const {
  return passes(symbol->function, function, &kAnyFunction) &&
         passes(symbol->form, form, &kAnyForm) &&
         passes(symbol->function2, function2, &kAnyFunction2) &&
         passes(symbol->form2, form2, &kAnyForm2) && passes(symbol->wordForms, wordForm, nullptr) &&
         passes(symbol->baseForms, baseForm, nullptr);
}

// When out is null the caller receives a new vector and has to free it; an empty vector, not null,
// means that nothing matched.
std::vector<Token*>* Token::appendMatches(const Symbol* symbol, std::vector<Token*>* out) const {
  ++appendMatchesInvoked;
  if (!out) out = new std::vector<Token*>;
  if (matches(symbol)) out->push_back(clone());
  return out;
}

Token* Token::doRewrite(const std::string& function, const std::string& form,
                        const std::string& function2, const std::string& form2,
                        const std::string& wordForm, const std::string& baseForm) const {
  return new Token(function, form, function2, form2, wordForm, baseForm);
}

bool Token::isPunctuation() const { return !wordForm.empty() && wordForm[0] == '$'; }

void Token::setPrevious(Token* token) { previous = token; }

Token* Token::getPrevious() const { return previous; }

unsigned Token::getLeafCount() const { return 1; }

// The underscore appears as soon as either second tag is present, so function "P", form "v" and
// form2 "x" alone give "P:v_:x".
void Token::renderTags(std::string& text) const {
  text += function;
  if (!form.empty()) text.append(":").append(form);
  if (!function2.empty() || !form2.empty()) text += "_";
  text += function2;
  if (!form2.empty()) text.append(":").append(form2);
}

// Compact output is indented one level less: depth 3 gives "===" normally and "==" in compact
// mode, and depths 0 and 1 both give none.
std::string Token::depthMarks(int depth, bool compact) const {
  return repeated('=', compact ? depth - 1 : depth);
}

// --- TokenGroup ---

TokenGroup::TokenGroup() : TokenGroup(new std::vector<Token*>, "", "", "", "", "", "") {}

TokenGroup::TokenGroup(std::vector<Token*>* children, std::string function, std::string form,
                       std::string function2, std::string form2, std::string wordForm,
                       std::string baseForm)
    : TokenGroup(Children(children), std::move(function), std::move(form), std::move(function2),
                 std::move(form2), std::move(wordForm), std::move(baseForm)) {}

TokenGroup::TokenGroup(Children children, std::string function, std::string form,
                       std::string function2, std::string form2, std::string wordForm,
                       std::string baseForm)
    : Token(std::move(function), std::move(form), std::move(function2), std::move(form2),
            std::move(wordForm), std::move(baseForm)),
      children(std::move(children)) {}

unsigned TokenGroup::getSize() const { return children->size(); }

namespace {

// A piece that waits for its continuation: the continuation carries `function` and `form`.
struct OpenPiece {
  // Stored with its leading dash, exactly as the continuation's own function will read.
  std::string function;
  std::string form;

  // As a symbol with a single function tag and a single form tag would test it; "x" is the
  // form wildcard.
  bool isContinuedBy(const Token& piece, const std::string& pieceForm) const {
    return piece.function == function && (form == "x" || pieceForm == form);
  }
};

bool endsWithDash(const std::string& tag) { return !tag.empty() && tag.back() == '-'; }

}  // namespace

// Pieces chain: the first is F:G-, middle pieces -F:G-, the last -F:G. A middle piece closes the
// open piece as if its form had no final "-", then opens the next one.
bool TokenGroup::hasImpossibleDiscontinuities() const {
  std::vector<OpenPiece> open;
  for (const Token* child : *children) {
    if (!child->function.empty() && child->function[0] == '-') {
      const std::string form =
          endsWithDash(child->form) ? child->form.substr(0, child->form.size() - 1) : child->form;
      std::size_t before = open.size();
      // One continuation closes every open piece it fits, not just the nearest one.
      for (auto it = open.begin(); it != open.end();) {
        it = it->isContinuedBy(*child, form) ? open.erase(it) : it + 1;
      }
      if (open.size() == before) return true;  // a continuation without its opener
    }
    // This has to follow the closing step: a middle piece -P:v- opens {"-P", "v"}, which it would
    // otherwise match and close itself.
    if (endsWithDash(child->form)) {
      const std::string& f = child->function;
      open.push_back(
          {!f.empty() && f[0] == '-' ? f : "-" + f, child->form.substr(0, child->form.size() - 1)});
    }
  }
  return !open.empty();
}

// The vector is copied but the child tokens are shared, so adding to or removing from the clone's
// list leaves this group's list alone.
Token* TokenGroup::clone() const {
  return new TokenGroup(new std::vector<Token*>(*children), function, form, function2, form2,
                        wordForm, baseForm);
}

std::string TokenGroup::toDORVA(int depth, bool compact) const {
  std::string text = depthMarks(depth, compact) + function + ":" + form + "\n";
  for (const Token* child : *children) text += child->toDORVA(depth + 1, compact);
  return text;
}

// Takes each child's kept rendering, so nested subtrees are not walked again for every enclosing
// group. Two children A:b and C:d under S:n give "S:n( A:b C:d ) ".
void TokenGroup::render(std::string& text) const {
  renderTags(text);
  if (!wordForm.empty()) text.append("\"").append(wordForm).append("\"");
  text += "( ";
  for (const Token* child : *children) {
    text += child->rendering();
    text += ' ';
  }
  text += ") ";
}

// Hands on the same children instead of copying the list, so relabelling costs the same however
// many children there are.
Token* TokenGroup::doRewrite(const std::string& function, const std::string& form,
                             const std::string& function2, const std::string& form2,
                             const std::string& wordForm, const std::string& baseForm) const {
  return new TokenGroup(children, function, form, function2, form2, wordForm, baseForm);
}

unsigned TokenGroup::getLeafCount() const {
  unsigned leaves = 0;
  for (const Token* child : *children) leaves += child->getLeafCount();
  return leaves;
}

// --- TokenSet ---

TokenSet::TokenSet() : TokenGroup() {}

TokenSet::TokenSet(std::vector<Token*>* readings, std::string function, std::string form,
                   std::string function2, std::string form2, std::string wordForm,
                   std::string baseForm)
    : TokenGroup(readings, std::move(function), std::move(form), std::move(function2),
                 std::move(form2), std::move(wordForm), std::move(baseForm)) {}

unsigned TokenSet::getSize() const { return 1; }

// The readings are alternatives for one word rather than neighbours, so they cannot be pieces of
// each other.
bool TokenSet::hasImpossibleDiscontinuities() const { return false; }

// One line for all readings: "P|H:V|N" and the first word form found.
std::string TokenSet::toDORVA(int depth, bool compact) const {
  std::string functions, forms, word;
  for (const Token* reading : *children) {
    if (!word.empty()) {
      forms += "|";
      functions += "|";
    }
    forms += reading->form;
    functions += reading->function;
    if (word.empty()) word = reading->wordForm;
  }
  std::string text = depthMarks(depth, compact);
  if (!children->empty()) text += functions + ":" + forms + wordPart(word, depth, compact);
  return text + "\n";
}

// The set's own tags and word form are left out; two readings A:b and C:d give "{A:b | C:d} ".
void TokenSet::render(std::string& text) const {
  text += "{";
  for (std::size_t i = 0; i < children->size(); ++i) {
    if (i > 0) text += " | ";
    text += (*children)[i]->rendering();
  }
  text += "} ";
}

// One passing reading is enough, and the set's own six strings are not consulted.
bool TokenSet::matches(const Symbol* symbol) const {
  for (const Token* reading : *children) {
    if (reading->matches(symbol)) return true;
  }
  return false;
}

// The vector is made before the loop so that all readings append to the same one. Each match adds
// a copy of the single reading, which is how an ambiguous word gets narrowed down. The counter
// rises for the set and again for each reading: a set of three plain readings adds 4.
std::vector<Token*>* TokenSet::appendMatches(const Symbol* symbol, std::vector<Token*>* out) const {
  ++appendMatchesInvoked;
  if (!out) out = new std::vector<Token*>;
  for (const Token* reading : *children) reading->appendMatches(symbol, out);
  return out;
}

// The result is a plain token holding the given strings; the list of readings is not carried over.
Token* TokenSet::doRewrite(const std::string& function, const std::string& form,
                           const std::string& function2, const std::string& form2,
                           const std::string& wordForm, const std::string& baseForm) const {
  return new Token(function, form, function2, form2, wordForm, baseForm);
}

// Counts the word once however many readings it has, where the inherited version would add the
// readings up.
unsigned TokenSet::getLeafCount() const { return 1; }
