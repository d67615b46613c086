/*
 * Gathers lines from the arriving bytes into sentences, which queue up until next() hands them out
 * in input order. Both feed() and finish() pass lines to takeLine(), which closes the sentence in
 * progress, extends it, or stores a comment for the one to come. A delimiter cohort only sets a
 * flag, because its readings still follow; the next cohort line acts on that flag.
 */
#include "input/CohortSplitter.h"

#include <algorithm>
#include <utility>

#include "input/WholeLines.h"

namespace synthor {

CohortSplitter::CohortSplitter(const std::vector<std::string>& delimiters) {
  for (const std::string& delimiter : delimiters) {
    // The length test keeps the opening and closing marks from overlapping. A five-character
    // "<.>", quotes included, is stored as the bare form "."; whatever lacks these marks is
    // matched as a tag.
    if (delimiter.size() >= 4 && delimiter.rfind("\"<", 0) == 0 &&
        delimiter.compare(delimiter.size() - 2, 2, ">\"") == 0) {
      delimiterForms_.push_back(delimiter.substr(2, delimiter.size() - 4));
    } else {
      delimiterTags_.push_back(delimiter);
    }
  }
}

// A NUL byte ends the line and the sentence it is in.
void CohortSplitter::feed(std::string_view bytes) {
  for (std::size_t nul; (nul = bytes.find('\0')) != std::string_view::npos;) {
    feedLines(bytes.substr(0, nul));
    if (!partialLine_.empty()) takeLine(partialLine_);
    partialLine_.clear();
    // takeLine() counts only the bytes of lines, so the NUL is added here to keep later end
    // offsets true to the input.
    ++bytes_;
    endSentence();
    bytes.remove_prefix(nul + 1);
  }
  feedLines(bytes);
}

void CohortSplitter::feedLines(std::string_view bytes) {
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
  if (kind == CohortLineKind::kEmpty || closesSentence(text) || isFlushCommand(text)) {
    endSentence();
  } else if (opensSentence(text)) {
    // Closing comes first, so that the id lands in the comments of the sentence that follows.
    endSentence();
    const std::string_view id = sentenceIdOf(text);
    if (!id.empty()) current_.comments.append("# sent_id = ").append(id).append("\n");
  } else if (!current_.text.empty() || kind == CohortLineKind::kCohort ||
             kind == CohortLineKind::kReading) {
    if (kind == CohortLineKind::kCohort) {
      if (afterDelimiter_) endSentence();
      afterDelimiter_ = false;
    }
    // Once set, the flag survives the cohort's other readings: one matching reading is enough.
    afterDelimiter_ = afterDelimiter_ || delimits(text, kind);
    if (current_.text.empty()) current_.firstLine = lines_;
    current_.text += line;
    current_.lastLine = lines_;
    // The count already includes this line: after lines of 10 and 7 bytes the offset is 17.
    current_.endOffset = bytes_;
  } else if (text[0] == '#') {
    current_.comments.append(text).append("\n");
  }
}

bool CohortSplitter::isDelimiterTag(std::string_view tag) const {
  for (const std::string& delimiter : delimiterTags_) {
    if (delimiter == tag) return true;
  }
  return false;
}

bool CohortSplitter::delimits(std::string_view text, CohortLineKind kind) const {
  if (delimiterForms_.empty() && delimiterTags_.empty()) return false;
  if (kind == CohortLineKind::kCohort) {
    std::string form, staticTags;
    if (!cohortWordForm(text, form, staticTags)) return false;
    for (const std::string& delimiter : delimiterForms_) {
      if (delimiter == form) return true;
    }
    // For "a bc" the tags span 0 to 1 and 2 to 4; start then becomes 5 and the loop stops.
    for (std::size_t start = 0; start < staticTags.size();) {
      const std::size_t end = std::min(staticTags.find(' ', start), staticTags.size());
      if (isDelimiterTag(std::string_view(staticTags).substr(start, end - start))) return true;
      start = end + 1;
    }
    return false;
  }
  if (kind != CohortLineKind::kReading) return false;
  const ReadingLine reading = readingLine(text.substr(text.find_first_not_of(" \t")));
  for (const std::string_view tag : reading.tags) {
    if (isDelimiterTag(tag)) return true;
  }
  return false;
}

void CohortSplitter::endSentence() {
  afterDelimiter_ = false;
  // Without text nothing is queued or numbered, and comments gathered so far stay for the next
  // sentence, even across empty lines.
  if (current_.text.empty()) return;
  current_.number = ++sentences_;
  complete_.push_back(std::move(current_));
  current_ = CorpusSentence();
}

}  // namespace synthor
