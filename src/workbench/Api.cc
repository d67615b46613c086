#include "workbench/Api.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "workbench/ParseReport.h"

namespace synthor::workbench {

namespace {

// How long a parse waits for one of the slots before the request is turned away as busy.
constexpr std::chrono::milliseconds kSlotWait{5000};

Reply jsonReply(const JsonValue& value, int status = 200) { return {status, toJson(value)}; }

// A request body read as a JSON object; nothing, with the error reply set, when it is not one.
std::optional<JsonValue> readRequest(std::string_view body, Reply& error) {
  std::string problem;
  std::optional<JsonValue> request = parseJson(body, problem, 16);
  if (!request) {
    error = errorReply(400, "the request is not JSON: " + problem);
    return std::nullopt;
  }
  if (!request->isObject()) {
    error = errorReply(400, "the request must be a JSON object");
    return std::nullopt;
  }
  return request;
}

// A string member that must be there.
const std::string* requireString(const JsonValue& request, const char* name, Reply& error) {
  const JsonValue* value = request.find(name);
  if (!value || !value->isString()) {
    error = errorReply(400, std::string("\"") + name + "\" must be a string");
    return nullptr;
  }
  return &value->asString();
}

// A number member that may be left out (then `fallback`), within [least, most].
std::optional<double> optionalNumber(const JsonValue& request, const char* name, double fallback,
                                     double least, double most, Reply& error) {
  const JsonValue* value = request.find(name);
  if (!value || value->isNull()) return fallback;
  if (!value->isNumber() || value->asNumber() < least || value->asNumber() > most) {
    error = errorReply(400, std::string("\"") + name + "\" must be a number from " +
                                toJson(JsonValue::number(least)) + " to " +
                                toJson(JsonValue::number(most)));
    return std::nullopt;
  }
  return value->asNumber();
}

// An optional boolean member; nothing, with the error reply set, when it is not a boolean.
std::optional<bool> optionalBoolean(const JsonValue& request, const char* name, bool fallback,
                                    Reply& error) {
  const JsonValue* value = request.find(name);
  if (!value || value->isNull()) return fallback;
  if (value->kind() != JsonValue::Kind::kBool) {
    error = errorReply(400, std::string("\"") + name + "\" must be true or false");
    return std::nullopt;
  }
  return value->asBool();
}

// The page and grammar generation a parse belongs to, when the request names them.
struct ParseTicket {
  std::string page;  // empty: the parse is never stale
  double generation = 0;
};

std::optional<ParseTicket> readTicket(const JsonValue& request, Reply& error) {
  ParseTicket ticket;
  const JsonValue* page = request.find("page");
  if (!page || page->isNull()) return ticket;
  constexpr std::size_t kLongestPage = 64;
  if (!page->isString() || page->asString().empty() || page->asString().size() > kLongestPage) {
    error = errorReply(400, "\"page\" must be a string of 1 to 64 characters");
    return std::nullopt;
  }
  std::optional<double> generation = optionalNumber(request, "generation", 0, 0, 9e15, error);
  if (!generation) return std::nullopt;
  ticket.page = page->asString();
  ticket.generation = *generation;
  return ticket;
}

// Hands the memory that parses freed back to the system. The allocator keeps what a thread
// freed for that thread's next allocations, so without this each of the request threads holds
// on to the peak of the largest parse it ever ran, and the server's size grows with the rounds
// of parses far past --max-parses times --max-memory. Done as a request that parsed ends,
// whichever way it ends.
struct MemoryGivenBack {
  MemoryGivenBack() = default;
  MemoryGivenBack(const MemoryGivenBack&) = delete;
  MemoryGivenBack& operator=(const MemoryGivenBack&) = delete;
  ~MemoryGivenBack() { malloc_trim(0); }
};

// The corpus's sentences as one text, the sample the grammar check weighs synonyms against.
std::string sampleOf(const std::vector<CorpusEntry>& corpus) {
  std::string sample;
  for (const CorpusEntry& entry : corpus) sample += entry.text + "\n\n";
  return sample;
}

JsonValue grammarJson(const CompiledGrammar& grammar) {
  JsonValue answer = JsonValue::object();
  answer.set("ok", JsonValue::boolean(grammar.usable()));
  answer.set("diagnostics", diagnosticsJson(grammar.diagnostics));
  answer.set("rules", rulesJson(grammar.rules));
  return answer;
}

// The version a save is based on, when the request gives one; false, with the error reply set,
// when it is not a string.
bool readBase(const JsonValue& request, const std::string*& base, Reply& error) {
  const JsonValue* value = request.find("base");
  base = value && value->isString() ? &value->asString() : nullptr;
  if (value && !value->isNull() && !value->isString()) {
    error = errorReply(400, "\"base\" must be the version the page edited");
    return false;
  }
  return true;
}

Reply savedReply(const Workspace::Saved& saved, const std::string& file) {
  if (saved.outcome == Workspace::Saved::Outcome::kFailed) return errorReply(500, saved.error);
  JsonValue answer = JsonValue::object();
  answer.set("version", JsonValue::string(saved.version));
  if (saved.outcome == Workspace::Saved::Outcome::kConflict) {
    answer.set("error", JsonValue::string("the file has changed since the page read it"));
    return jsonReply(answer, 409);
  }
  answer.set("saved", JsonValue::string(file));
  answer.set("backup", JsonValue::string(saved.backup));
  return jsonReply(answer);
}

// A sentence of a corpus save: comment lines ("# ..."), then word lines, none of them empty.
bool readEntry(const JsonValue& item, CorpusEntry& entry, Reply& error) {
  const JsonValue* text = item.isObject() ? item.find("text") : nullptr;
  const JsonValue* comments = item.isObject() ? item.find("comments") : nullptr;
  auto fails = [&](const char* what) {
    error = errorReply(400, what);
    return false;
  };
  if (!text || !text->isString()) return fails("each sentence must have its \"text\"");
  std::vector<CorpusEntry> split = splitCorpus(text->asString());
  if (split.size() != 1 || !split.front().comments.empty()) {
    return fails("a sentence's text must be its word lines, without empty or comment lines");
  }
  entry.text = split.front().text;
  if (!comments) return true;
  if (!comments->isArray()) return fails("\"comments\" must be a list");
  for (const JsonValue& comment : comments->items()) {
    if (!comment.isString() || comment.asString().rfind("# ", 0) != 0 ||
        comment.asString().find('\n') != std::string::npos) {
      return fails("each comment must be one line that begins with \"# \"");
    }
    entry.comments.push_back(comment.asString());
  }
  return true;
}

}  // namespace

Reply errorReply(int status, std::string_view message) {
  JsonValue body = JsonValue::object();
  body.set("error", JsonValue::string(std::string(message)));
  return jsonReply(body, status);
}

Api::Api(const Settings& settings, std::vector<CorpusEntry> corpus)
    : limits_(settings.limits),
      workspace_(settings.grammarFile, settings.corpusFile),
      corpus_(std::move(corpus)),
      slots_(std::make_shared<ParseSlots>(settings.limits.maxParses)),
      grammars_(slots_, sampleOf(corpus_), settings.limits.maxCompileSeconds) {}

std::shared_ptr<const CompiledGrammar> Api::compiled(std::string_view text, Reply& error) {
  GrammarCompiler::Result result = grammars_.compile(text, kSlotWait);
  if (result.outcome == GrammarCompiler::Outcome::kBusy) {
    error = errorReply(503, "the server is busy: too many parses at once");
  } else if (result.outcome == GrammarCompiler::Outcome::kTooSlow) {
    error = errorReply(503, "compiling the grammar took longer than " +
                                toJson(JsonValue::number(grammars_.maxSeconds())) + " s");
  }
  return result.grammar;
}

Reply Api::session() const {
  std::string grammar, problem;
  if (!Workspace::readFile(workspace_.grammarFile(), grammar, problem)) {
    return errorReply(500, problem);
  }
  JsonValue answer = JsonValue::object();
  answer.set("grammarFile", JsonValue::string(workspace_.grammarFile()));
  answer.set("version", JsonValue::string(Workspace::versionOf(grammar)));
  answer.set("grammar", JsonValue::string(std::move(grammar)));
  std::string corpus;
  if (!workspace_.corpusFile().empty()) {
    if (!Workspace::readFile(workspace_.corpusFile(), corpus, problem)) {
      return errorReply(500, problem);
    }
    answer.set("corpusFile", JsonValue::string(workspace_.corpusFile()));
    answer.set("corpusVersion", JsonValue::string(Workspace::versionOf(corpus)));
  }
  JsonValue& sentences = answer.set("sentences", JsonValue::array());
  for (const CorpusEntry& entry : splitCorpus(corpus)) {
    JsonValue& item = sentences.push(JsonValue::object());
    item.set("label", JsonValue::string(entry.label));
    JsonValue& comments = item.set("comments", JsonValue::array());
    for (const std::string& comment : entry.comments) comments.push(JsonValue::string(comment));
    item.set("text", JsonValue::string(entry.text));
  }
  JsonValue& limits = answer.set("limits", JsonValue::object());
  limits.set("maxRequestBytes", JsonValue::number(limits_.maxRequestBytes));
  limits.set("maxSentences", JsonValue::number(limits_.maxSentences));
  limits.set("maxParseBytes", JsonValue::number(limits_.maxParseBytes));
  limits.set("maxParseSeconds", JsonValue::number(limits_.maxParseSeconds));
  limits.set("maxTrees", JsonValue::number(limits_.maxTrees));
  limits.set("maxParses", JsonValue::number(limits_.maxParses));
  return jsonReply(answer);
}

Reply Api::compile(std::string_view body) {
  Reply error;
  std::optional<JsonValue> request = readRequest(body, error);
  if (!request) return error;
  const std::string* text = requireString(*request, "grammar", error);
  if (!text) return error;
  if (text->size() > limits_.maxGrammarBytes) return errorReply(413, "the grammar is too long");
  std::shared_ptr<const CompiledGrammar> grammar = compiled(*text, error);
  if (!grammar) return error;
  return jsonReply(grammarJson(*grammar));
}

Reply Api::parse(std::string_view body) {
  Reply error;
  std::optional<JsonValue> request = readRequest(body, error);
  if (!request) return error;
  const std::string* text = requireString(*request, "grammar", error);
  if (!text) return error;
  const JsonValue* sentences = request->find("sentences");
  if (!sentences || !sentences->isArray()) return errorReply(400, "\"sentences\" must be a list");
  if (sentences->items().size() > limits_.maxSentences) {
    return errorReply(413, "too many sentences: at most " + std::to_string(limits_.maxSentences) +
                               " in one request");
  }
  for (const JsonValue& sentence : sentences->items()) {
    if (!sentence.isString()) return errorReply(400, "each sentence must be a string");
    if (sentence.asString().size() > limits_.maxSentenceBytes) {
      return errorReply(413, "a sentence is too long");
    }
  }
  // A request may ask for less than the server allows, never more.
  ParseLimits limits;
  std::optional<double> trees = optionalNumber(*request, "maxTrees", double(limits_.maxTrees), 1,
                                               double(limits_.maxTrees), error);
  std::optional<double> seconds = optionalNumber(*request, "maxTime", limits_.maxParseSeconds,
                                                 0.001, limits_.maxParseSeconds, error);
  std::optional<double> bytes = optionalNumber(*request, "maxMemory", double(limits_.maxParseBytes),
                                               1 << 16, double(limits_.maxParseBytes), error);
  std::optional<bool> pictures = optionalBoolean(*request, "pictures", true, error);
  std::optional<ParseTicket> ticket =
      trees && seconds && bytes && pictures ? readTicket(*request, error) : std::nullopt;
  if (!ticket) return error;
  limits.pictures = *pictures;
  limits.maxTrees = static_cast<std::size_t>(*trees);
  limits.maxSeconds = *seconds;
  limits.maxBytes = static_cast<std::size_t>(*bytes);

  std::shared_ptr<const CompiledGrammar> grammar = compiled(*text, error);
  if (!grammar) return error;
  if (!grammar->usable()) {
    JsonValue answer = JsonValue::object();
    answer.set("error", JsonValue::string("the grammar has errors"));
    answer.set("diagnostics", diagnosticsJson(grammar->diagnostics));
    return jsonReply(answer, 422);
  }
  if (!ticket->page.empty()) generations_.announce(ticket->page, ticket->generation);
  MemoryGivenBack trimmed;
  CoverageReport report(*grammar);
  JsonValue answer = JsonValue::object();
  JsonValue& results = answer.set("results", JsonValue::array());
  for (const JsonValue& sentence : sentences->items()) {
    if (!ticket->page.empty() && generations_.stale(ticket->page, ticket->generation)) {
      return errorReply(409, "cancelled: the page has asked for a later grammar since");
    }
    ParseSlots::Slot slot(*slots_, kSlotWait);
    if (!slot.held()) return errorReply(503, "the server is busy: too many parses at once");
    results.push(report.add(parseSentence(*grammar, sentence.asString(), limits)));
  }
  answer.set("coverage", report.summary());
  return jsonReply(answer);
}

Reply Api::trace(std::string_view body) {
  Reply error;
  std::optional<JsonValue> request = readRequest(body, error);
  if (!request) return error;
  const std::string* text = requireString(*request, "grammar", error);
  const std::string* sentence = text ? requireString(*request, "sentence", error) : nullptr;
  if (!sentence) return error;
  if (sentence->size() > limits_.maxSentenceBytes)
    return errorReply(413, "the sentence is too long");
  std::optional<double> level = optionalNumber(*request, "level", 1, 1, 15, error);
  if (!level) return error;
  if (*level != std::floor(*level)) return errorReply(400, "\"level\" must be a whole number");
  std::shared_ptr<const CompiledGrammar> grammar = compiled(*text, error);
  if (!grammar) return error;
  if (!grammar->usable()) return errorReply(422, "the grammar has errors");
  ParseLimits limits{limits_.maxParseBytes, limits_.maxParseSeconds, limits_.maxTrees};
  MemoryGivenBack trimmed;
  ParseSlots::Slot slot(*slots_, kSlotWait);
  if (!slot.held()) return errorReply(503, "the server is busy: too many parses at once");
  TraceOutcome outcome =
      traceSentence(*grammar, *sentence, static_cast<int>(*level), limits, limits_.maxTraceBytes);
  JsonValue answer = JsonValue::object();
  answer.set("level", JsonValue::number(*level));
  answer.set("trace", JsonValue::string(std::move(outcome.text)));
  answer.set("truncated", JsonValue::boolean(outcome.truncated));
  return jsonReply(answer);
}

Reply Api::saveCorpus(std::string_view body) {
  Reply error;
  std::optional<JsonValue> request = readRequest(body, error);
  if (!request) return error;
  if (workspace_.corpusFile().empty()) {
    return errorReply(409, "the workbench was started without a corpus file");
  }
  const JsonValue* sentences = request->find("sentences");
  if (!sentences || !sentences->isArray()) return errorReply(400, "\"sentences\" must be a list");
  std::vector<CorpusEntry> entries(sentences->items().size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    if (!readEntry(sentences->items()[i], entries[i], error)) return error;
  }
  const std::string* base = nullptr;
  if (!readBase(*request, base, error)) return error;
  return savedReply(workspace_.saveCorpus(joinCorpus(entries), base), workspace_.corpusFile());
}

Reply Api::save(std::string_view body) {
  Reply error;
  std::optional<JsonValue> request = readRequest(body, error);
  if (!request) return error;
  const std::string* text = requireString(*request, "grammar", error);
  if (!text) return error;
  if (text->size() > limits_.maxGrammarBytes) return errorReply(413, "the grammar is too long");
  const std::string* base = nullptr;
  if (!readBase(*request, base, error)) return error;
  return savedReply(workspace_.saveGrammar(*text, base), workspace_.grammarFile());
}

}  // namespace synthor::workbench
