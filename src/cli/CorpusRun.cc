#include "cli/CorpusRun.h"

#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "cli/CorpusPipeline.h"
#include "cli/CorpusStatistics.h"
#include "cli/ExitStatus.h"
#include "cli/GrammarFile.h"
#include "cli/ProgressLine.h"
#include "cli/TreeWriting.h"
#include "input/InputSplitter.h"
#include "output/Json.h"

namespace synthor::cli {

namespace {

constexpr std::size_t kReadSize = 1 << 16;

// JSON Lines and CoNLL-U name each sentence themselves; no header or comment lines between.
bool writesOwnComments(TreeFormat format) {
  return format == TreeFormat::kJson || format == TreeFormat::kConllu;
}

unsigned workerCount(const Options& options) {
  if (options.jobs > 0) return options.jobs;
  const unsigned cores = std::thread::hardware_concurrency();
  return cores > 0 ? cores : 1;
}

// The bytes standard input has left when it is a regular file; 0 when that is not known.
std::uint64_t inputSize() {
  struct stat status;
  if (fstat(STDIN_FILENO, &status) != 0 || !S_ISREG(status.st_mode)) return 0;
  const off_t at = lseek(STDIN_FILENO, 0, SEEK_CUR);
  return at >= 0 && at < status.st_size ? static_cast<std::uint64_t>(status.st_size - at) : 0;
}

// Reads what standard input has, up to `buffer`'s size; returns the count (0 at the end), or -1
// with errno set.
ssize_t readSome(std::vector<char>& buffer) {
  for (;;) {
    const ssize_t got = ::read(STDIN_FILENO, buffer.data(), buffer.size());
    if (got >= 0 || errno != EINTR) return got;
  }
}

class CorpusRun {
 public:
  CorpusRun(const Options& options, const Grammar& grammar, std::ostream& out, std::ostream& errors)
      : options_(options), grammar_(grammar), out_(out), errors_(errors) {
    statistics_.totals.rules = grammar.rules().size();
    statistics_.totals.synonyms = grammar.synonyms().size();
    if (!options.quiet && isatty(STDERR_FILENO)) {
      progress_ = std::make_unique<ProgressLine>(errors, inputSize());
    }
  }

  int run();

 private:
  SentenceOutcome parse(const CorpusSentence& sentence) const;
  bool write(SentenceOutcome& outcome);
  void writeMessages(const std::string& messages);
  void writeEnd(const std::string& trailingComments);
  bool streamGood() const { return out_.good() && errors_.good(); }
  int status() const;

  const Options& options_;
  const Grammar& grammar_;
  std::ostream& out_;
  std::ostream& errors_;
  CorpusStatistics statistics_;
  std::unique_ptr<ProgressLine> progress_;
};

int CorpusRun::run() {
  InputSplitter splitter(options_.reader.format);
  const unsigned workers = workerCount(options_);
  CorpusPipeline pipeline(
      workers, [this](CorpusSentence& sentence) { return parse(sentence); },
      [this](SentenceOutcome& outcome) { return write(outcome); }, [this] { out_.flush(); });
  if (!pipeline.refusal().empty()) {
    errors_ << "synthor: the system started " << pipeline.mostStarted() << " of " << workers
            << " threads (" << pipeline.refusal() << "); the run goes on with "
            << std::max<std::size_t>(pipeline.threads(), 1) << "\n";
  }
  std::vector<char> buffer(kReadSize);
  CorpusSentence sentence;
  bool writing = true;
  ssize_t got = 0;
  for (;;) {
    pipeline.awaitInput();
    if (!writing || (got = readSome(buffer)) <= 0) break;
    splitter.feed(std::string_view(buffer.data(), static_cast<std::size_t>(got)));
    while (writing && splitter.next(sentence)) writing = pipeline.submit(std::move(sentence));
  }
  const int readError = writing && got < 0 ? errno : 0;
  if (writing && !readError) {
    splitter.finish();
    while (writing && splitter.next(sentence)) writing = pipeline.submit(std::move(sentence));
  }
  writing = pipeline.finish() && writing;
  progress_.reset();
  if (readError) return readFailed("standard input", readError, out_, errors_);
  if (!writing) return kReadError;
  writeEnd(splitter.trailingComments());
  return streamGood() ? status() : kReadError;
}

// After the last sentence: the comments no sentence followed, and the statistics. JSON Lines
// get the comments as a document of their own, CoNLL-U as a block of comment lines; the
// statistics go to standard error when they would spoil the documents on standard output.
void CorpusRun::writeEnd(const std::string& trailingComments) {
  const TreeFormat format = options_.treeOutput.format;
  if (format == TreeFormat::kJson && !trailingComments.empty()) {
    writeJsonTrailingComments(out_, trailingComments);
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
}

SentenceOutcome CorpusRun::parse(const CorpusSentence& sentence) const {
  try {
    return parseCorpusSentence(grammar_, options_, sentence);
  } catch (const std::bad_alloc&) {
    return outOfMemorySentence(sentence, options_);
  }
}

// The comments, the header, the messages, then the sentence's output and an empty line. JSON
// output is JSON Lines: the sentence's line alone, which names the sentence itself; CoNLL-U
// blocks carry the comments and end with their empty line.
bool CorpusRun::write(SentenceOutcome& outcome) {
  const bool ownComments = writesOwnComments(options_.treeOutput.format);
  if (!ownComments) {
    out_ << outcome.comments << "# sentence " << outcome.number << ", line " << outcome.firstLine
         << "\n";
    writeNoteLines(out_, outcome.notes);
  }
  if (!outcome.messages.empty()) writeMessages(outcome.messages);
  out_ << outcome.output << (ownComments ? "" : "\n");
  statistics_.add(outcome);
  if (progress_) progress_->sentenceDone(outcome.endOffset);
  return streamGood();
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
  return kSuccess;
}

}  // namespace

int runCorpus(const Options& options, std::ostream& out, std::ostream& errors) {
  LoadedGrammar loaded = loadGrammar(options, out, errors);
  if (!loaded.grammar) return loaded.status;
  return CorpusRun(options, *loaded.grammar, out, errors).run();
}

}  // namespace synthor::cli
