// Cutting input that arrives in pieces into whole lines.
#pragma once

#include <string>
#include <string_view>

namespace synthor {

// Calls `take` with each line that `bytes` completes, its newline included. Lines that lie whole
// in `bytes` are passed where they lie; only a line split between two pieces is copied, into
// `partial`, which keeps the start of the last line until its end arrives.
template <class TakeLine>
void forEachWholeLine(std::string_view bytes, std::string& partial, TakeLine&& take) {
  std::size_t start = 0;
  for (std::size_t end; (end = bytes.find('\n', start)) != std::string_view::npos;
       start = end + 1) {
    const std::string_view line = bytes.substr(start, end + 1 - start);
    if (partial.empty()) {
      take(line);
    } else {
      partial += line;
      take(std::string_view(partial));
      partial.clear();
    }
  }
  partial += bytes.substr(start);
}

}  // namespace synthor
