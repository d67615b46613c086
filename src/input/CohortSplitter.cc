/*
 * Cuts a cohort stream that arrives in pieces into numbered sentences. feed() passes lines to
 * takeLine(), which gathers them in current_; an empty line or a sentence mark moves it to
 * complete_, from which next() hands sentences out in order. finish() must follow the last feed(),
 * or a sentence still open never comes out.
 */
#include "input/CohortSplitter.h"

#include <utility>

#include "input/CohortLine.h"
#include "input/WholeLines.h"

namespace synthor {

void CohortSplitter::feed(std::string_view bytes) {
  forEachWholeLine(bytes, partialLine_, [this](std::string_view line) { takeLine(line); });
}

void CohortSplitter::finish() {
  if (!partialLine_.empty()) takeLine(partialLine_);
  partialLine_.clear();
  endSentence();
}

std::size_t CohortSplitter::bytesHeld() const {
  std::size_t bytes = partialLine_.capacity() + synthor::bytesHeld(current_);
  for (const CorpusSentence& sentence : complete_) bytes += synthor::bytesHeld(sentence);
  return bytes;
}

bool CohortSplitter::next(CorpusSentence& sentence) {
  if (complete_.empty()) return false;
  sentence = std::move(complete_.front());
  complete_.pop_front();
  return true;
}

void CohortSplitter::takeLine(std::string_view line) {
  ++lines_;
  bytes_ += line.size();
  const std::string_view text = withoutLineEnd(line);
  const CohortLineKind kind = cohortLineKind(text);
  if (kind == CohortLineKind::kEmpty || closesSentence(text)) {
    endSentence();
  } else if (opensSentence(text)) {
    // Closes the old sentence before the id is stored, so that the id goes to the new one.
    endSentence();
    const std::string_view id = sentenceIdOf(text);
    if (!id.empty()) current_.comments.append("# sent_id = ").append(id).append("\n");
  } else if (!current_.text.empty() || kind == CohortLineKind::kCohort ||
             kind == CohortLineKind::kReading) {
    if (current_.text.empty()) current_.firstLine = lines_;
    // Once a sentence has begun, '#' lines and removed readings join its text too.
    current_.text += line;
    current_.lastLine = lines_;
    current_.endOffset = bytes_;
  } else if (text[0] == '#') {
    current_.comments.append(text).append("\n");
  }
}

void CohortSplitter::endSentence() {
  // Comments gathered so far stay in current_ for the sentence to come.
  if (current_.text.empty()) return;
  current_.number = ++sentences_;
  complete_.push_back(std::move(current_));
  current_ = CorpusSentence();
}

}  // namespace synthor
