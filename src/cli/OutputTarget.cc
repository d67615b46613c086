/*
 * Settles where a corpus run writes before anything is parsed, and later writes the files of
 * --output-dir. prepareOutput checks the options, then either puts the output file in place of
 * standard output or makes the folder, and leaves the resume point and the ledger in OutputStart
 * for the run. When resuming, a ledger that cannot be read or does not match ends the run; one
 * that cannot be written here only brings a warning, as the output itself can still be made.
 * SentenceFiles needs its folder to exist, so it comes after prepareOutput.
 */
#include "cli/OutputTarget.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "cli/ExitStatus.h"
#include "cli/ResumePoint.h"

namespace synthor::cli {

namespace {

// Counts the bytes of the name alone. The temporary file adds a dot, the extension and ".part", so
// the longest name on disk has 1 + 100 + 7 + 5 = 113 bytes.
constexpr std::size_t kLongestName = 100;

// For options or ledgers that do not fit. Failures to open or make the output return kReadError
// instead, so the two kinds differ in exit status.
int refuse(std::ostream& errors, const std::string& message) {
  errors << "synthor: " << message << "\n";
  return kGrammarError;
}

// Checks the options; "" when they go together.
std::string misfit(const Options& options) {
  // --gold is left out of this group because it has its own message below. The first check that
  // fails decides the message.
  const bool any = !options.outputFile.empty() || !options.outputDir.empty() || options.resume ||
                   options.overwrite;
  if (any && !options.corpus)
    return "--output, --output-dir, --resume and --overwrite need --corpus";
  if (!options.outputFile.empty() && !options.outputDir.empty()) {
    return "--output and --output-dir do not go together";
  }
  if (options.resume && options.outputFile.empty() && options.outputDir.empty()) {
    return "--resume needs --output=FILE or --output-dir=DIR";
  }
  // Only --output is limited here, where the resume point is looked for inside the one file. With
  // --output-dir these options pass.
  if (options.resume && !options.outputFile.empty() &&
      (options.debugLevel != 0 || options.traceReductions || !options.parse)) {
    return "--resume does not go with -b, -d or -r";
  }
  if (options.overwrite && options.outputDir.empty()) return "--overwrite needs --output-dir=DIR";
  if (!options.goldFile.empty() && !options.corpus) return "--gold needs --corpus";
  if (!options.goldFile.empty() && (!options.outputDir.empty() || options.resume)) {
    return "--gold does not go with --output-dir or --resume";
  }
  return "";
}

// Pipes, terminals and devices such as /dev/null give false, and so does a failed fstat.
bool regularFile(int descriptor) {
  struct stat status;
  return ::fstat(descriptor, &status) == 0 && S_ISREG(status.st_mode);
}

// A resumed file: its last record, and the ledger that says what it was made from. Nothing is
// cut here; the file is placed where the run goes on writing.
std::string findWhereToResume(int file, const Options& options, OutputStart& start) {
  const ResumePoint point = findResumePoint(file, options.treeOutput.format);
  if (!point.error.empty()) return point.error;
  const off_t size = ::lseek(file, 0, SEEK_END);
  // start.resuming stays false here, so openOutputFile goes on to start a new ledger, as in a run
  // without --resume.
  if (size == 0) return "";  // nothing to keep: a run from the start
  std::uint64_t grammar = 0;
  std::string error;
  if (!grammarDigest(options.grammarFile, grammar, error)) {
    return "cannot read the grammar file " + options.grammarFile + ": " + error;
  }
  // The ledger must name each sentence before point.sentence: to resume at 4, it needs entries 1,
  // 2 and 3.
  error = start.ledger.load(ResumeLedger::pathBeside(options.outputFile), grammar,
                            std::string(treeFormatName(options.treeOutput.format)), point.sentence);
  if (!error.empty()) return error;
  // The position belongs to the open file, not to the descriptor, so it survives the dup2 in
  // openOutputFile and standard output goes on from cutAt.
  if (::lseek(file, static_cast<off_t>(point.cutAt), SEEK_SET) < 0) return std::strerror(errno);
  // These fields are set only after the last step that can fail, so an error leaves no half-made
  // resume point.
  start.resumeFrom = point.sentence;
  start.resuming = true;
  start.cutAt = point.cutAt;
  start.ledgerKept = true;
  return "";
}

// A run from the start writes a new ledger beside a regular file; without one, the run goes on,
// and only --resume is refused later.
void startLedger(int file, const Options& options, std::ostream& errors, OutputStart& start) {
  // A pipe or device cannot be resumed, so it gets no ledger and no warning.
  if (!regularFile(file)) return;
  std::uint64_t grammar = 0;
  std::string error;
  if (grammarDigest(options.grammarFile, grammar, error)) {
    const std::string path = ResumeLedger::pathBeside(options.outputFile);
    error =
        start.ledger.start(path, grammar, std::string(treeFormatName(options.treeOutput.format)));
    if (error.empty()) {
      start.ledgerKept = true;
      return;
    }
    error = "cannot write " + path + ": " + error;
  }
  errors << "synthor: " << error << "; --resume will not continue " << options.outputFile << "\n";
}

// Whether the folder holds a file whose name does not begin with '.': a sentence's file.
bool holdsSentenceFiles(const std::string& folder) {
  DIR* listing = ::opendir(folder.c_str());
  if (!listing) return false;
  bool found = false;
  while (const dirent* entry = ::readdir(listing)) {
    // Skips "." and "..", and also the ".part" files that a stopped SentenceFiles::write leaves
    // behind, since their names begin with a dot.
    if (entry->d_name[0] != '.') {
      found = true;
      break;
    }
  }
  ::closedir(listing);
  return found;
}

// The ledger in an --output-dir folder. A resumed run checks each sentence whose file is there
// against it; the folder's files are written in any order, so entries are only added.
int openFolderLedger(const Options& options, std::ostream& errors, OutputStart& start) {
  const std::string path = ResumeLedger::pathIn(options.outputDir);
  const std::string format(treeFormatName(options.treeOutput.format));
  std::uint64_t grammar = 0;
  std::string error;
  if (!grammarDigest(options.grammarFile, grammar, error)) {
    if (!options.resume) return kSuccess;  // the run's own message says so
    return refuse(errors, "cannot resume " + options.outputDir + ": cannot read the grammar file " +
                              options.grammarFile + ": " + error);
  }
  // With no sentence files there is nothing to check, so a run stopped before its first file can
  // be resumed even without a ledger. Passing 1 asks for no unbroken row of entries; each file is
  // compared with its own entry later.
  if (options.resume && holdsSentenceFiles(options.outputDir)) {
    error = start.ledger.load(path, grammar, format, 1);
    if (!error.empty()) return refuse(errors, "cannot resume " + options.outputDir + ": " + error);
    start.checkFiles = true;
  }
  // Entries already there are kept if the grammar and format match. A sentence written again gets
  // a second entry, and the later one counts when the ledger is loaded.
  error = start.ledger.appendAfter(path, grammar, format);
  if (error.empty()) {
    start.ledgerKept = true;
  } else {
    errors << "synthor: cannot write " << path << ": " << error << "; --resume will not continue "
           << options.outputDir << "\n";
  }
  return kSuccess;
}

int openOutputFile(const Options& options, std::ostream& errors, OutputStart& start) {
  // A resumed file must keep its content, so only a fresh run truncates it. Reading is needed as
  // well, because the resume point is looked for through this same descriptor.
  const int flags = O_RDWR | O_CREAT | O_CLOEXEC | (options.resume ? 0 : O_TRUNC);
  const int file = ::open(options.outputFile.c_str(), flags, 0666);
  if (file < 0) {
    errors << "synthor: cannot open " << options.outputFile << ": " << std::strerror(errno) << "\n";
    return kReadError;
  }
  if (options.resume) {
    const std::string error = findWhereToResume(file, options, start);
    if (!error.empty()) {
      ::close(file);
      return refuse(errors, "cannot resume " + options.outputFile + ": " + error);
    }
  }
  if (!start.resuming) startLedger(file, options, errors, start);
  // From here on, whatever the program writes to standard output lands in the file, so the code
  // that prints trees need not know about --output.
  const bool moved = ::dup2(file, STDOUT_FILENO) >= 0;
  // errno is saved at once because close may change it before the message is made.
  const int error = errno;
  ::close(file);
  if (!moved) {
    errors << "synthor: cannot write to " << options.outputFile << ": " << std::strerror(error)
           << "\n";
    return kReadError;
  }
  return kSuccess;
}

// There is no default label, so a compiler can warn when a new format has no case here. The
// default and text formats share ".txt".
const char* extensionOf(TreeFormat format) {
  switch (format) {
    case TreeFormat::kPenn:
      return ".penn";
    case TreeFormat::kJson:
      return ".json";
    case TreeFormat::kSvg:
      return ".svg";
    case TreeFormat::kConllu:
      return ".conllu";
    case TreeFormat::kExport:
      return ".export";
    case TreeFormat::kCg:
      return ".cg";
    case TreeFormat::kDefault:
    case TreeFormat::kText:
      break;
  }
  return ".txt";
}

// The value of the first "# sent_id = " comment, or "".
std::string sentenceId(const std::string& comments) {
  const std::string key = "# sent_id = ";
  // The key counts only at the start of a line. In "# text = a", newline, "# sent_id = s1", the
  // newline is found at 10; one step past it and the 12 bytes of the key give 23, where "s1"
  // begins.
  std::size_t at = comments.rfind(key, 0) == 0 ? 0 : comments.find("\n" + key);
  if (at == std::string::npos) return "";
  if (at > 0) ++at;
  at += key.size();
  const std::size_t end = comments.find('\n', at);
  return comments.substr(at, end == std::string::npos ? std::string::npos : end - at);
}

// A '/' is not allowed, so an id cannot lead into another folder, and a leading dot would hide the
// file from holdsSentenceFiles. The ranges are written out so that the locale has no influence.
bool safeName(const std::string& name) {
  if (name.empty() || name.size() > kLongestName || name[0] == '.') return false;
  for (const char c : name) {
    const bool allowed = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') ||
                         (c >= '0' && c <= '9') || c == '.' || c == '_' || c == '-';
    if (!allowed) return false;
  }
  return true;
}

}  // namespace

int prepareOutput(const Options& options, std::ostream& errors, OutputStart& start) {
  const std::string problem = misfit(options);
  // This comes before any open or mkdir, so a refused command line neither truncates a file nor
  // makes a folder.
  if (!problem.empty()) return refuse(errors, problem);
  if (!options.outputFile.empty()) return openOutputFile(options, errors, start);
  // A folder that exists already is fine. Only the last part of the path is made; a missing parent
  // is an error.
  if (!options.outputDir.empty() && ::mkdir(options.outputDir.c_str(), 0777) != 0 &&
      errno != EEXIST) {
    errors << "synthor: cannot make " << options.outputDir << ": " << std::strerror(errno) << "\n";
    return kReadError;
  }
  if (!options.outputDir.empty() && options.corpus) return openFolderLedger(options, errors, start);
  return kSuccess;
}

SentenceFiles::SentenceFiles(const Options& options)
    : folder_(options.outputDir),
      extension_(extensionOf(options.treeOutput.format)),
      overwrite_(options.overwrite) {
  // The slash lets pathFor simply join the parts. An empty folder name stays empty, as a slash
  // would turn it into the root folder.
  if (!folder_.empty() && folder_.back() != '/') folder_ += '/';
}

std::string SentenceFiles::pathFor(std::size_t number, const std::string& comments) {
  std::string name = sentenceId(comments);
  // The id is noted as taken only if it passes safeName. When sentences 1 and 2 both have the id
  // "a", the first gets "a" and the second "2".
  if (!safeName(name) || !taken_.insert(name).second) name = std::to_string(number);
  // The number is noted as well, so a later sentence whose id is "2" falls back to its own number.
  taken_.insert(name);
  return folder_ + name + extension_;
}

bool SentenceFiles::exists(const std::string& path) const {
  struct stat status;
  return ::stat(path.c_str(), &status) == 0;
}

std::string SentenceFiles::write(const std::string& path, const std::string& document) const {
  const std::size_t slash = path.rfind('/');
  // "out/12.penn" is written as "out/.12.penn.part". It must be in the same folder because link
  // and rename do not work across file systems.
  const std::string temporary = path.substr(0, slash + 1) + "." + path.substr(slash + 1) + ".part";
  const int file = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (file < 0) return std::strerror(errno);
  const char* text = document.data();
  std::size_t left = document.size();
  int error = 0;
  while (left > 0 && error == 0) {
    const ssize_t written = ::write(file, text, left);
    // A signal before any byte was written is no failure, so the same piece is tried again. A
    // short write just moves text and left onward.
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      error = written < 0 ? errno : EIO;
      break;
    }
    text += written;
    left -= static_cast<std::size_t>(written);
  }
  // Some file systems report a failed write only at close, so its result counts too, unless an
  // earlier error is already held.
  if (::close(file) != 0 && error == 0) error = errno;
  // link() refuses an existing name; rename() replaces it.
  if (error == 0 && (overwrite_ ? ::rename(temporary.c_str(), path.c_str())
                                : ::link(temporary.c_str(), path.c_str())) != 0) {
    error = errno;
  }
  // After link the file has two names, and the temporary one has to go; after a successful rename
  // it is gone already. On an error it is removed in both modes.
  if (!overwrite_ || error != 0) ::unlink(temporary.c_str());
  if (error == EEXIST) return "it exists (--overwrite replaces it)";
  return error == 0 ? "" : std::strerror(error);
}

}  // namespace synthor::cli
