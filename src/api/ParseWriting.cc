#include <ostream>
#include <sstream>

#include "api/ParseResult.h"
#include "output/TreeFormat.h"
#include "output/TreeOutput.h"

namespace synthor::api {

namespace {

struct FormatPair {
  Format format;
  TreeFormat inner;
};

constexpr FormatPair kFormats[] = {
    {Format::standard, TreeFormat::kDefault}, {Format::penn, TreeFormat::kPenn},
    {Format::json, TreeFormat::kJson},        {Format::svg, TreeFormat::kSvg},
    {Format::text, TreeFormat::kText},        {Format::conllu, TreeFormat::kConllu},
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

// As the command line writes a sentence's trees: --max-trees keeps the first few and says, in
// the formats that have comment lines, how many it left out.
void writeSelection(std::ostream& out, const Parse::Impl& impl, const TreeSelection& selection,
                    const WriteOptions& options) {
  if (!impl.parsed) return;
  const CorpusPlace place{impl.number, impl.firstLine, impl.comments};
  const CorpusPlace* named = impl.number > 0 ? &place : nullptr;
  const TreeOutput output = treeOutputFor(options);
  if (!options.maxTrees) {
    writeSentenceTrees(out, output, impl.sentence->words(), selection, named);
    return;
  }
  std::size_t leftOut = 0;
  const TreeSelection shown = firstTrees(selection, *options.maxTrees, leftOut);
  writeSentenceTrees(out, output, impl.sentence->words(), shown, named);
  const bool commentLines = options.format != Format::json && options.format != Format::svg &&
                            options.format != Format::conllu;
  if (leftOut > 0 && commentLines) out << "# " << leftOutNote(leftOut, *options.maxTrees) << "\n";
}

template <typename Write>
std::string textOf(Write write) {
  std::ostringstream out;
  write(out);
  return out.str();
}

}  // namespace

std::optional<Format> formatNamed(std::string_view name) {
  TreeFormat inner;
  if (!treeFormatNamed(name, inner)) return std::nullopt;
  for (const FormatPair& pair : kFormats) {
    if (pair.inner == inner) return pair.format;
  }
  return std::nullopt;
}

void Parse::write(std::ostream& out, const WriteOptions& options) const {
  writeSelection(out, *impl_, impl_->selection, options);
}

std::string Parse::text(const WriteOptions& options) const {
  return textOf([&](std::ostream& out) { write(out, options); });
}

void Tree::write(std::ostream& out, const WriteOptions& options) const {
  const Result::Node& node = result_->nodes[node_];
  TreeSelection alone;
  // The writers take the selection's own pointers; they only read through them.
  alone.trees.push_back(const_cast<Token*>(node.token));
  alone.complete = !node.partialRoot;
  writeSelection(out, *result_->parse, alone, options);
}

std::string Tree::text(const WriteOptions& options) const {
  return textOf([&](std::ostream& out) { write(out, options); });
}

void writeCorpusSentence(std::ostream& out, const Parse& parse, const WriteOptions& options) {
  const bool namesItself = options.format == Format::json || options.format == Format::conllu;
  if (!namesItself) {
    out << parse.comments() << "# sentence " << parse.sentenceNumber() << ", line "
        << parse.firstLine() << "\n";
  }
  parse.write(out, options);
  if (!namesItself) out << "\n";
}

}  // namespace synthor::api
