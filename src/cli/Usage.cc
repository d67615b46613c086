/*
 * Prints the fixed help and version texts. writeHelp() builds on writeUsage(), so the short
 * options are described in one place, and takes the long ones from writeLongOptionHelp(). All of
 * it goes to the stream the caller passes, so the same text can serve as an answer or follow an
 * error.
 */
#include "cli/Usage.h"

#include "cli/LongOptions.h"
#include "cli/Version.h"

namespace synthor::cli {

void writeUsage(std::ostream& out) {
  // The adjacent literals join into one string, so each line needs its own \n; without it two
  // lines of the help would run together.
  out << "Usage: synthor [options] grammar_file\n"
         "        Read cg output from stdin and try to compose\n"
         "        tree structures by following the rules\n"
         "        specified in grammar_file. All successfully\n"
         "        constructed trees are by default printed to\n"
         "        stdout in DORVA format.\n"
         "\n"
         "Options:\n"
         "  -C          Print complete trees as soon as they are found.\n"
         "  -b          Don't attempt to build any trees.\n"
         "              Exit after printing the compiled rule set\n"
         "              and input tokens.\n"
         "  -dn         Turn on debugging output.\n"
         "              n specifies a debug level to turn on.\n"
         "              If n is unspecified or 0, level 1 is assumed.\n"
         "  -h          Print this help text and exit.\n"
         "  -I          Print incompletable states as soon as they are found.\n"
         "  -r          Print all reductions made when parsing the grammar file.\n"
         "  -s          Print some statistics.\n"
         "  -S          Print each state visited during compilation.\n"
         "  -t          Suppress output of DORVA trees.\n"
         "  -T          For each complete tree, print the sequence\n"
         "              of rules used to build it.\n"
         "  -x          Use experimental algorithm.\n";
}

void writeHelp(std::ostream& out) {
  writeUsage(out);
  out << "\nLong options:\n";
  writeLongOptionHelp(out);
  // This qualifies the list above, which describes -C, -I, -S, -T and -x as if they had an effect.
  // A change to how short options are read has to be matched here as well as in writeUsage().
  out << "\nThe options -C, -I, -S, -T and -x are accepted and ignored. -d0 adds nothing to the\n"
         "debug level; a bare -d means level 1. Only the letter after a - counts, and only the\n"
         "one character after -d.\n";
}

void writeVersion(std::ostream& out) {
  out << "synthor " << kVersion;
  // Tests the first character, so an empty commit string leaves out the parentheses.
  if (*kCommit) out << " (commit " << kCommit << ")";
  out << "\n";
}

}  // namespace synthor::cli
