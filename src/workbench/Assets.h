// The page's files, compiled into the program from the assets folder (see CMakeLists.txt).
#pragma once

#include <string_view>

namespace synthor::workbench {

struct Asset {
  std::string_view path;  // as requested, "/" for the page itself
  std::string_view contentType;
  std::string_view body;
};

// The asset served at `path`, or null.
const Asset* findAsset(std::string_view path);

}  // namespace synthor::workbench
