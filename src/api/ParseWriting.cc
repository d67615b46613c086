/*
 * Turns a finished parse back into text, for a whole parse, a single tree or one sentence of a
 * corpus. Parse::write and Tree::write both end in writeSelection, which rebuilds tokens from the
 * result's flat table, maps the caller's options to a TreeOutput and passes both to the tree
 * writers. The text() calls run the same writes into a string. A corpus is written by one
 * writeCorpusSentence for each sentence, then one writeCorpusEnd.
 */
#include <ostream>
#include <sstream>

#include "api/ParseResult.h"
#include "output/Export.h"
#include "output/Json.h"
#include "output/TreeFormat.h"
#include "output/TreeOutput.h"

namespace synthor::api {

namespace {

struct FormatPair {
  Format format;
  TreeFormat inner;
};

// Read in both directions: treeOutputFor goes from Format to TreeFormat, formatNamed the other
// way, so a value may stand only once on either side. A Format without a pair would be written in
// TreeOutput's default format.
constexpr FormatPair kFormats[] = {
    {Format::standard, TreeFormat::kDefault}, {Format::penn, TreeFormat::kPenn},
    {Format::json, TreeFormat::kJson},        {Format::svg, TreeFormat::kSvg},
    {Format::text, TreeFormat::kText},        {Format::conllu, TreeFormat::kConllu},
    {Format::negra, TreeFormat::kExport},
};

TreeOutput treeOutputFor(const WriteOptions& options) {
  TreeOutput output;
  for (const FormatPair& pair : kFormats) {
    if (pair.format == options.format) output.format = pair.inner;
  }
  output.ascii = options.ascii;
  output.width = options.width;
  output.conllu.heads = options.heads;
  // CoNLL-U shows a sentence's first tree, and every tree shown when their number is set.
  output.conllu.everyTree = options.maxTrees.has_value();
  return output;
}

// The malformed lines (numbered in the whole input when the sentence is a corpus's) and the
// abandonment, as the records note them.
SentenceNotes notesOf(const std::vector<MalformedLine>& malformed,
                      const std::optional<Abandonment>& abandonment, std::size_t number,
                      std::size_t firstLine) {
  SentenceNotes notes;
  const std::size_t before = number > 0 && firstLine > 0 ? firstLine - 1 : 0;
  for (const MalformedLine& line : malformed) {
    notes.malformed.push_back({before + line.line, line.message});
  }
  if (abandonment) {
    const Abandonment& given = *abandonment;
    const char* ranOut = given.reason == Abandonment::Reason::memoryBudget ? "memory budget"
                         : given.reason == Abandonment::Reason::timeBudget ? "time budget"
                         : given.reason == Abandonment::Reason::cancelled  ? "cancelled"
                                                                           : "memory";
    notes.abandoned = AbandonedNote{given.word, given.words, ranOut, given.message};
  }
  return notes;
}

// As the command line writes a sentence's trees, made again from the table: the trees whose
// roots are `roots`. --max-trees keeps the first few and says, in the formats that have comment
// lines, how many it left out.
void writeSelection(std::ostream& out, const Parse::Impl& impl,
                    const std::vector<std::uint32_t>& roots, bool complete,
                    const WriteOptions& options) {
  const CorpusPlace place{impl.number, impl.firstLine, impl.comments};
  // Null tells the writers that the sentence has no place in a corpus.
  const CorpusPlace* named = impl.number > 0 ? &place : nullptr;
  const TreeOutput output = treeOutputFor(options);
  const SentenceNotes notes =
      notesOf(impl.malformed, impl.abandonment, impl.number, impl.firstLine);
  // Holds the arena that the rebuilt tokens live in, so it must outlive every write below.
  RebuiltTrees rebuilt;
  if (!impl.parsed) {
    // An abandoned sentence's record, in the formats whose documents carry it.
    const bool documents = options.format == Format::json || options.format == Format::svg;
    if (impl.abandonment && documents) {
      // Without roots only the words are rebuilt; the record is those words, the notes and an
      // empty selection.
      rebuildTrees(impl.result.table, {}, false, rebuilt);
      writeSentenceTrees(out, output, rebuilt.words, TreeSelection(), named, &notes);
    }
    return;
  }
  rebuildTrees(impl.result.table, roots, complete, rebuilt);
  if (!options.maxTrees) {
    writeSentenceTrees(out, output, rebuilt.words, rebuilt.selection, named, &notes);
    return;
  }
  std::size_t leftOut = 0;
  const TreeSelection shown = firstTrees(rebuilt.selection, *options.maxTrees, leftOut);
  writeSentenceTrees(out, output, rebuilt.words, shown, named, &notes);
  // With five trees and a maximum of two, leftOut is 3 and a "#" line says so. The four formats
  // excluded here get no such line.
  const bool commentLines = options.format != Format::json && options.format != Format::svg &&
                            options.format != Format::conllu && options.format != Format::negra;
  if (leftOut > 0 && commentLines) out << "# " << leftOutNote(leftOut, *options.maxTrees) << "\n";
}

template <typename Write>
std::string textOf(Write write) {
  std::ostringstream out;
  write(out);
  return out.str();
}

}  // namespace

// Goes through the inner format, so names are kept in one place. Both an unknown name and an inner
// format without a pair give nullopt.
std::optional<Format> formatNamed(std::string_view name) {
  TreeFormat inner;
  if (!treeFormatNamed(name, inner)) return std::nullopt;
  for (const FormatPair& pair : kFormats) {
    if (pair.inner == inner) return pair.format;
  }
  return std::nullopt;
}

void Parse::write(std::ostream& out, const WriteOptions& options) const {
  const TreeTable& table = impl_->result.table;
  writeSelection(out, *impl_, table.roots, table.complete, options);
}

std::string Parse::text(const WriteOptions& options) const {
  return textOf([&](std::ostream& out) { write(out, options); });
}

// The node's subtree is the only tree rebuilt, but all the sentence's words are, since the writers
// place a tree's words among them. Completeness comes from the node, not from the whole table.
void Tree::write(std::ostream& out, const WriteOptions& options) const {
  writeSelection(out, *result_->parse, {static_cast<std::uint32_t>(node_)},
                 !result_->table.nodes[node_].partialRoot, options);
}

std::string Tree::text(const WriteOptions& options) const {
  return textOf([&](std::ostream& out) { write(out, options); });
}

void writeCorpusSentence(std::ostream& out, const Parse& parse, const WriteOptions& options) {
  const bool namesItself = options.format == Format::json || options.format == Format::conllu ||
                           options.format == Format::negra;
  if (!namesItself) {
    out << parse.comments() << "# sentence " << parse.sentenceNumber() << ", line "
        << parse.firstLine() << "\n";
    // For an unparsed sentence parse.write adds nothing in the plain text formats, so the heading
    // and these lines are its whole record.
    writeNoteLines(out, notesOf(parse.malformedLines(), parse.abandonment(), parse.sentenceNumber(),
                                parse.firstLine()));
  }
  parse.write(out, options);
  if (!namesItself) out << "\n";
}

void writeCorpusEnd(std::ostream& out, const std::string& trailingComments,
                    const WriteOptions& options) {
  if (trailingComments.empty()) return;
  if (options.format == Format::json) {
    writeJsonTrailingComments(out, trailingComments);
    return;
  }
  if (options.format == Format::negra) {
    writeExportComments(out, trailingComments);
    return;
  }
  out << trailingComments;
  // back() needs a non-empty text, which the early return above ensures.
  if (trailingComments.back() != '\n') out << "\n";
  if (options.format == Format::conllu) out << "\n";  // the comments end a block of their own
}

}  // namespace synthor::api
