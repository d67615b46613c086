// A symbol compiled into a plain test over tag numbers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>

namespace synthor {

class TagTable;

// The six tag fields in token order: function, form, function2, form2, word form, base form.
enum TagFieldIndex : unsigned { kFunction, kForm, kFunction2, kForm2, kWordForm, kBaseForm };
constexpr unsigned kTagFields = 6;

// How a field's rewriter relabels a copy of a matched token.
enum class Rewrite : unsigned char {
  keep,     // no rewriter
  clear,    // "nil"
  second,   // "Y" on the function, "y" on the form: the second pair's tag
  replace,  // any other tag: that tag
};

// One field of a compiled symbol. Its tag numbers are a sorted run in the table's list of
// field tags (TagTable::fieldTags), so that a compiled symbol holds no memory of its own.
struct FieldTest {
  std::uint32_t begin = 0;  // where the run starts
  std::uint32_t count = 0;  // its length; 0 when `any`
  // No tags, or the field's wildcard (X, x, Y, y) among them: every value passes.
  bool any = true;
  // 'X', 'x', 'Y' or 'y' when the field's first tag is that variable, which a constituent's
  // head takes from the token this symbol matched; 0 otherwise.
  char variable = 0;
  Rewrite rewrite = Rewrite::keep;

  // `fieldTags` is the table's list that holds the run.
  bool passes(std::uint32_t id, const std::uint32_t* fieldTags) const {
    if (any) return true;
    const std::uint32_t* ids = fieldTags + begin;
    if (count == 1) return *ids == id;
    return std::binary_search(ids, ids + count, id);
  }
};

struct SymbolTest {
  const TagTable* table = nullptr;  // the grammar's, which numbered `fields` and holds their runs
  std::array<FieldTest, kTagFields> fields;
  bool punctuation = false;  // the smallest word-form literal begins with '$'
  bool rewrites = false;     // some field has a rewriter
};

}  // namespace synthor
