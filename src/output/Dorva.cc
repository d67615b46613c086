#include "output/Dorva.h"

#include "tokens/Token.h"

namespace synthor {

void writeDorva(std::ostream& out, const std::vector<Token*>& trees) {
  for (std::size_t i = 0; i < trees.size(); ++i) {
    if (i > 0) out << "&&\n";
    out << "A" << i + 1 << "\n" << trees[i]->toDORVA(0, true);
  }
}

}  // namespace synthor
