// A symbol compiled into a plain test over tag numbers.
#pragma once

#include <algorithm>
#include <array>
#include <cstdint>
#include <vector>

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

struct FieldTest {
  std::vector<std::uint32_t> ids;  // sorted, when not `any`
  // No tags, or the field's wildcard (X, x, Y, y) among them: every value passes.
  bool any = true;
  // 'X', 'x', 'Y' or 'y' when the field's first tag is that variable, which a constituent's
  // head takes from the token this symbol matched; 0 otherwise.
  char variable = 0;
  Rewrite rewrite = Rewrite::keep;

  bool passes(std::uint32_t id) const {
    if (any) return true;
    if (ids.size() == 1) return ids.front() == id;
    return std::binary_search(ids.begin(), ids.end(), id);
  }
};

struct SymbolTest {
  const TagTable* table = nullptr;  // the grammar's, which numbered `fields`
  std::array<FieldTest, kTagFields> fields;
  bool punctuation = false;  // the smallest word-form literal begins with '$'
  bool rewrites = false;     // some field has a rewriter
};

}  // namespace synthor
