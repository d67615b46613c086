// Writing a sentence's trees as the command line asks: the format, --max-trees, --count.
#pragma once

#include <cstddef>
#include <ostream>
#include <vector>

#include "cli/Options.h"

namespace synthor::cli {

// Writes the trees, or their number, on `out`; returns the number of trees written. Complete
// trees beyond --max-trees are counted on a line after the last tree that begins with "#", as no
// tree line can; in the JSON and SVG formats, where such a line would spoil the document, the
// count goes to `errors` instead.
// `place` is the sentence's place in a corpus, as writeSentenceTrees takes it.
std::size_t writeTrees(std::ostream& out, std::ostream& errors, const Options& options,
                       const std::vector<Token*>& words, const TreeSelection& selection,
                       const CorpusPlace* place = nullptr);

}  // namespace synthor::cli
