// A token tested against a grammar symbol, and relabelled by a symbol's rewriters.
#pragma once

#include <vector>

#include "tokens/Token.h"

namespace synthor {

class Symbol;
class TokenArena;
class Ledger;
class StringPool;

// An ambiguous word matches when one of its readings does. `pool`, where given, is the one that
// holds the token's strings (checked builds check that it does).
bool tokenMatches(const Token& token, const Symbol& symbol, const StringPool* pool = nullptr);
// Appends a copy of every reading of `token` that matches `symbol` to `out`, counting each
// reading tested (and the word itself when it is ambiguous).
void appendMatches(const Token& token, const Symbol& symbol, std::vector<Token*>& out,
                   TokenArena& arena, Ledger& ledger);
// Like appendMatches, counting the same, but appends the matching readings themselves.
void appendMatchingReadings(const Token& token, const Symbol& symbol,
                            std::vector<const Token*>& out, Ledger& ledger,
                            const StringPool* pool = nullptr);
// The strings a copy of `token` relabelled by `symbol`'s rewriters gets.
TagStrings rewrittenStrings(const Symbol& symbol, const Token& token);
// A copy of `token` relabelled by `symbol`'s rewriters; `token` is unchanged.
Token* rewrite(const Symbol& symbol, const Token& token, TokenArena& arena);

}  // namespace synthor
