// Symbols compiled into tests over tag numbers.
#pragma once

#include <array>
#include <unordered_map>

#include "grammar/SymbolTest.h"

namespace synthor {

class Symbol;
class TagField;
class TagTable;

// Compiles the symbols of one grammar into tests over the numbers of its table. Every tag of a
// field that tests tags gets a number in the table, a tag met for the first time the next one,
// and the field's numbers go into the table's runs; a field that passes every value (no tags, or
// its wildcard among them) takes neither. A field without a rewriter is compiled once for each
// place it stands in: the reader shares such fields between symbols, so most are met many times.
class SymbolCompiler {
 public:
  explicit SymbolCompiler(TagTable& table) : table_(table) {}

  SymbolTest compile(const Symbol& symbol);

 private:
  FieldTest compileShared(const TagField& field, unsigned place);

  TagTable& table_;
  std::array<std::unordered_map<const TagField*, FieldTest>, kTagFields> shared_;
};

}  // namespace synthor
