// Reading the values of long options. Each returns false, with the reason in `error`, when the
// text is not a valid value.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace synthor::cli {

// A positive number of bytes: digits, optionally followed by K, M or G (binary: K is 1024).
bool readSize(std::string_view text, std::size_t& bytes, std::string& error);
// A positive number of seconds, with a fraction if wanted ("0.5").
bool readSeconds(std::string_view text, double& seconds, std::string& error);
// A count: digits only, 0 allowed.
bool readCount(std::string_view text, std::size_t& count, std::string& error);

}  // namespace synthor::cli
