// Symbols compiled into tests over tag numbers.
#pragma once

#include "grammar/SymbolTest.h"

namespace synthor {

class Symbol;
class TagTable;

// The test of `symbol`. Every tag of a field that tests tags gets a number in `table`, a tag met
// for the first time the next one, and the field's numbers go into the table's runs; a field that
// passes every value (no tags, or its wildcard among them) takes neither.
SymbolTest compileSymbol(const Symbol& symbol, TagTable& table);

}  // namespace synthor
