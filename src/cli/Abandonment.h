// What the program says of a sentence it abandoned.
#pragma once

#include <string>

#include "api/SentenceParse.h"
#include "output/SentenceNotes.h"

namespace synthor::cli {

// "abandoned at word 17 of 40: the memory budget of 6 GiB ran out; raise it with
// --max-memory=SIZE", to follow "sentence" or a sentence's name.
std::string describeAbandonment(const Abandonment& abandonment);

// The abandonment as the records of every format note it.
AbandonedNote abandonedNote(const Abandonment& abandonment);

// A number of bytes in the largest binary unit that fits: "512 bytes", "6 GiB", "5.8 GiB".
std::string describeBytes(std::size_t bytes);

}  // namespace synthor::cli
