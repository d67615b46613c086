// A sentence whose arena is never released: the leak checker must report its token. Run only
// in sanitizer builds, where every token is a heap block of its own.
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

int main() {
  auto* arena = new synthor::TokenArena;
  arena->make<synthor::Token>("F", "N", "", "", "word", "word");
  arena = nullptr;  // lost, with its token
  return 0;
}
