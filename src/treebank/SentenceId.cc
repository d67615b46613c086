/*
 * Scans comment lines one by one for a sentence id and returns the value after its equals sign.
 */
#include "treebank/SentenceId.h"

namespace synthor {

std::string sentenceIdIn(std::string_view comments) {
  const std::string_view key = "# sent_id";
  for (std::size_t start = 0; start < comments.size();) {
    std::size_t end = comments.find('\n', start);
    if (end == std::string_view::npos) end = comments.size();
    std::string_view line = comments.substr(start, end - start);
    start = end + 1;
    if (line.substr(0, key.size()) != key) continue;
    line.remove_prefix(key.size());
    const std::size_t equals = line.find_first_not_of(" \t");
    // Only blanks may stand between key and "=", so "# sent_id_old = 3" is passed over: its next
    // character is "_".
    if (equals == std::string_view::npos || line[equals] != '=') continue;
    line.remove_prefix(equals + 1);
    const std::size_t first = line.find_first_not_of(" \t\r");
    if (first == std::string_view::npos) return "";
    const std::size_t last = line.find_last_not_of(" \t\r");
    return std::string(line.substr(first, last - first + 1));
  }
  return "";
}

}  // namespace synthor
