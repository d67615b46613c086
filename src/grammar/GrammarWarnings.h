// The warnings of the grammar check: definitions that are legal but almost surely not meant.
#pragma once

#include <string>
#include <vector>

#include "grammar/ReadFindings.h"
#include "grammar/SourceSpan.h"

namespace synthor {

class Grammar;

struct GrammarWarning {
  SourceSpan place;
  std::string message;
};

// The warnings about each definition on its own: `text` is the grammar text the findings
// point into.
std::vector<GrammarWarning> definitionWarnings(const ReadFindings& findings, std::string_view text);

// The warnings that weigh the definitions against each other: duplicates, and synonyms whose
// readings no rule tests. Only meaningful for a grammar read without errors.
std::vector<GrammarWarning> grammarWarnings(const ReadFindings& findings);

}  // namespace synthor
