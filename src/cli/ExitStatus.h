// The exit statuses of the program, and which one a run ends with when several apply.
#pragma once

namespace synthor::cli {

enum Status {
  kSuccess = 0,
  kGrammarError = 1,     // also for usage errors and a grammar file that cannot be opened
  kReadError = 2,        // the grammar file or standard input could not be read, or a write failed
  kMalformedInput = 3,   // some word lines were malformed; the trees were still printed
  kAbandoned = 4,        // a sentence was abandoned: its budget ran out or memory was exhausted
  kInputPastBudget = 5,  // the grammar file or the input was larger than the memory budget
  kGoldMismatch = 6,     // with --gold: a sentence had no gold tree that fits it
};

// The status a run ends with when both apply: an input/output failure first, then an input past
// the budget, then an abandoned sentence, then malformed lines, then a gold tree missing.
inline int worseStatus(int a, int b) {
  for (int status : {kReadError, kInputPastBudget, kAbandoned, kMalformedInput, kGoldMismatch}) {
    if (a == status || b == status) return status;
  }
  return a != kSuccess ? a : b;
}

}  // namespace synthor::cli
