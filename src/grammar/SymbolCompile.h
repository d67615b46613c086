// Symbols compiled into tests over tag numbers.
#pragma once

#include "grammar/SymbolTest.h"

namespace synthor {

class Symbol;
class TagTable;

// Gives every tag of `symbol`'s fields a number in `table`.
void internTags(const Symbol& symbol, TagTable& table);
// The test of `symbol`, whose tags `table` has numbered.
SymbolTest compileSymbol(const Symbol& symbol, const TagTable& table);

}  // namespace synthor
