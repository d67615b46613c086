#include "cli/CorpusRun.h"

#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <cstring>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "api/CpuLimit.h"
#include "cli/CorpusPipeline.h"
#include "cli/CorpusStatistics.h"
#include "cli/ExitStatus.h"
#include "cli/GoldStandard.h"
#include "cli/GrammarFile.h"
#include "cli/OutputTarget.h"
#include "cli/ProgressLine.h"
#include "cli/StandardStreams.h"
#include "cli/StopSignals.h"
#include "cli/TreeWriting.h"
#include "cli/WholeBlocks.h"
#include "input/InputSplitter.h"
#include "output/Export.h"
#include "output/Json.h"

namespace synthor::cli {

namespace {

constexpr std::size_t kReadSize = 1 << 16;
// The part of the budget kept for the text read and the output that waits to be written, and the
// part of that one sentence's output may hold before it must be written as it is made. The rest
// is the parses': one parse alone may use all of it, so a sentence parses the same whatever the
// number of jobs.
constexpr std::size_t kWaitingShare = 8;
constexpr std::size_t kHeldOutputShare = 16;
// What the report on a sentence given up for want of memory may take: its message and record.
constexpr std::size_t kReportReserve = std::size_t{64} << 10;
// Without a budget (--max-memory=0), the most output one sentence holds.
constexpr std::size_t kMostHeld = std::size_t{4} << 20;

// JSON Lines and CoNLL-U name each sentence themselves; no header or comment lines between.
bool writesOwnComments(const Options& options) {
  const TreeFormat format = options.treeOutput.format;
  return options.gold || format == TreeFormat::kJson || format == TreeFormat::kConllu ||
         format == TreeFormat::kExport || format == TreeFormat::kCg;
}

unsigned workerCount(const Options& options) {
  return options.jobs > 0 ? options.jobs : usableCpus();
}

// The bytes standard input has left when it is a regular file; 0 when that is not known.
std::uint64_t inputSize() {
  struct stat status;
  if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
  return at >= 0 && at < status.st_size ? static_cast<std::uint64_t>(status.st_size - at) : 0;
}

constexpr ssize_t kStopped = -2;

// Reads what standard input has, up to `buffer`'s size; returns the count (0 at the end), -1
// with errno set, or kStopped once a signal asked the run to stop. While it waits for input, it
// waits for the signal's wake-up too.
ssize_t readSome(std::vector<char>& buffer, const StopSignals& stop) {
  for (;;) {
    if (stop.requested()) return kStopped;
    if (stop.wakeDescriptor() >= 0) {
      pollfd waits[2] = {{STDIN_FILENO, POLLIN, 0}, {stop.wakeDescriptor(), POLLIN, 0}};
      if (::poll(waits, 2, -1) < 0 && errno != EINTR) return -1;
      if (stop.requested()) return kStopped;
      if (waits[0].revents == 0) continue;
    }
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got >= 0 || errno != EINTR) return got;
  }
}

class CorpusRun {
 public:
  CorpusRun(const Options& options, const Grammar& grammar, MemoryPool& pool,
            std::size_t waitingRoom, std::ostream& out, std::ostream& errors,
            const StopSignals& stop, OutputStart& start)
      : options_(options),
        grammar_(grammar),
        pool_(pool),
        waiting_(waitingRoom),
        out_(out),
        errors_(errors),
        outBuffer_(dynamic_cast<DescriptorBuffer*>(out.rdbuf())),
        blocks_(STDOUT_FILENO),
        stop_(stop),
        start_(start),
        resumeFrom_(start.resumeFrom) {
    if (!options.outputDir.empty()) files_ = std::make_unique<SentenceFiles>(options);
    reserve_ = std::make_unique<char[]>(kReportReserve);
    // A block's ledger entry reaches the disk before the block does, a buffer at a time.
    if (outBuffer_ && start.ledgerKept) {
      outBuffer_->beforeWrite([&ledger = start.ledger] { ledger.flush(); });
    }
    statistics_.totals.rules = grammar.rules().size();
    statistics_.totals.synonyms = grammar.synonyms().size();
    if (!options.quiet && isatty(STDERR_FILENO)) {
      progress_ = std::make_unique<ProgressLine>(errors, inputSize());
    }
  }

  ~CorpusRun() {
    // The hook must not outlive the run; the entries go before what standard output still holds.
    start_.ledger.flush();
    if (outBuffer_) outBuffer_->beforeWrite(nullptr);
  }
  CorpusRun(const CorpusRun&) = delete;
  CorpusRun& operator=(const CorpusRun&) = delete;

  int run();

 private:
  bool submitReady(InputSplitter& splitter, CorpusPipeline& pipeline);
  bool wanted(CorpusSentence& sentence);
  bool checkSkipped(const CorpusSentence& sentence);
  void continueOutput();
  SentenceOutcome parse(const CorpusSentence& sentence, bool due,
                        ParseWorkspace* workspace = nullptr);
  SentenceOutcome outOfMemory(const CorpusSentence& sentence, bool due, ParseWorkspace* workspace);
  // Delivers an outcome; false stops the run (a write failed, or memory ran out).
  bool deliver(SentenceOutcome& outcome);
  bool write(SentenceOutcome& outcome);
  void writeHeader(const SentenceOutcome& outcome);
  std::ostream* writeDirectly(SentenceOutcome& outcome, const std::string& held);
  // Holds `bytes` more of the text read, waiting for output to be written while it does not fit;
  // false when it cannot fit at all.
  bool holdText(PoolShare& share, std::size_t bytes, CorpusPipeline& pipeline);
  bool takeText(std::size_t bytes, CorpusPipeline& pipeline);
  bool writeFile(const SentenceOutcome& outcome);
  const WrittenSentence& lastWritten() const;
  void writeMessages(const std::string& messages);
  void writeEnd(const std::string& trailingComments);
  bool streamGood() const { return out_.good() && errors_.good(); }
  int status() const;
  int stopped();
  int writeFailed();
  int ranOutOfMemory();
  // Cuts whatever follows the last whole block off a regular file, or says why it could not.
  void cutTornBlock();

  const Options& options_;
  const Grammar& grammar_;
  MemoryPool& pool_;
  MemoryPool waiting_;  // the text read and the output that waits, within the run's pool
  bool fits_ = true;    // false once a sentence's text did not fit in waiting_ alone
  std::ostream& out_;
  std::ostream& errors_;
  CorpusStatistics statistics_;
  EvaluationSummary evaluation_;  // with --gold
  std::unique_ptr<ProgressLine> progress_;
  DescriptorBuffer* outBuffer_;  // null when the output is not standard output
  WholeBlocks blocks_;
  const StopSignals& stop_;
  OutputStart& start_;            // the ledger, and where a resumed output goes on
  const std::size_t resumeFrom_;  // the sentences before it are in the output already
  std::string resumeError_;       // why the output cannot be resumed after all
  int resumeStatus_ = kGrammarError;
  std::unique_ptr<SentenceFiles> files_;  // with --output-dir
  // Memory kept aside for the report on a sentence that ran out of memory, given back to make it.
  std::unique_ptr<char[]> reserve_;
  std::atomic<bool> outOfMemory_{false};  // not even the report on a sentence had room
  WrittenSentence lastFile_;              // the last sentence written to its own file
};

int CorpusRun::run() {
  InputSplitter splitter(options_.reader.format, options_.reader.delimiters);
  const unsigned workers = workerCount(options_);
  CorpusPipeline pipeline(
      workers,
      [this](CorpusSentence& sentence, bool due, ParseWorkspace& workspace) {
        return parse(sentence, due, &workspace);
      },
      [this](SentenceOutcome& outcome) { return deliver(outcome); }, [this] { out_.flush(); });
  if (!pipeline.refusal().empty()) {
    errors_ << "synthor: the system started " << pipeline.mostStarted() << " of " << workers
            << " threads (" << pipeline.refusal() << "); the run goes on with "
            << std::max<std::size_t>(pipeline.threads(), 1) << "\n";
  }
  if (options_.gold && options_.treeOutput.format != TreeFormat::kJson) {
    writeEvaluationHead(out_);
  }
  if (outBuffer_) blocks_.blockPut(0, 0, outBuffer_->put());
  std::vector<char> buffer(kReadSize);
  PoolShare splitting(&waiting_);  // the lines the splitter holds until their sentence ends
  bool writing = true;
  ssize_t got = 0;
  for (;;) {
    pipeline.awaitInput();
    if (!writing || !fits_ || !resumeError_.empty() || (got = readSome(buffer, stop_)) <= 0) {
      break;
    }
    splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    writing = submitReady(splitter, pipeline);
    fits_ = fits_ && holdText(splitting, splitter.bytesHeld(), pipeline);
  }
  const int readError = writing && fits_ && got == -1 ? errno : 0;
  if (writing && fits_ && !readError && got != kStopped && resumeError_.empty()) {
    splitter.finish();
    writing = submitReady(splitter, pipeline);
    if (start_.resuming && resumeError_.empty()) {
      resumeError_ =
          "the input ends before sentence " + std::to_string(resumeFrom_) + ", which it holds";
    }
  }
  writing = pipeline.finish() && writing;
  progress_.reset();
  if (!resumeError_.empty()) {
    const std::string& output = files_ ? options_.outputDir : options_.outputFile;
    errors_ << "synthor: cannot resume " << output << ": " << resumeError_ << "\n";
    return resumeStatus_;
  }
  if (readError) return readFailed("standard input", readError, out_, errors_);
  if (outOfMemory_) return ranOutOfMemory();
  if (!writing && !stop_.requested()) return writeFailed();
  if (stop_.requested()) return stopped();
  if (!fits_) {
    writeEnd("");
    return readPastBudget("a sentence of standard input", pool_.limit(), out_, errors_,
                          "the grammar and the parses");
  }
  writeEnd(splitter.trailingComments());
  return streamGood() ? status() : writeFailed();
}

// Hands the sentences the splitter has over to the pipeline; false once writing failed.
bool CorpusRun::submitReady(InputSplitter& splitter, CorpusPipeline& pipeline) {
  CorpusSentence sentence;
  while (fits_ && resumeError_.empty() && splitter.next(sentence)) {
    if (!wanted(sentence)) continue;
    fits_ = takeText(bytesHeld(sentence), pipeline);
    if (fits_ && !pipeline.submit(std::move(sentence))) return false;
  }
  return true;
}

bool CorpusRun::takeText(std::size_t bytes, CorpusPipeline& pipeline) {
  while (!waiting_.take(bytes)) {
    if (!pipeline.awaitDelivery()) return false;
  }
  return true;
}

bool CorpusRun::holdText(PoolShare& share, std::size_t bytes, CorpusPipeline& pipeline) {
  while (!share.cover(bytes)) {
    if (!pipeline.awaitDelivery()) return false;
  }
  return true;
}

// Whether the sentence is to be parsed: a resumed run skips those the output holds already.
// Every sentence gets its file name, so that the names are those of a run from the start.
bool CorpusRun::wanted(CorpusSentence& sentence) {
  if (files_) sentence.file = files_->pathFor(sentence.number, sentence.comments);
  if (start_.ledgerKept) sentence.digest = textDigest(sentence.text, textDigest(sentence.comments));
  if (start_.resuming && !checkSkipped(sentence)) return false;
  if (sentence.number < resumeFrom_) return false;
  if (!(files_ && options_.resume && files_->exists(sentence.file))) return true;
  const std::uint64_t* held = start_.ledger.digestOf(sentence.number);
  if (start_.checkFiles && (!held || *held != sentence.digest)) {
    resumeError_ = "sentence " + std::to_string(sentence.number) + " of the input (line " +
                   std::to_string(sentence.firstLine) + ") is not the one " + sentence.file +
                   " holds";
  }
  return false;
}

// Until the resumed sentence comes, each sentence read must be the one the output holds; the
// output is cut, and the ledger goes on, only when it comes.
bool CorpusRun::checkSkipped(const CorpusSentence& sentence) {
  const std::uint64_t* held = start_.ledger.digestOf(sentence.number);
  if (held && *held != sentence.digest) {
    resumeError_ = "sentence " + std::to_string(sentence.number) + " of the input (line " +
                   std::to_string(sentence.firstLine) + ") is not the one it holds";
    return false;
  }
  if (sentence.number >= resumeFrom_) continueOutput();
  return resumeError_.empty();
}

void CorpusRun::continueOutput() {
  start_.resuming = false;
  std::string error;
  if (::ftruncate(STDOUT_FILENO, static_cast<off_t>(start_.cutAt)) != 0) {
    error = std::strerror(errno);
  } else {
    error = start_.ledger.continueAt();
  }
  if (error.empty()) return;
  resumeError_ = "cannot cut it: " + error;
  resumeStatus_ = kReadError;
}

const WrittenSentence& CorpusRun::lastWritten() const {
  return files_ ? lastFile_ : blocks_.lastWhole();
}

// The sentence as a document of its own: what its block in one stream holds, without the empty
// line that ends it; a picture alone.
bool CorpusRun::writeFile(const SentenceOutcome& outcome) {
  std::ostringstream document;
  const TreeFormat format = options_.treeOutput.format;
  if (!writesOwnComments(options_) && format != TreeFormat::kSvg) {
    document << outcome.comments << "# sentence " << outcome.number << ", line "
             << outcome.firstLine << "\n";
    writeNoteLines(document, outcome.notes);
  }
  document << outcome.output;
  start_.ledger.record(outcome.number, outcome.digest);
  start_.ledger.flush();  // before the file is put in place
  const std::string failure = files_->write(outcome.file, document.str());
  if (!failure.empty()) {
    out_.flush();
    errors_ << "synthor: cannot write " << outcome.file << ": " << failure << "\n";
    return false;
  }
  lastFile_ = {outcome.number, outcome.lastLine, 0};
  return true;
}

// A signal asked to stop: the sentences written so far are whole, and the others were dropped.
// A sentence that was being written as it was made when the signal came is torn: it is cut off a
// regular file, as after a failed write.
int CorpusRun::stopped() {
  out_.flush();
  if (outBuffer_ && outBuffer_->error()) return writeFailed();
  if (outBuffer_) {
    blocks_.taken(outBuffer_->written());
    cutTornBlock();
  }
  writeStoppedAt(errors_, lastWritten());
  return 128 + stop_.signal();
}

// A write to standard output failed: what it holds whole is named, and a torn block after it is
// cut off a regular file.
int CorpusRun::writeFailed() {
  if (!outBuffer_ || !outBuffer_->error()) {
    if (files_) writeStoppedAt(errors_, lastWritten());
    return kReadError;
  }
  blocks_.taken(outBuffer_->written());
  errors_ << "synthor: write error: " << std::strerror(outBuffer_->error()) << "\n";
  outBuffer_->markReported();
  cutTornBlock();
  writeStoppedAt(errors_, blocks_.lastWhole());
  return kReadError;
}

void CorpusRun::cutTornBlock() {
  if (!blocks_.cutTornBlock()) {
    errors_ << "synthor: cannot cut the torn last block off the output: " << std::strerror(errno)
            << "\n";
  }
}

// After the last sentence: the comments no sentence followed, and the statistics. JSON Lines
// get the comments as a document of their own, CoNLL-U as a block of comment lines; the
// statistics go to standard error when they would spoil the documents on standard output.
void CorpusRun::writeEnd(const std::string& trailingComments) {
  const TreeFormat format = options_.treeOutput.format;
  if (options_.gold && format == TreeFormat::kJson) {
    writeEvaluationSummaryJson(out_, evaluation_);
  } else if (options_.gold) {
    writeEvaluationSummary(out_, evaluation_);
  } else if (format == TreeFormat::kJson && !trailingComments.empty()) {
    writeJsonTrailingComments(out_, trailingComments);
  } else if (format == TreeFormat::kExport) {
    writeExportComments(out_, trailingComments);
  } else if (!trailingComments.empty()) {
    out_ << trailingComments;
    if (trailingComments.back() != '\n') out_ << "\n";
    if (format == TreeFormat::kConllu) out_ << "\n";
  }
  out_.flush();
  if (options_.statistics) {
    writeCorpusStatistics(writesDocuments(format) ? errors_ : out_, statistics_);
  }
  out_.flush();
  if (options_.maxTrees) writeLeftOutSummary(errors_, statistics_, *options_.maxTrees);
}

// A sentence whose turn has come writes its output as it is made once it is large; otherwise
// the output waits in memory, and a sentence short of memory is parsed again when its turn comes.
// A sentence written to a file of its own is held whole: the file is written at once. A
// sentence parsed again at its turn, on whichever thread delivers it, has a context of its own.
SentenceOutcome CorpusRun::parse(const CorpusSentence& sentence, bool due,
                                 ParseWorkspace* workspace) {
  if (stop_.requested()) return SentenceOutcome();  // it will not be written
  SentenceMemory memory;
  memory.parses = &pool_;
  if (!files_) {
    memory.waiting = &waiting_;
    memory.mostHeld = waiting_.limit()
                          ? std::max<std::size_t>(waiting_.limit() / kHeldOutputShare, 1)
                          : kMostHeld;
  }
  if (due && !files_) {
    memory.writeDirectly = [this](SentenceOutcome& outcome, const std::string& held) {
      return writeDirectly(outcome, held);
    };
  }
  memory.due = due;
  try {
    return parseCorpusSentence(grammar_, options_, sentence, memory, workspace);
  } catch (const std::bad_alloc&) {
    return outOfMemory(sentence, due, workspace);
  }
}

// Memory ran out outside the parse, reading the words or writing the trees. While other sentences
// are being parsed, the sentence is parsed again alone at its turn, as a parse crowded out of the
// budget is, which needs no memory now; alone, it is given up, and its report is made in the
// memory kept aside for it.
SentenceOutcome CorpusRun::outOfMemory(const CorpusSentence& sentence, bool due,
                                       ParseWorkspace* workspace) {
  if (!due) return retryAloneNow(sentence);
  if (workspace) workspace->release();
  reserve_.reset();
  SentenceOutcome outcome;
  try {
    outcome = outOfMemorySentence(sentence, options_);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
  }
  try {
    reserve_ = std::make_unique<char[]>(kReportReserve);
  } catch (const std::bad_alloc&) {
  }
  return outcome;
}

bool CorpusRun::deliver(SentenceOutcome& outcome) {
  if (outOfMemory_) return false;
  try {
    return write(outcome);
  } catch (const std::bad_alloc&) {
    outOfMemory_ = true;
    return false;
  }
}

// Not even the report on a sentence had room: the run ends, naming the last sentence written.
int CorpusRun::ranOutOfMemory() {
  out_.flush();
  errors_ << "synthor: out of memory\n";
  if (outBuffer_) blocks_.taken(outBuffer_->written());
  writeStoppedAt(errors_, lastWritten());
  return kAbandoned;
}

std::ostream* CorpusRun::writeDirectly(SentenceOutcome& outcome, const std::string& held) {
  writeHeader(outcome);
  outcome.messages.clear();
  out_ << held;
  return &out_;
}

// The comments, the header, the messages, then the sentence's output and an empty line. JSON
// output is JSON Lines: the sentence's line alone, which names the sentence itself; CoNLL-U
// blocks carry the comments and end with their empty line.
bool CorpusRun::write(SentenceOutcome& outcome) {
  if (stop_.requested()) return false;  // drop it: the run stops after the last one written
  if (outcome.retry != Retry::kNone) {
    const CorpusSentence source = std::move(outcome.source);
    outcome = parse(source, true);
    if (outOfMemory_) return false;
  }
  waiting_.give(outcome.textBytes);
  if (files_) {
    if (!outcome.messages.empty()) writeMessages(outcome.messages);
    if (!writeFile(outcome)) return false;
    statistics_.add(outcome);
    if (progress_) progress_->sentenceDone(outcome.endOffset);
    return streamGood();
  }
  if (!outcome.written) writeHeader(outcome);
  if (outcome.written && !outcome.messages.empty()) writeMessages(outcome.messages);
  out_ << outcome.output << (writesOwnComments(options_) ? "" : "\n");
  outcome.output.clear();
  outcome.held.release();
  if (outBuffer_) {
    blocks_.blockPut(outcome.number, outcome.lastLine, outBuffer_->put());
    blocks_.taken(outBuffer_->written());
  }
  statistics_.add(outcome);
  if (outcome.evaluation) evaluation_.add(*outcome.evaluation);
  if (progress_) progress_->sentenceDone(outcome.endOffset);
  return streamGood();
}

// The comments, the header and its note lines, then the messages.
void CorpusRun::writeHeader(const SentenceOutcome& outcome) {
  start_.ledger.record(outcome.number, outcome.digest);
  if (!writesOwnComments(options_)) {
    out_ << outcome.comments << "# sentence " << outcome.number << ", line " << outcome.firstLine
         << "\n";
    writeNoteLines(out_, outcome.notes);
  }
  if (!outcome.messages.empty()) writeMessages(outcome.messages);
}

// Standard output goes first, so that the messages land after the header when both streams
// are one file.
void CorpusRun::writeMessages(const std::string& messages) {
  out_.flush();
  if (progress_) {
    progress_->writeMessages(messages);
  } else {
    errors_ << messages;
    errors_.flush();
  }
}

int CorpusRun::status() const {
  if (statistics_.abandoned > 0) return kAbandoned;
  if (statistics_.malformed > 0) return kMalformedInput;
  if (evaluation_.errors > 0) return kGoldMismatch;
  return kSuccess;
}

}  // namespace

int runCorpus(const Options& options, MemoryPool& pool, std::ostream& out, std::ostream& errors) {
  const StopSignals stop;  // from the start: a signal while the grammar is read stops the run too
  OutputStart start;
  if (int status = prepareOutput(options, errors, start)) return status;
  Options withGold = options;
  PoolShare goldHeld(&pool);
  if (!options.goldFile.empty()) {
    if (int status = loadGoldStandard(options, pool, goldHeld, out, errors, withGold.gold)) {
      return status;
    }
  }
  LoadedGrammar loaded = loadGrammar(withGold, pool, out, errors);
  if (!loaded.grammar) return loaded.status;
  // The room for text and waiting output is taken from the run's memory once, at the start.
  const std::size_t waitingRoom = pool.limit() / kWaitingShare;
  PoolShare waiting(&pool);
  if (!waiting.cover(waitingRoom)) {
    return readPastBudget("the compiled grammar", pool.limit(), out, errors);
  }
  return CorpusRun(withGold, *loaded.grammar, pool, waitingRoom, out, errors, stop, start).run();
}

}  // namespace synthor::cli
