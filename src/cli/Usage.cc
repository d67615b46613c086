/*
 * Writes the program's usage, help and version texts to whatever stream the caller passes. The
 * usage text and the short-option part of the help are separate fixed literals, while the
 * long-option part comes from a function declared elsewhere. Nothing is flushed or returned here,
 * so a failed write shows only in the stream.
 */
#include "cli/Usage.h"

#include "cli/LongOptions.h"
#include "cli/Version.h"

namespace synthor::cli {

void writeUsage(std::ostream& out) {
  // Adjacent literals join into one string, so each output line needs its own \n. Editing this
  // text leaves writeHelp as it is; -c, for example, is listed only there.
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

// The program's own account of its options, as they act; -h keeps the usage text above.
void writeHelp(std::ostream& out) {
  // The level example follows from the one-character rule stated at the end: -d15 would count as
  // -d1, so level 15 takes two options. 7 is 1+2+4 and shares no bit with 8, which gives 15.
  out << "Usage: synthor [options] grammar_file\n"
         "        Reads analysed words from standard input (a word a line: its word form,\n"
         "        then readings of a quoted base form and tags) and builds the trees that\n"
         "        the rules of grammar_file allow. The trees go to standard output in the\n"
         "        tree line format (DORVA): each headed A1, A2, ..., a node a line, as\n"
         "        FUNCTION:FORM, its depth in leading '=' signs, a word's form after a tab.\n"
         "\n"
         "Options:\n"
         "  -b          Build no trees: print the compiled rules and the input words.\n"
         "  -dN         Add debug level N, one character, to the traces on standard output:\n"
         "              1 the parse word by word, 2 how each pattern matched, 8 each\n"
         "              rule tried; levels add up (-d7 -d8 is 15). A bare -d is 1, -d0\n"
         "              adds nothing; the new level is reported on standard error.\n"
         "  -h          Print the usage text and exit (a grammar argument must follow).\n"
         "  -r          Trace how the grammar file was read.\n"
         "  -s          Print statistics at the end.\n"
         "  -t          Parse, but print no trees.\n"
         "  -c          Only warn, on standard error, that code generation is not implemented.\n"
         "  -C, -I, -S, -T, -x\n"
         "              Accepted and ignored.\n"
         "Only the letter after a - counts (-bx is -b), and only the one character after -d.\n"
         "\nLong options:\n";
  // Must come straight after the literal, whose last line is the heading for this list.
  writeLongOptionHelp(out);
}

// With version 1.2 and commit abc this prints "synthor 1.2 (commit abc)" and a newline.
void writeVersion(std::ostream& out) {
  out << "synthor " << kVersion;
  // Tests the first character, so an empty commit string drops the whole parenthesis. The pointer
  // itself is not checked and must not be null.
  if (*kCommit) out << " (commit " << kCommit << ")";
  out << "\n";
}

}  // namespace synthor::cli
