/*
 * Prints a run's figures as plain text, one to a line, first the sizes that the caller filled in
 * and then the counters of the parse; choosing a stream where such text does no harm is left to
 * the caller.
 */
#include "cli/StatisticsReport.h"

namespace synthor::cli {

void writeStatistics(std::ostream& out, const RunFigures& figures) {
  const Statistics& c = figures.counters;
  out << figures.rules << " rules.\n"
      << figures.synonyms << " synonym definitions.\n"
      << figures.inputTokens << " input tokens.\n"
      << figures.outputTrees << " output trees.\n"
      << "Tokens created: " << c.tokensCreated << "\n"
      << "Token::appendMatches invoked " << c.appendMatchesInvoked << " times.\n"
      << "Rule::match invoked " << c.ruleMatchInvoked << " times.\n"
      << "RegExpr::match invoked " << c.regexMatchInvoked << " times.\n";
}

}  // namespace synthor::cli
