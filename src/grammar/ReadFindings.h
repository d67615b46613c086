// What a checking read of a grammar text notes besides the grammar itself: every error it met
// (the read goes on after one) and where each definition and symbol stands, for the warnings of
// the grammar check.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include "grammar/SourceSpan.h"

namespace synthor {

class Rule;
class Symbol;

struct ReadFindings {
  struct Error {
    enum class Kind {
      kUnexpected,   // a token the grammar language does not allow there
      kEmptySymbol,  // nothing where a rule body needs a symbol
      kTooDeep,      // nesting beyond what the parser's stack can hold
    };
    Kind kind;
    SourceSpan place;                   // of the token found (the one after the gap)
    std::vector<std::string> expected;  // the names of what was allowed, for kUnexpected
  };
  // A rule (then `rule` is set) or a synonym definition `left <- right` (then `synonym` is the
  // symbol the reader applies to readings).
  struct Definition {
    const Rule* rule = nullptr;
    const Symbol* synonym = nullptr;
    const Symbol* left = nullptr;
    const Symbol* right = nullptr;
    SourceSpan place;  // from its first token to its ";"
  };

  // The checking read stops after this many errors, as compilers do: past a hundred, the rest
  // are seldom more than echoes of the first, and a file that is no grammar at all (a binary one)
  // would give one for every few bytes.
  static constexpr std::size_t kMostErrors = 100;

  std::vector<Error> errors;
  // Where the read stopped: at the error after kMostErrors others, which it leaves out.
  std::optional<SourceSpan> stoppedAt;
  std::vector<Definition> definitions;
  std::unordered_map<const Symbol*, SourceSpan> symbolPlaces;
};

}  // namespace synthor
