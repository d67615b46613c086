#include "treebank/TreebankFile.h"

namespace synthor {

TreebankFile readJsonTrees(std::string_view) {
  TreebankFile file;
  file.format = TreebankFormat::kJson;
  file.error = "JSON trees cannot be read yet";
  file.line = 1;
  return file;
}

}  // namespace synthor
