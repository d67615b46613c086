// The parse loop and the printing of trees.
#pragma once

#include <vector>

class Token;
struct SRUnion;

// Run switches, set by the command line before anything is read.
extern int debugLevel;  // bit mask of the traces to write, see DebugBit
extern int tree;        // non-zero: print the trees

enum DebugBit {
  kDebugRun = 1,      // compiled rules, input tokens, parse loop
  kDebugMatch = 2,    // expression matching, branch removal
  kDebugRule = 8,     // rule attempts, branch addition
  kDebugDetail = 15,  // match-tree detail: all four low bits together
};

inline bool debugging(int bit) { return (debugLevel & bit) == bit; }

// The trees printed by the run, for the statistics.
extern std::vector<Token*>& output;

// Parses the chain of tokens that ends with `last` (null for no input) and prints its trees.
void doParse(Token* last);

// Appends the tokens of the path that takes, at each position from `from` on, the state with
// the most parts.
std::vector<Token*>* getGreedyGuess(const SRUnion* from, std::vector<Token*>* chosen);
