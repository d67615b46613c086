// How many distinct constituents of a sentence's trees each rule built.
#pragma once

#include <cstddef>
#include <vector>

namespace synthor::api {
class Tree;
}

namespace synthor::workbench {

// By rule (of `rules`): the distinct constituents in `trees` that the rule built. Several trees
// of one sentence share constituents, which count once: two nodes are one constituent when the
// same rule built them over the same span from the same constituents and words. A child that a
// body symbol relabelled counts as the constituent it copies, whatever its label.
std::vector<std::size_t> constituentsByRule(const std::vector<api::Tree>& trees, std::size_t rules);

}  // namespace synthor::workbench
