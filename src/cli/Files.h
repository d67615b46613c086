// Reading whole files and standard input, with every failure reported.
#pragma once

#include <cstddef>
#include <cstdio>
#include <string>

namespace synthor::cli {

// What readAll returns when the text would grow past its limit.
constexpr int kReadPastLimit = -1;

// Reads the rest of `file` into `text`, at most `limit` bytes (0: no limit); returns 0, the
// errno of a failed read, or kReadPastLimit when there is more than `limit`.
int readAll(std::FILE* file, std::string& text, std::size_t limit = 0);

}  // namespace synthor::cli
