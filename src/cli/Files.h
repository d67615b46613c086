// Reading whole files and standard input, with every failure reported.
#pragma once

#include <cstdio>
#include <string>

namespace synthor::cli {

// Reads the rest of `file` into `text`; returns 0, or the errno of the failed read.
int readAll(std::FILE* file, std::string& text);

}  // namespace synthor::cli
