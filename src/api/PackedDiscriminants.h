// Discriminants over packed states: how many of a sentence's trees hold each bracket, counted
// over the forest without building the trees.
#pragma once

#include <atomic>
#include <optional>
#include <vector>

#include "api/synthor.h"

namespace synthor {
class PackedForest;
class Token;
struct ParseContext;
}  // namespace synthor

namespace synthor::api {

// The discriminants of the trees in `forest` that agree with `decisions`, as discriminants()
// finds them among the built trees; `words` are the sentence's tokens, in input order. Nothing
// where the forest cannot answer: a node a writer would join with another (a split
// constituent's piece), or too many "right" decisions. When `cancel` is set the work stops
// between brackets, and what was found so far is of no use. Between brackets it also checks
// `budget` (the parse's, whose clock runs on), which throws BudgetExceeded when the time is up.
std::optional<std::vector<Discriminant>> packedDiscriminants(const PackedForest& forest,
                                                             const std::vector<Token*>& words,
                                                             const std::vector<Decision>& decisions,
                                                             const std::atomic<bool>* cancel,
                                                             ParseContext& budget);

}  // namespace synthor::api
