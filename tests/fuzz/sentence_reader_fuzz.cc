// Fuzz target: the word-line reader on arbitrary bytes, against a small grammar whose synonyms
// add readings, copy tags with `Y` and `y` and drop them with `nil`. Every token made is
// rendered, as the token listing of debug level 1 does.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>

#include "FuzzSupport.h"
#include "api/SentenceParse.h"
#include "tokens/Rendering.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace {

const char* const kGrammar =
    ":N <- :PROP ;\n"
    "SUBJ:N <- OBJ:N ;\n"
    "Y:nil <- :ADJ_STA ;\n"
    "y:PRON <- PRP:y ;\n"
    "X:np = >N:ART? X[->H]:N ;\n";

// Read once and shared by every run, as a grammar is shared by the sentences of a corpus.
const synthor::Grammar& grammar() {
  static const std::unique_ptr<synthor::Grammar> kRead = synthor::fuzz::readFixedGrammar(kGrammar);
  return *kRead;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  synthor::fuzz::DiscardStream out;
  synthor::TokenArena arena;
  synthor::SentenceReader reader(text, grammar(), arena,
                                 [&](const char* message, std::size_t) { out << message << "\n"; });
  synthor::Token* last = nullptr;
  while (synthor::Token* token = reader.next(last)) {
    out << synthor::renderingOf(*token, arena.renderings()) << "\n";
    last = token;
  }
  return 0;
}
