/*
 * Splits sample text into sentences, reads each one's words and gathers their readings as pairs of
 * function and form. Each sentence gets its own SentenceParse, while the empty grammar and the
 * result serve the whole sample.
 */
#include "api/GrammarSample.h"

#include <sstream>

#include "api/SentenceParse.h"
#include "api/synthor.h"
#include "grammar/Grammar.h"
#include "tokens/Token.h"

namespace synthor::api {

namespace {

void addReading(const Token& reading, SampleReadings& sample) {
  sample.readings.insert(
      {reading.function(), reading.form(), reading.function2(), reading.form2()});
}

}  // namespace

SampleReadings readSample(std::string_view text, const ReaderOptions& reader) {
  // A grammar without synonyms leaves each word's readings as written.
  synthor::Grammar plain;
  plain.compile();
  SampleReadings sample;
  CorpusSplitter splitter(reader.format == InputFormat::kCohort ? Input::cohort : Input::line);
  synthor::ParseOptions options;
  options.reader = reader;
  splitter.feed(text);
  splitter.finish();
  while (std::optional<CorpusSentence> sentence = splitter.next()) {
    // Takes whatever the parse writes, which is then dropped.
    std::ostringstream nothing;
    SentenceParse parse(plain, options, nothing, nothing);
    parse.read(sentence->text);
    for (const Token* word : parse.words()) {
      // An ambiguous word adds each of its readings; a word without a list of them counts as its
      // own single reading.
      if (std::optional<ChildRange> readings = word->readings()) {
        for (const Token* reading : *readings) addReading(*reading, sample);
      } else {
        addReading(*word, sample);
      }
    }
  }
  return sample;
}

}  // namespace synthor::api
