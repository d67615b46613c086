/*
 * Translates between format names and formats through one table, and hands a sentence's trees to
 * the writer of the chosen format. Each writer gets the parts of the request that its format uses:
 * the drawings take the budget, CoNLL-U and CG their own options. The words, place and notes go to
 * JSON, CoNLL-U, export and CG.
 */
#include "output/TreeFormat.h"

#include "output/Conllu.h"
#include "output/Dorva.h"
#include "output/Export.h"
#include "output/Json.h"
#include "output/Penn.h"
#include "output/Svg.h"
#include "output/TextDrawing.h"
#include "tokens/SelectedTrees.h"

namespace synthor {

namespace {

struct NamedFormat {
  std::string_view name;
  TreeFormat format;
};

// Both lookups read this table, so a format without a row cannot be chosen by name.
constexpr NamedFormat kFormats[] = {
    {"default", TreeFormat::kDefault}, {"penn", TreeFormat::kPenn}, {"json", TreeFormat::kJson},
    {"svg", TreeFormat::kSvg},         {"text", TreeFormat::kText}, {"conllu", TreeFormat::kConllu},
    {"export", TreeFormat::kExport},   {"cg", TreeFormat::kCg}};

}  // namespace

// The match is exact, so "JSON" fails. On false, `format` keeps the value the caller gave it.
bool treeFormatNamed(std::string_view name, TreeFormat& format) {
  for (const NamedFormat& named : kFormats) {
    if (named.name != name) continue;
    format = named.format;
    return true;
  }
  return false;
}

std::string_view treeFormatName(TreeFormat format) {
  for (const NamedFormat& named : kFormats) {
    if (named.format == format) return named.name;
  }
  return "default";
}

void writeSentenceTrees(std::ostream& out, const TreeOutput& output,
                        const std::vector<Token*>& words, const TreeSelection& selection,
                        const CorpusPlace* place, const SentenceNotes* notes) {
  // There is no default case: a format added to the enum needs its own case here, or nothing is
  // written for it.
  switch (output.format) {
    case TreeFormat::kDefault:
      writeDorva(out, selection.trees);
      return;
    case TreeFormat::kPenn:
      writePenn(out, selection);
      return;
    case TreeFormat::kJson:
      writeJson(out, words, selection, place, notes);
      return;
    case TreeFormat::kSvg:
      writeSvg(out, selection, notes, output.budget);
      return;
    case TreeFormat::kText:
      // The braces fill TextDrawingOptions by position, so this order must follow the order of its
      // fields.
      writeTextDrawing(out, selection, {output.ascii, output.width, output.budget});
      return;
    case TreeFormat::kConllu:
      writeConllu(out, words, selection, output.conllu, place, notes);
      return;
    case TreeFormat::kExport:
      writeExport(out, words, selection, place, notes);
      return;
    case TreeFormat::kCg:
      writeCg(out, words, selection, output.cg, place, notes);
      return;
  }
}

}  // namespace synthor
