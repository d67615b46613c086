#include "input/CorpusSplitter.h"

#include <utility>

#include "input/WholeLines.h"

namespace synthor {

namespace {

// The room a sentence's text takes when its first line comes: a sentence of a few dozen words
// grows no further, instead of doubling from one line.
constexpr std::size_t kSentenceRoom = 512;

bool isEmptyLine(std::string_view line) {
  return line.find_first_not_of(" \t\r\n") == std::string_view::npos;
}

// The line with a Windows line end ("\r\n") made a plain one.
std::string_view withoutCarriageReturn(std::string_view line, std::string& buffer) {
  // The result may point into `buffer`, which therefore has to outlive it.
  if (line.size() < 2 || line.substr(line.size() - 2) != "\r\n") return line;
  buffer.assign(line.substr(0, line.size() - 2)).push_back('\n');
  return buffer;
}

// A word line whose word form is "#" has its base form's quote right after the blank.
bool isComment(std::string_view line) {
  return line.size() >= 2 && line[0] == '#' && line[1] == ' ' &&
         (line.size() == 2 || line[2] != '"');
}

}  // namespace

void CorpusSplitter::feed(std::string_view bytes) {
  forEachWholeLine(bytes, partialLine_, [this](std::string_view line) { takeLine(line); });
}

void CorpusSplitter::finish() {
  if (!partialLine_.empty()) takeLine(partialLine_);
  partialLine_.clear();
  endSentence();
}

std::size_t CorpusSplitter::bytesHeld() const {
  std::size_t bytes = partialLine_.capacity() + synthor::bytesHeld(current_);
  for (const CorpusSentence& sentence : complete_) bytes += synthor::bytesHeld(sentence);
  return bytes;
}

bool CorpusSplitter::next(CorpusSentence& sentence) {
  if (complete_.empty()) return false;
  sentence = std::move(complete_.front());
  complete_.pop_front();
  return true;
}

void CorpusSplitter::takeLine(std::string_view line) {
  ++lines_;
  bytes_ += line.size();
  if (isEmptyLine(line)) {
    endSentence();
  } else if (current_.text.empty() && isComment(line)) {
    std::string buffer;
    current_.comments += withoutCarriageReturn(line, buffer);
  } else {
    if (current_.text.empty()) {
      current_.firstLine = lines_;
      current_.text.reserve(kSentenceRoom);
    }
    current_.text += line;
    current_.lastLine = lines_;
    current_.endOffset = bytes_;
  }
}

void CorpusSplitter::endSentence() {
  // Without a word line nothing is queued, so empty lines after a comment leave it waiting for the
  // next sentence.
  if (current_.text.empty()) return;
  current_.number = ++sentences_;
  complete_.push_back(std::move(current_));
  current_ = CorpusSentence();
}

}  // namespace synthor
