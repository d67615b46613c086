// Sample sentences for the grammar check: the readings their words have before any synonym.
#pragma once

#include <string_view>

#include "grammar/SampleReadings.h"

namespace synthor::api {

// The readings of the analysed words of `sample`, sentences of word lines between empty lines
// (as --corpus reads them; comment lines are skipped). Malformed lines add nothing.
SampleReadings readSample(std::string_view sample);

}  // namespace synthor::api
