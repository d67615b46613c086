// The I/O floor of corpus mode: what a program does that reads a corpus, splits every word line
// into its fields as strings, and writes the fields back under a header a sentence, and nothing
// else. Corpus mode cannot be faster than this; bench/io_floor.sh times it beside corpus mode.
//
//   io_floor < CORPUS > OUT
//
// Sentences are separated by empty lines, as in corpus mode. Each sentence is written as
// "# sentence N, line L", then one line a word line, its fields separated by tabs, then an empty
// line. Status 1 when reading or writing fails.
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The fields of the line [begin, end), separated by blanks and tabs, into `fields` (whose
// strings are reused from line to line).
std::size_t splitFields(const char* begin, const char* end, std::vector<std::string>& fields) {
  std::size_t count = 0;
  for (const char* at = begin; at < end;) {
    while (at < end && (*at == ' ' || *at == '\t')) ++at;
    if (at == end) break;
    const char* stop = at;
    while (stop < end && *stop != ' ' && *stop != '\t') ++stop;
    if (count == fields.size()) fields.emplace_back();
    fields[count++].assign(at, stop);
    at = stop;
  }
  return count;
}

// Output gathered in a buffer and written in large blocks.
class Output {
 public:
  ~Output() { flush(); }
  void append(const char* text, std::size_t size) {
    buffer_.append(text, size);
    if (buffer_.size() >= kBlock) flush();
  }
  void append(const std::string& text) { append(text.data(), text.size()); }
  void append(char c) { append(&c, 1); }
  void flush() {
    if (!buffer_.empty() && std::fwrite(buffer_.data(), 1, buffer_.size(), stdout) != buffer_.size()) {
      failed_ = true;
    }
    buffer_.clear();
  }
  bool failed() const { return failed_; }

 private:
  static constexpr std::size_t kBlock = 1 << 16;
  std::string buffer_;
  bool failed_ = false;
};

}  // namespace

int main() {
  std::string input;
  char block[1 << 16];
  for (std::size_t got; (got = std::fread(block, 1, sizeof block, stdin)) > 0;) input.append(block, got);
  if (std::ferror(stdin)) {
    std::fputs("io_floor: reading failed\n", stderr);
    return 1;
  }
  Output out;
  std::vector<std::string> fields;
  std::size_t sentences = 0, lineNumber = 0;
  bool inSentence = false;
  const char* const end = input.data() + input.size();
  for (const char* line = input.data(); line < end;) {
    const char* newline = static_cast<const char*>(std::memchr(line, '\n', end - line));
    const char* lineEnd = newline ? newline : end;
    ++lineNumber;
    if (lineEnd == line) {
      if (inSentence) out.append('\n');
      inSentence = false;
    } else {
      if (!inSentence) {
        out.append("# sentence " + std::to_string(++sentences) + ", line " +
                   std::to_string(lineNumber) + "\n");
        inSentence = true;
      }
      const std::size_t count = splitFields(line, lineEnd, fields);
      for (std::size_t i = 0; i < count; ++i) {
        if (i > 0) out.append('\t');
        out.append(fields[i]);
      }
      out.append('\n');
    }
    line = lineEnd + 1;
  }
  if (inSentence) out.append('\n');
  out.flush();
  if (out.failed() || std::fflush(stdout) != 0) {
    std::fputs("io_floor: writing failed\n", stderr);
    return 1;
  }
  return 0;
}
