// The readings of some sample sentences, as the grammar check weighs synonyms against them.
#pragma once

#include <array>
#include <set>
#include <string>

namespace synthor {

struct SampleReadings {
  // Each distinct reading's function, form, second function and second form.
  std::set<std::array<std::string, 4>> readings;
};

}  // namespace synthor
