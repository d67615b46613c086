/*
 * Writes a sentence's record straight to the stream, with no document built in memory. Commas are
 * therefore split between the helpers: writePlace ends with one, while writeReadings, writeSpan
 * and writeNotes begin with one, so their calls can't be reordered freely. Words, readings and
 * tree nodes share writeStrings for their members, and text values are quoted by jsonString.
 * writeTree turns a tree's flat node list into nested objects.
 */
#include "output/Json.h"

#include <cstdio>

#include "output/SentenceNotes.h"
#include "output/TreeFormat.h"
#include "output/TreeShape.h"
#include "output/Utf8.h"
#include "output/WordPositions.h"
#include "tokens/SelectedTrees.h"
#include "tokens/TaggedReading.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

const char kReplacementCharacter[] = "\xEF\xBF\xBD";

void appendEscaped(std::string& json, char32_t c) {
  switch (c) {
    case '"':
      json += "\\\"";
      return;
    case '\\':
      json += "\\\\";
      return;
    case '\b':
      json += "\\b";
      return;
    case '\f':
      json += "\\f";
      return;
    case '\n':
      json += "\\n";
      return;
    case '\r':
      json += "\\r";
      return;
    case '\t':
      json += "\\t";
      return;
    default:
      break;
  }
  char text[8];
  std::snprintf(text, sizeof text, "\\u%04X", static_cast<unsigned>(c));
  json += text;
}

// Blank-separated tags, as the member `name`: an array of strings.
void writeTagArray(std::ostream& out, const char* name, std::string_view kept) {
  out << ",\"" << name << "\":[";
  // `start` is 0 for the first tag alone, which decides the comma: "a b" gives ["a","b"]. An empty
  // text gives [].
  for (std::size_t start = 0; start < kept.size();) {
    std::size_t end = kept.find(' ', start);
    if (end == std::string_view::npos) end = kept.size();
    out << (start > 0 ? "," : "") << jsonString(kept.substr(start, end - start));
    start = end + 1;
  }
  out << "]";
}

// The word form a reader looks for at a word's top level: an ambiguous word keeps its form only
// in its readings, so it is taken from them, as the tree line format does.
std::string topWordForm(const Token& token) {
  return readingsOf(token) ? nodeWordForm(token) : token.wordForm();
}

// The six strings of a token, as members without the braces; with `withTags`, the tags a cohort
// reading keeps. Only the sentence's words show them: a tree's words may be copies, which do
// not keep them.
void writeStrings(std::ostream& out, const Token& token, bool withTags = false) {
  out << "\"function\":" << jsonString(token.function()) << ",\"form\":" << jsonString(token.form())
      << ",\"function2\":" << jsonString(token.function2())
      << ",\"form2\":" << jsonString(token.form2())
      << ",\"wordForm\":" << jsonString(topWordForm(token))
      << ",\"baseForm\":" << jsonString(token.baseForm());
  const std::string* kept = withTags ? keptTagsOf(token) : nullptr;
  // A null pointer leaves "tags" out, but an empty string still gives an empty array; "cohortTags"
  // is left out in both cases.
  if (kept) writeTagArray(out, "tags", *kept);
  const std::string* cohortTags = withTags ? cohortTagsOf(token) : nullptr;
  if (cohortTags && !cohortTags->empty()) writeTagArray(out, "cohortTags", *cohortTags);
}

void writeReadings(std::ostream& out, const ChildRange& readings, bool withTags) {
  out << ",\"readings\":[";
  for (std::size_t i = 0; i < readings.size(); ++i) {
    out << (i > 0 ? ",{" : "{");
    writeStrings(out, *readings[i], withTags);
    out << "}";
  }
  out << "]";
}

void writeWord(std::ostream& out, const Token& word) {
  out << "{";
  writeStrings(out, word, true);
  if (std::optional<ChildRange> readings = readingsOf(word)) writeReadings(out, *readings, true);
  out << "}";
}

void writeSpan(std::ostream& out, const TreeNode& node, const std::vector<std::size_t>& positions,
               std::size_t sentenceSize) {
  const WordSpan span = spanOf(node, positions, sentenceSize);
  out << ",\"start\":" << span.start << ",\"end\":" << span.end;
}

// Nests the objects in one pass, without recursion, and so relies on the nodes being listed parent
// first, each followed by everything under it. A node's depth tells which constituents are
// finished: with constituents at depths 0 and 1 open, another node at depth 1 closes the second
// and becomes a child of the first.
void writeTree(std::ostream& out, const std::vector<Token*>& words, const Token& root) {
  const TreeShape shape = shapeOf(root);
  const std::vector<std::size_t> positions = sentencePositions(words, shape);
  std::vector<int> open;  // the depths of the constituents whose children are not yet closed
  for (std::size_t i = 0; i < shape.nodes.size(); ++i) {
    const TreeNode& node = shape.nodes[i];
    while (!open.empty() && open.back() >= node.depth) {
      out << "]}";
      open.pop_back();
    }
    // A first child follows the "[" directly, so only later siblings need a comma. Depth is tested
    // first because the root has no parent to look up.
    if (node.depth > 0 && shape.nodes[node.parent].children.front() != i) out << ",";
    out << "{";
    writeStrings(out, *node.token);
    writeSpan(out, node, positions, words.size());
    if (std::optional<ChildRange> readings = readingsOf(*node.token)) {
      writeReadings(out, *readings, false);
    }
    if (node.word) {
      out << "}";
    } else {
      // The array and object stay open until a node of the same or a lesser depth arrives, or the
      // list ends.
      out << ",\"children\":[";
      open.push_back(node.depth);
    }
  }
  // No later node closes the constituents on the last node's path, so they are closed here; for a
  // root that is itself a word there are none.
  for (std::size_t i = 0; i < open.size(); ++i) out << "]}";
}

// Comment lines, each ended by a newline, as an array of strings.
void writeCommentLines(std::ostream& out, std::string_view comments) {
  out << "[";
  // Blank lines between others are kept as empty strings; the newline ending the last line adds no
  // extra one.
  for (std::size_t start = 0; start < comments.size();) {
    std::size_t end = comments.find('\n', start);
    if (end == std::string::npos) end = comments.size();
    if (start > 0) out << ",";
    out << jsonString(comments.substr(start, end - start));
    start = end + 1;
  }
  out << "]";
}

void writePlace(std::ostream& out, const CorpusPlace& place) {
  // The closing comma means that another member must follow: "words" or "count".
  out << "\"sentence\":" << place.sentence << ",\"line\":" << place.line << ",\"comments\":";
  writeCommentLines(out, place.comments);
  out << ",";
}

void writeNotes(std::ostream& out, const SentenceNotes* notes) {
  out << ",\"malformed\":[";
  // Null notes count as no malformed lines, so that both members are still written.
  const std::size_t malformed = notes ? notes->malformed.size() : 0;
  for (std::size_t i = 0; i < malformed; ++i) {
    const MalformedNote& note = notes->malformed[i];
    out << (i > 0 ? "," : "") << "{\"line\":" << note.line
        << ",\"message\":" << jsonString(note.message) << "}";
  }
  out << "],\"abandoned\":";
  if (!notes || !notes->abandoned) {
    out << "null";
    return;
  }
  const AbandonedNote& abandoned = *notes->abandoned;
  out << "{\"word\":" << abandoned.word << ",\"words\":" << abandoned.words
      << ",\"ranOut\":" << jsonString(abandoned.ranOut)
      << ",\"message\":" << jsonString(abandoned.message) << "}";
}

}  // namespace

std::string jsonString(std::string_view text) {
  std::string json = "\"";
  for (std::size_t at = 0; at < text.size();) {
    const Utf8Char c = decodeUtf8(text, at);
    if (!c.valid) {
      json += kReplacementCharacter;
    } else if (c.codePoint < 0x20 || c.codePoint == '"' || c.codePoint == '\\') {
      appendEscaped(json, c.codePoint);
    } else {
      // Other characters keep their own UTF-8 bytes, those beyond ASCII included.
      json.append(text.substr(at, c.length));
    }
    // The length must be at least 1 for an invalid byte too, or the loop would never end.
    at += c.length;
  }
  return json + "\"";
}

void writeJson(std::ostream& out, const std::vector<Token*>& words, const TreeSelection& selection,
               const CorpusPlace* place, const SentenceNotes* notes) {
  out << "{";
  if (place) writePlace(out, *place);
  out << "\"words\":[";
  for (std::size_t i = 0; i < words.size(); ++i) {
    if (i > 0) out << ",";
    writeWord(out, *words[i]);
  }
  // Left-out trees don't count against this, as empty() passes over them: a record may be complete
  // and still have "treesNotPrinted".
  const bool complete = selection.complete && (!notes || notes->empty());
  out << "],\"complete\":" << (complete ? "true" : "false");
  writeNotes(out, notes);
  out << ",\"trees\":[";
  for (std::size_t i = 0; i < selection.trees.size(); ++i) {
    if (i > 0) out << ",";
    writeTree(out, words, *selection.trees[i]);
  }
  out << "]";
  // Kept out of writeNotes, which writeJsonCount shares, so count records don't carry it.
  if (notes && notes->leftOut) out << ",\"treesNotPrinted\":" << notes->leftOut->trees.decimal();
  // The record's only raw newline, since jsonString escapes those inside strings; this keeps a
  // document on one line.
  out << "}\n";
}

// `complete` is printed as passed; unlike in writeJson, the notes don't alter it here.
void writeJsonCount(std::ostream& out, const Natural& count, bool complete,
                    const CorpusPlace& place, const SentenceNotes& notes) {
  out << "{";
  writePlace(out, place);
  // A number of as many digits as it takes, past 2^64 too.
  out << "\"count\":" << count.decimal() << ",\"complete\":" << (complete ? "true" : "false");
  writeNotes(out, &notes);
  out << "}\n";
}

void writeJsonTrailingComments(std::ostream& out, const std::string& comments) {
  out << "{\"comments\":";
  writeCommentLines(out, comments);
  out << "}\n";
}

}  // namespace synthor
