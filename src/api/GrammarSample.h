// Sample sentences for the grammar check: the readings their words have before any synonym.
#pragma once

#include <string_view>

#include "grammar/SampleReadings.h"
#include "input/ReaderOptions.h"

namespace synthor::api {

// The readings of the analysed words of `sample`, sentences of word lines between empty lines,
// or a cohort stream, as `reader` says (as --corpus reads them; comment lines are skipped).
// Malformed lines add nothing.
SampleReadings readSample(std::string_view sample, const ReaderOptions& reader = {});

}  // namespace synthor::api
