#include "cli/GrammarFile.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>

#include "api/SentenceParse.h"
#include "cli/Abandonment.h"
#include "cli/ExitStatus.h"
#include "cli/Files.h"
#include "cli/HeapUse.h"

namespace synthor::cli {

namespace {

struct FileCloser {
  void operator()(std::FILE* file) const { std::fclose(file); }
};

}  // namespace

int readFailed(const char* what, int error, std::ostream& out, std::ostream& errors) {
  out.flush();
  errors << "synthor: cannot read " << what << ": " << std::strerror(error) << "\n";
  return kReadError;
}

int readPastBudget(const char* what, std::size_t limit, std::ostream& out, std::ostream& errors,
                   const char* besides) {
  out.flush();
  errors << "synthor: " << what << " is larger than " << (besides ? "what " : "")
         << "the memory budget of " << describeBytes(limit);
  if (besides) errors << " leaves beside " << besides;
  errors << "; raise it with --max-memory=SIZE\n";
  return kInputPastBudget;
}

int readNotDone(const char* what, int result, std::size_t limit, std::ostream& out,
                std::ostream& errors, const char* besides) {
  if (result == kReadPastLimit) return readPastBudget(what, limit, out, errors, besides);
  return readFailed(what, result, out, errors);
}

int readWithin(std::FILE* file, MemoryPool& pool, std::string& text, PoolShare& share) {
  std::size_t room = 0;
  if (pool.limit()) {
    room = pool.limit() > pool.used() ? pool.limit() - pool.used() : 0;
    if (room == 0) return kReadPastLimit;
  }
  if (int result = readAll(file, text, room)) return result;
  // What was read is held; the buffer's growth beyond it is brief (see readAll).
  return share.cover(text.size()) ? 0 : kReadPastLimit;
}

LoadedGrammar loadGrammar(const Options& options, MemoryPool& pool, std::ostream& out,
                          std::ostream& errors) {
  LoadedGrammar loaded;
  // A corpus run's output is trees, mostly sent to a file: its mistakes go where they are seen.
  std::ostream& mistakes = options.corpus ? errors : out;
  std::unique_ptr<std::FILE, FileCloser> file(std::fopen(options.grammarFile.c_str(), "rb"));
  if (!file) {
    out.flush();
    mistakes << "Could not open file " << options.grammarFile << "\n";
    loaded.status = kGrammarError;
    return loaded;
  }
  if (Trace(options.debugLevel, out).on(kDebugRun)) out << "Compiled Rules:\n";
  std::string text;
  PoolShare textShare(&pool);
  if (int result = readWithin(file.get(), pool, text, textShare)) {
    loaded.status = readNotDone("the grammar file", result, pool.limit(), out, errors);
    return loaded;
  }
  file.reset();

  GrammarOptions grammarOptions;
  grammarOptions.debugLevel = options.debugLevel;
  grammarOptions.traceReductions = options.traceReductions;
  if (options.corpus) grammarOptions.mistakes = &errors;
  // A rule's listing is made in memory, in a buffer that grows by doubling: it may be half as
  // long as what the budget leaves.
  if (pool.limit())
    grammarOptions.mostListed = std::max<std::size_t>((pool.limit() - pool.used()) / 2, 1);
  int longListing = 0;
  grammarOptions.listingTooLong = [&longListing](int line) { longListing = line; };
  const std::size_t heapBefore = heapInUse();
  loaded.grammar = readGrammar(text, grammarOptions, out, errors);
  if (longListing) {
    out.flush();
    errors << "synthor: the listing of the rule in line " << longListing
           << " is longer than what the memory budget of " << describeBytes(pool.limit())
           << " leaves; raise it with --max-memory=SIZE\n";
    loaded.status = kInputPastBudget;
    return loaded;
  }
  if (!loaded.grammar) {
    out.flush();
    mistakes << "Failed to parse rules!\n";
    loaded.status = kGrammarError;
    return loaded;
  }
  // What the grammar keeps, counted by the heap; where the heap cannot say, its text's size.
  const std::size_t heapAfter = heapInUse();
  const std::size_t kept = heapAfter > heapBefore ? heapAfter - heapBefore : text.size();
  loaded.held = PoolShare(&pool);
  if (!loaded.held.cover(kept)) {  // beside the text, still held
    loaded.grammar.reset();
    loaded.status = readPastBudget("the compiled grammar", pool.limit(), out, errors);
  }
  return loaded;
}

}  // namespace synthor::cli
