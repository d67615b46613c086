// Fuzz target: a cohort stream on arbitrary bytes, split into sentences (at NUL bytes, flushes
// and delimiters) and read, each sentence's words written back as a cohort stream and as
// CoNLL-U. The split must not depend on the pieces the bytes arrive in.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "FuzzSupport.h"
#include "api/SentenceParse.h"
#include "input/CohortSplitter.h"
#include "output/Cg.h"
#include "output/Conllu.h"
#include "tokens/SelectedTrees.h"

namespace {

const char* const kGrammar =
    ":N <- :n ;\n"
    "X:np = >N:x? X[->H]:N ;\n";

const synthor::Grammar& grammar() {
  static const std::unique_ptr<synthor::Grammar> kRead = synthor::fuzz::readFixedGrammar(kGrammar);
  return *kRead;
}

std::vector<synthor::CorpusSentence> split(std::string_view text, std::size_t piece) {
  synthor::CohortSplitter splitter({"sent", "\"<.>\""});
  std::vector<synthor::CorpusSentence> sentences;
  synthor::CorpusSentence sentence;
  for (std::size_t at = 0; at < text.size(); at += piece) {
    splitter.feed(text.substr(at, piece));
    while (splitter.next(sentence)) sentences.push_back(sentence);
  }
  splitter.finish();
  while (splitter.next(sentence)) sentences.push_back(sentence);
  return sentences;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  const std::vector<synthor::CorpusSentence> whole = split(text, text.size() + 1);
  const std::vector<synthor::CorpusSentence> bytewise = split(text, 1);
  if (whole.size() != bytewise.size()) std::abort();
  for (std::size_t i = 0; i < whole.size(); ++i) {
    if (whole[i].text != bytewise[i].text || whole[i].firstLine != bytewise[i].firstLine) {
      std::abort();
    }
  }
  synthor::fuzz::DiscardStream out;
  synthor::ParseOptions options;
  options.reader.format = synthor::InputFormat::kCohort;
  for (const synthor::CorpusSentence& sentence : whole) {
    synthor::SentenceParse parse(grammar(), options, out, out);
    parse.read(sentence.text);
    const synthor::TreeSelection none;
    synthor::writeCg(out, parse.words(), none, synthor::CgOptions());
    synthor::writeConllu(out, parse.words(), none, synthor::ConlluOptions());
  }
  return 0;
}
