// A sentence whose arena is never released: the leak checker must report its token's chunk. Run
// only in sanitizer builds.
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

int main() {
  auto* arena = new synthor::TokenArena;
  arena->word("F", "N", "", "", "word", "word");
  arena = nullptr;  // lost, with its token
  return 0;
}
