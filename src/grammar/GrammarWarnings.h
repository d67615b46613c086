// The warnings of the grammar check: definitions that are legal but almost surely not meant.
#pragma once

#include <string>
#include <vector>

#include "grammar/ReadFindings.h"
#include "grammar/SampleReadings.h"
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

// The synonyms that match no reading of the sample, and so add none to it: most often a typo
// in a tag (":N <- :PROPER ;"). Each is reported at its right-hand side, naming the tags the
// sample never has in that field.
std::vector<GrammarWarning> sampleWarnings(const ReadFindings& findings,
                                           const SampleReadings& sample);

// The tags of rule bodies that no reading of the sample has in their field and that no rule,
// synonym or rewriter gives: most often a typo (">A:ADVV"), or a tag the tagger does not use.
// Each is reported at its symbol. Part of sampleWarnings.
std::vector<GrammarWarning> bodyTagWarnings(const ReadFindings& findings,
                                            const SampleReadings& sample);

}  // namespace synthor
