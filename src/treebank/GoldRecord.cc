/*
 * Puts one sentence's record into the text of a gold file and reads the decisions back out of such
 * a record. The file is not parsed into trees: segmentsOf cuts it into stretches of whole lines,
 * and withGoldRecord joins them again with the new record's text among them. recordText and
 * decisionsOf share the decision prefix, so what one writes the other finds.
 */
#include "treebank/GoldRecord.h"

#include <sstream>

#include "treebank/ExportWriter.h"

namespace synthor {

namespace {

const std::string_view kDecision = "decision ";

struct Segment {
  std::string text;
  std::string id;
  std::size_t number = 0;
};

// Expects a line that starts with "#BOS", four characters long; "#BOS 12 %% ..." gives 12, and a
// line without digits gives 0.
std::size_t numberAfterBos(std::string_view line) {
  std::size_t number = 0;
  std::size_t at = 4;
  while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
  for (; at < line.size() && line[at] >= '0' && line[at] <= '9'; ++at) {
    number = number * 10 + static_cast<std::size_t>(line[at] - '0');
  }
  return number;
}

std::string idIn(std::string_view line) {
  const std::string_view idComment = "%% # sent_id = ";
  // The id stands unescaped in this comment line but escaped on the #BOS line, so only the latter
  // is unescaped below.
  if (line.rfind(idComment, 0) == 0) return std::string(line.substr(idComment.size()));
  const std::size_t comment = line.find("%%");
  if (line.rfind("#BOS", 0) != 0 || comment == std::string_view::npos) return "";
  const std::string_view key = "sent_id = ";
  const std::size_t at = line.find(key, comment);
  if (at == std::string_view::npos) return "";
  const std::size_t end = line.find(';', at);
  return unescapeField(line.substr(at + key.size(), end == std::string_view::npos
                                                        ? std::string_view::npos
                                                        : end - at - key.size()));
}

// The file cut into sentence records: a record ends with a block, and a comment line or a new
// block after it begins the next.
std::vector<Segment> segmentsOf(std::string_view file) {
  // Starting with one segment means that even an empty file yields one, without text, id or
  // number.
  std::vector<Segment> segments(1);
  bool afterBlock = false;
  forEachLine(file, [&](std::string_view line, std::size_t) {
    const bool starts = line.rfind("%%", 0) == 0 || line.rfind("#BOS", 0) == 0;
    // Comes before segments.back() is taken, so the line that starts a record lands in it. Blank
    // lines after #EOS stay with the record before.
    if (afterBlock && starts) segments.emplace_back();
    if (starts) afterBlock = false;
    Segment& segment = segments.back();
    if (segment.id.empty()) segment.id = idIn(line);
    if (line.rfind("#BOS", 0) == 0 && segment.number == 0) segment.number = numberAfterBos(line);
    if (line.rfind("#EOS", 0) == 0) afterBlock = true;
    segment.text.append(line);
    segment.text += '\n';
    return true;
  });
  return segments;
}

std::string recordText(const GoldRecord& record, std::size_t number) {
  std::ostringstream out;
  out << "%% # sent_id = " << record.id << "\n";
  for (const Decision& decision : record.decisions) {
    out << "%% " << kDecision << decisionText(decision) << "\n";
  }
  ExportBlock block;
  block.number = number;
  // Escaped because both idIn and the export reader unescape the id on a #BOS line.
  block.comments.push_back("sent_id = " + exportField(record.id));
  block.words = record.words;
  block.tree = &record.tree;
  writeExportBlock(out, block);
  return out.str();
}

}  // namespace

std::string withGoldRecord(std::string_view file, const GoldRecord& record) {
  const std::vector<Segment> segments = segmentsOf(file);
  std::size_t highest = 0;
  const Segment* replaced = nullptr;
  for (const Segment& segment : segments) {
    // A new record is numbered one past the highest: after 1, 2 and 5 it gets 6, and in an empty
    // file 1.
    highest = std::max(highest, segment.number);
    if (!replaced && !record.id.empty() && segment.id == record.id) replaced = &segment;
  }
  const std::string text = recordText(record, replaced ? replaced->number : highest + 1);
  std::string joined;
  for (const Segment& segment : segments) {
    if (&segment == replaced) {
      joined += text;
    } else if (segment.id.empty() || segment.id != record.id) {
      joined += segment.text;
    }
  }
  if (!replaced) joined += text;
  return joined;
}

std::vector<Decision> decisionsOf(const TreebankSentence& sentence) {
  std::vector<Decision> decisions;
  for (const std::string& note : sentence.notes) {
    if (note.rfind(kDecision, 0) != 0) continue;
    // Notes keep their order, and one whose decision text cannot be read is passed over.
    if (std::optional<Decision> decision =
            decisionFromText(std::string_view(note).substr(kDecision.size()))) {
      decisions.push_back(std::move(*decision));
    }
  }
  return decisions;
}

}  // namespace synthor
