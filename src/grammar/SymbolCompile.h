// Symbols compiled into tests over tag numbers.
#pragma once

#include "grammar/SymbolTest.h"

namespace synthor {

class Symbol;
class TagTable;

// The test of `symbol`. Every tag of its fields gets a number in `table` first, a tag met for the
// first time the next one, field by field and in each field in order.
SymbolTest compileSymbol(const Symbol& symbol, TagTable& table);

}  // namespace synthor
