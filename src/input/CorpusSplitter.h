// Splitting a corpus into sentences as it arrives: blocks of word lines separated by empty lines.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <string>
#include <string_view>

namespace synthor {

struct CorpusSentence {
  std::size_t number = 0;       // in the corpus, counting from 1
  std::size_t firstLine = 0;    // the input line of its first word line, counting from 1
  std::size_t lastLine = 0;     // the input line of its last line
  std::string comments;         // the comment lines before it, each with its line end
  std::string text;             // its word lines, exactly as read
  std::uint64_t endOffset = 0;  // the input's bytes up to the end of its last line
  std::string file;             // set by the caller: its own output file, if it has one
  std::uint64_t digest = 0;     // set by the caller: of its comments and text, for --resume
};

// The memory a sentence's text and comments hold.
inline std::size_t bytesHeld(const CorpusSentence& sentence) {
  return sentence.text.capacity() + sentence.comments.capacity();
}

// Lines of blanks, tabs and carriage returns only count as empty. A comment keeps its text
// without the carriage return of a Windows line end. Before a sentence's first word line, a line
// that begins with "# " and has no double quote right after that blank is a comment, so that ids
// like
// "# sent_id = 12" travel with their sentence; within a sentence every line is a word line.
class CorpusSplitter {
 public:
  // Takes the next piece of the input, which may end anywhere, even inside a line.
  void feed(std::string_view bytes);
  // The input has ended: the line and sentence in progress are complete.
  void finish();

  // Moves the next complete sentence into `sentence`; false when there is none yet.
  bool next(CorpusSentence& sentence);
  // After finish(): the comment lines that no sentence followed.
  const std::string& trailingComments() const { return current_.comments; }
  // The bytes it holds of lines and sentences not handed out yet.
  std::size_t bytesHeld() const;

 private:
  void takeLine(std::string_view line);
  void endSentence();

  std::string partialLine_;  // the start of a line whose end has not arrived yet
  CorpusSentence current_;
  std::deque<CorpusSentence> complete_;
  std::size_t lines_ = 0;
  std::uint64_t bytes_ = 0;  // in the lines taken
  std::size_t sentences_ = 0;
};

}  // namespace synthor
