#include "cli/CorpusSentence.h"

#include <sstream>

#include "api/SentenceParse.h"
#include "cli/Abandonment.h"
#include "cli/GoldStandard.h"
#include "cli/HeapUse.h"
#include "cli/SentenceSink.h"
#include "cli/TreeWriting.h"

namespace synthor::cli {

namespace {

void reportAtLine(SentenceOutcome& outcome, const std::string& message, std::size_t line) {
  outcome.messages += "synthor: sentence " + std::to_string(outcome.number) + ", line " +
                      std::to_string(outcome.firstLine + line - 1) + ": " + message + "\n";
}

// With --gold, the sentence's scores take the place of its trees.
void writeEvaluation(std::ostream& out, const Options& options, SentenceOutcome& outcome,
                     const std::vector<Token*>& words, const TreeSelection* selection) {
  outcome.evaluation =
      evaluateSentence(*options.gold, outcome.number, outcome.comments, words, selection);
  if (options.treeOutput.format == TreeFormat::kJson) {
    writeEvaluationJson(out, *outcome.evaluation);
  } else {
    writeEvaluationLine(out, *outcome.evaluation);
  }
  if (!outcome.evaluation->problem.empty()) {
    outcome.messages += "synthor: sentence " + std::to_string(outcome.number) + ": " +
                        outcome.evaluation->problem + "\n";
  }
}

void abandon(SentenceOutcome& outcome, AbandonedNote note) {
  outcome.abandoned = true;
  reportAtLine(outcome, note.message, 1);
  outcome.notes.abandoned = std::move(note);
}

// Other messages of the parse name the sentence, one line at a time: "synthor: word 2 ..."
// becomes "synthor: sentence 7, word 2 ...", and a line without "synthor: " gets it in front.
void appendNamingSentence(std::string& to, const std::string& messages, std::size_t number) {
  const std::string program = "synthor: ";
  const std::string sentence = "sentence " + std::to_string(number);
  for (std::size_t start = 0; start < messages.size();) {
    std::size_t end = messages.find('\n', start);
    end = end == std::string::npos ? messages.size() : end + 1;
    const bool named = messages.compare(start, program.size(), program) == 0;
    to += program + sentence + (named ? ", " : ": ");
    if (named) start += program.size();
    to.append(messages, start, end - start);
    start = end;
  }
  if (!to.empty() && to.back() != '\n') to += '\n';
}

SentenceOutcome outcomeOf(const CorpusSentence& sentence) {
  SentenceOutcome outcome;
  outcome.number = sentence.number;
  outcome.firstLine = sentence.firstLine;
  outcome.lastLine = sentence.lastLine;
  outcome.endOffset = sentence.endOffset;
  outcome.comments = sentence.comments;
  outcome.file = sentence.file;
  outcome.digest = sentence.digest;
  outcome.textBytes = bytesHeld(sentence);
  return outcome;
}

// What is left of a sentence to be parsed again: what it held is given back.
SentenceOutcome retryLater(const CorpusSentence& sentence, Retry retry) {
  SentenceOutcome outcome = outcomeOf(sentence);
  outcome.retry = retry;
  return outcome;
}

}  // namespace

SentenceOutcome retryAloneNow(const CorpusSentence& sentence) noexcept {
  SentenceOutcome outcome;
  outcome.number = sentence.number;
  outcome.firstLine = sentence.firstLine;
  outcome.lastLine = sentence.lastLine;
  outcome.endOffset = sentence.endOffset;
  outcome.retry = Retry::kAlone;
  return outcome;
}

SentenceOutcome outOfMemorySentence(const CorpusSentence& sentence, const Options& options) {
  SentenceOutcome outcome = outcomeOf(sentence);
  abandon(outcome, {0, 0, "memory", "abandoned: out of memory"});
  std::ostringstream out;
  const CorpusPlace place{sentence.number, sentence.firstLine, sentence.comments};
  writeAbandonedRecord(out, options, {}, &place, outcome.notes);
  outcome.output = out.str();
  return outcome;
}

namespace {

// parseCorpusSentence, and the most memory the parse held in `parseBytes`.
SentenceOutcome parseAndWrite(const Grammar& grammar, const Options& options,
                              const CorpusSentence& sentence, const SentenceMemory& memory,
                              ParseWorkspace* workspace, std::size_t& parseBytes) {
  SentenceOutcome outcome = outcomeOf(sentence);
  outcome.held = PoolShare(memory.waiting);
  std::ostringstream errors;
  SentenceSink::Overflow overflow;
  if (memory.writeDirectly) {
    // The messages so far go out ahead of the output; later ones follow it.
    overflow = [&](const std::string& held) {
      appendNamingSentence(outcome.messages, errors.str(), outcome.number);
      errors.str("");
      return memory.writeDirectly(outcome, held);
    };
  }
  SentenceSink sink(outcome.output, outcome.held, memory.mostHeld, std::move(overflow));
  std::ostream out(&sink);
  if (Trace(options.debugLevel, out).on(kDebugRun)) out << "\nInput Tokens:\n";
  ParseOptions parseOptions;
  parseOptions.debugLevel = options.debugLevel;
  parseOptions.budget = options.budget;
  parseOptions.pool = memory.parses;
  parseOptions.reader = options.reader;
  // Only the exact engine traces its steps.
  if (options.debugLevel == 0) parseOptions.engine = options.engine;
  SentenceParse parse(grammar, parseOptions, out, errors, workspace);
  parse.read(sentence.text, [&outcome](const char* message, std::size_t line) {
    reportAtLine(outcome, message, line);
    outcome.notes.malformed.push_back({outcome.firstLine + line - 1, message});
  });
  outcome.inputTokens = parse.inputTokens();
  outcome.malformedLines = parse.malformedLines();
  const CorpusPlace place{sentence.number, sentence.firstLine, sentence.comments};
  // A count alone needs no tree built, as for a single sentence.
  const bool countOnly = options.countTrees && !options.statistics && !options.gold;
  const bool firstOnly = options.maxTrees && options.printTrees && !options.countTrees &&
                         !options.statistics && !options.gold;
  const auto parseAsAsked = [&] {
    if (countOnly) return parse.parseForCount();
    return firstOnly ? parse.parseForTrees(*options.maxTrees) : parse.parse();
  };
  const bool parsed = options.parse && parseAsAsked();
  const std::optional<Natural>& packedCount = parse.packedCount();
  const auto& packedTrees = parse.packedTrees();
  sink.finish();  // the trace so far
  parseBytes = parse.context().budget.share().held();
  // Without trees to print, the counters are taken before the selection, as a run on the
  // sentence alone takes them: the partial trees it would make are not counted.
  if (parsed && !options.printTrees) outcome.counters = parse.statistics();
  // Selecting the trees is charged to the sentence's budget, as its parse was.
  TreeSelection selection;
  if (parsed && !sink.dropped() && !packedCount && !packedTrees) selection = parse.selectTrees();
  // A parse crowded out of the budget, or one that ran out of the machine's memory while
  // others held some, is parsed again alone: its outcome is that of a run with one thread.
  const auto mustRetryAlone = [&] {
    const bool outOfMemory = parse.abandonment()->reason == Abandonment::Reason::kOutOfMemory;
    return (parse.abandonment()->crowded && !memory.writeDirectly) || (outOfMemory && !memory.due);
  };
  const auto recordAbandonment = [&] {
    abandon(outcome, abandonedNote(*parse.abandonment()));
    if (options.gold) {
      writeEvaluation(out, options, outcome, parse.words(), nullptr);
    } else {
      writeAbandonedRecord(out, options, parse.words(), &place, outcome.notes);
    }
  };
  if (options.parse && parse.abandonment()) {
    if (mustRetryAlone()) return retryLater(sentence, Retry::kAlone);
    recordAbandonment();
  } else if (options.parse && sink.dropped()) {
    // The trace is past what may wait: the trees would be dropped too.
  } else if (options.parse) {
    outcome.parsed = true;
    const bool anyComplete =
        packedCount ? !packedCount->isZero() : (packedTrees || selection.complete);
    outcome.complete = anyComplete && outcome.notes.malformed.empty();
    if (options.gold) {
      const TreeSelection none;
      writeEvaluation(out, options, outcome, parse.words(), outcome.complete ? &selection : &none);
    } else if (options.printTrees || options.countTrees) {
      // Trees that go past what may wait stop being written at once: they are written again
      // at the sentence's turn.
      sink.stopWhenDropped();
      out.exceptions(std::ios::badbit);
      try {
        // The drawings are charged to the sentence's budget; one that does not fit throws
        // before it writes anything, and the sentence is abandoned.
        const bool fits = parse.withinBudget([&] {
          if (packedCount) return writeCount(out, options, *packedCount, &place, outcome.notes);
          const TreesWritten written =
              packedTrees ? writeUnpackedTrees(out, errors, options, parse.words(),
                                               packedTrees->first, packedTrees->total, &place,
                                               outcome.notes, &parse.context().budget)
                          : writeTrees(out, errors, options, parse.words(), selection, &place,
                                       &outcome.notes, &parse.context().budget);
          outcome.treesPrinted = written.printed;
          outcome.treesLeftOut = written.leftOut;
        });
        if (!fits && mustRetryAlone()) return retryLater(sentence, Retry::kAlone);
        if (!fits) {
          outcome.parsed = false;
          outcome.complete = false;
          recordAbandonment();
        }
        out.flush();
      } catch (const SentenceSink::Dropped&) {
      }
    }
  }
  if (!options.parse || options.printTrees) outcome.counters = parse.statistics();
  sink.finish();
  if (sink.dropped()) return retryLater(sentence, Retry::kAtTurn);
  outcome.written = sink.passedOn();
  appendNamingSentence(outcome.messages, errors.str(), outcome.number);
  return outcome;
}

}  // namespace

SentenceOutcome parseCorpusSentence(const Grammar& grammar, const Options& options,
                                    const CorpusSentence& sentence, const SentenceMemory& memory,
                                    ParseWorkspace* workspace) {
  std::size_t parseBytes = 0;
  SentenceOutcome outcome =
      parseAndWrite(grammar, options, sentence, memory, workspace, parseBytes);
  // A large parse's memory, now free, goes back to the system rather than stay with this
  // thread, and so does what the workspace kept; a small one's is reused by the next sentence.
  constexpr std::size_t kLargeParseShare = 64;
  const bool large = memory.parses && parseBytes > memory.parses->limit() / kLargeParseShare;
  // A sentence crowded out is parsed again alone while this thread waits: it gets the room.
  if (workspace && (large || outcome.retry == Retry::kAlone)) workspace->release();
  if (large) returnFreeMemory();
  return outcome;
}

}  // namespace synthor::cli
