// A sentence whose arena is never released: the leak checker must report its token's chunk. Run
// only in sanitizer builds.
#include <thread>

#include "tokens/Token.h"
#include "tokens/TokenArena.h"

int main() {
  // On a thread of its own, whose stack and registers are gone once it is joined: a stale copy
  // of the arena's address there would hide the leak from the checker.
  std::thread([] {
    auto* arena = new synthor::TokenArena;
    arena->word("F", "N", "", "", "word", "word");
    arena = nullptr;  // lost, with its token
  }).join();
  return 0;
}
