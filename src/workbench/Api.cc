/*
 * Answers the workbench's requests: each handler reads a JSON body, checks its members, does the
 * work and returns a status with a JSON body. Helpers report a bad member by returning nothing and
 * filling an error reply, which the handler passes on. Cheap checks come before compiling, and
 * compiling before parsing, so a malformed request costs little. Compiler and parses share one set
 * of slots, and a request that waits too long for one is answered as busy. Handlers that parse
 * also hand freed memory back to the system when they end.
 */
#include "workbench/Api.h"

#include <malloc.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <optional>
#include <utility>

#include "workbench/DecisionJson.h"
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
  // Points into `request` instead of copying, so the request must outlive every use of the result.
  return &value->asString();
}

// A number member that may be left out (then `fallback`), within [least, most].
std::optional<double> optionalNumber(const JsonValue& request, const char* name, double fallback,
                                     double least, double most, Reply& error) {
  const JsonValue* value = request.find(name);
  // An explicit null counts as left out. The fallback is returned without a range check, so the
  // caller has to pass one that fits.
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
  // Compared only together with a page; it stays 0 when the request names a page without a
  // generation.
  double generation = 0;
};

std::optional<ParseTicket> readTicket(const JsonValue& request, Reply& error) {
  ParseTicket ticket;
  const JsonValue* page = request.find("page");
  // Without a page the generation is not even looked at, and the empty page in the ticket turns
  // off the stale checks.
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
  // Has to be spelled out, since declaring the copy constructor, even as deleted, removes the
  // implicit default one. Without copies, each object trims exactly once.
  MemoryGivenBack() = default;
  MemoryGivenBack(const MemoryGivenBack&) = delete;
  MemoryGivenBack& operator=(const MemoryGivenBack&) = delete;
  ~MemoryGivenBack() { malloc_trim(0); }
};

// The corpus's sentences as one text, the sample the grammar check weighs synonyms against.
std::string sampleOf(const std::vector<CorpusEntry>& corpus) {
  std::string sample;
  // The empty line after each text keeps neighbouring sentences apart in the sample.
  for (const CorpusEntry& entry : corpus) sample += entry.text + "\n\n";
  return sample;
}

// Serves usable and faulty grammars alike: "ok" tells them apart, and the diagnostics are listed
// in both cases.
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
  // A missing or null "base" leaves the pointer null and succeeds, which means a save without a
  // base version. A string is pointed to inside `request`, so the request has to live until the
  // save is done.
  const JsonValue* value = request.find("base");
  base = value && value->isString() ? &value->asString() : nullptr;
  if (value && !value->isNull() && !value->isString()) {
    error = errorReply(400, "\"base\" must be the version the page edited");
    return false;
  }
  return true;
}

// `answer` may hold members of the call's own, which a saved answer keeps.
Reply savedReply(const Workspace::Saved& saved, const std::string& file,
                 JsonValue answer = JsonValue::object()) {
  // A failed save drops `answer` altogether. A conflict keeps its members and gets the version
  // too, because the version is set before the outcomes part.
  if (saved.outcome == Workspace::Saved::Outcome::kFailed) return errorReply(500, saved.error);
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
  // Sets the reply and returns false in one go, so each check below can fail in a single return.
  auto fails = [&](const char* what) {
    error = errorReply(400, what);
    return false;
  };
  if (!text || !text->isString()) return fails("each sentence must have its \"text\"");
  // The text is checked by splitting it as a corpus would be: it must come back as exactly one
  // sentence with no comments. An empty line in the middle or a leading "# ..." line would break
  // that, and the saved corpus would then hold other sentences than the page sent.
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

// A sentence of a request: its word lines, or {"text", "id", "number"}, where id is its sent_id
// and number its place in the corpus (from 1), by which its gold record is found.
struct SentenceItem {
  // Points into the request's JSON and is set whenever readSentenceItem succeeds. An empty id and
  // a number of 0 mean that the request gave none.
  const std::string* text = nullptr;
  std::string id;
  std::size_t number = 0;
};

// A plain string gives only the text. In the object form a null "id" or "number" counts as left
// out, while one of a wrong type fails the whole item.
bool readSentenceItem(const JsonValue& item, SentenceItem& sentence, Reply& error) {
  if (item.isString()) {
    sentence.text = &item.asString();
    return true;
  }
  const JsonValue* text = item.isObject() ? item.find("text") : nullptr;
  const JsonValue* id = item.isObject() ? item.find("id") : nullptr;
  const JsonValue* number = item.isObject() ? item.find("number") : nullptr;
  if (!text || !text->isString() || (id && !id->isNull() && !id->isString()) ||
      (number && !number->isNull() &&
       (!number->isNumber() || number->asNumber() < 1 || number->asNumber() > 1e12))) {
    error = errorReply(400,
                       "each sentence must be a string, or {\"text\": string, \"id\": sent_id, "
                       "\"number\": its place in the corpus from 1}");
    return false;
  }
  sentence.text = &text->asString();
  if (id && id->isString()) sentence.id = id->asString();
  // The range was checked above, so the cast gets a value from 1 to 1e12; a fraction would be cut
  // off.
  if (number && number->isNumber()) sentence.number = static_cast<std::size_t>(number->asNumber());
  return true;
}

// The sent_id a gold record is kept under: one line of printable text.
const std::string* requireId(const JsonValue& request, Reply& error) {
  const JsonValue* id = request.find("id");
  // Bytes are compared as unsigned char so that UTF-8 passes: the two bytes of "é", 0xC3 and 0xA9,
  // are both above 0x20, but would be negative as signed char. Control characters, line breaks and
  // tabs among them, are refused.
  const bool fits = id && id->isString() && !id->asString().empty() &&
                    id->asString().size() <= 256 &&
                    std::all_of(id->asString().begin(), id->asString().end(),
                                [](unsigned char c) { return c >= 0x20 && c != 0x7f; });
  if (!fits) {
    error = errorReply(400, "\"id\" must be the sentence's sent_id: one line, 1 to 256 bytes");
    return nullptr;
  }
  return &id->asString();
}

}  // namespace

Reply errorReply(int status, std::string_view message) {
  JsonValue body = JsonValue::object();
  body.set("error", JsonValue::string(std::string(message)));
  return jsonReply(body, status);
}

// Members are initialised in the order the class declares them, so slots_ and corpus_ must be
// declared before grammars_, which is built from both. The sample is made from corpus_ because the
// parameter has been moved from by then.
Api::Api(const Settings& settings, std::vector<CorpusEntry> corpus)
    : limits_(settings.limits),
      workspace_(settings.grammarFile, settings.corpusFile),
      corpus_(std::move(corpus)),
      slots_(std::make_shared<ParseSlots>(settings.limits.maxParses)),
      grammars_(slots_, sampleOf(corpus_), settings.limits.maxCompileSeconds) {
  // Stays null without a gold file, so each use of gold_ has to test it first.
  if (!settings.goldFile.empty()) gold_ = std::make_unique<GoldFile>(settings.goldFile);
}

// Null always comes with `error` filled in, either here or by the helper that failed. Stricter
// than compiled(), which also hands back a grammar that has errors.
std::shared_ptr<const CompiledGrammar> Api::usableGrammar(const JsonValue& request, Reply& error) {
  const std::string* text = requireString(request, "grammar", error);
  if (!text) return nullptr;
  if (text->size() > limits_.maxGrammarBytes) {
    error = errorReply(413, "the grammar is too long");
    return nullptr;
  }
  std::shared_ptr<const CompiledGrammar> grammar = compiled(*text, error);
  if (grammar && !grammar->usable()) {
    error = errorReply(422, "the grammar has errors");
    return nullptr;
  }
  return grammar;
}

std::optional<api::Parse> Api::parseOne(const CompiledGrammar& grammar, std::string_view text,
                                        Reply& error) {
  // Checked before a slot is asked for, so a sentence that is too long does not wait in line.
  if (text.size() > limits_.maxSentenceBytes) {
    error = errorReply(413, "the sentence is too long");
    return std::nullopt;
  }
  ParseLimits limits{limits_.maxParseBytes, limits_.maxParseSeconds, limits_.maxTrees};
  // The slot is held until this function returns. What a caller does with the finished parse, such
  // as listing discriminants, no longer occupies it.
  ParseSlots::Slot slot(*slots_, kSlotWait);
  if (!slot.held()) {
    error = errorReply(503, "the server is busy: too many parses at once");
    return std::nullopt;
  }
  api::Parse parse = parseUnderLimits(grammar, text, limits);
  if (parse.abandonment()) {
    error = errorReply(422, "the parse was " + parse.abandonment()->message);
    malloc_trim(0);  // as in parse(): before the slot goes to the next parse
    return std::nullopt;
  }
  return parse;
}

std::shared_ptr<const CompiledGrammar> Api::compiled(std::string_view text, Reply& error) {
  // May wait for a slot as well, since the compiler was given the same slots as the parses.
  GrammarCompiler::Result result = grammars_.compile(text, kSlotWait);
  if (result.outcome == GrammarCompiler::Outcome::kBusy) {
    error = errorReply(503, "the server is busy: too many parses at once");
  } else if (result.outcome == GrammarCompiler::Outcome::kTooSlow) {
    error = errorReply(503, "compiling the grammar took longer than " +
                                toJson(JsonValue::number(grammars_.maxSeconds())) + " s");
  }
  // Callers take null to mean that `error` has been set. A grammar with errors in it is still
  // returned, with its diagnostics, so callers that want to parse must ask usable().
  return result.grammar;
}

// Reads grammar and corpus from their files on each call instead of using corpus_, so the page
// gets what is on disk now together with the versions it has to send back as the base of a save.
Reply Api::session() const {
  std::string grammar, problem;
  if (!Workspace::readFile(workspace_.grammarFile(), grammar, problem)) {
    return errorReply(500, problem);
  }
  JsonValue answer = JsonValue::object();
  answer.set("grammarFile", JsonValue::string(workspace_.grammarFile()));
  // The version has to be computed before the next statement moves the text out of `grammar`.
  answer.set("version", JsonValue::string(Workspace::versionOf(grammar)));
  answer.set("grammar", JsonValue::string(std::move(grammar)));
  std::string corpus;
  // Without a corpus file `corpus` stays empty, and the list of sentences below is built from an
  // empty text.
  if (!workspace_.corpusFile().empty()) {
    if (!Workspace::readFile(workspace_.corpusFile(), corpus, problem)) {
      return errorReply(500, problem);
    }
    answer.set("corpusFile", JsonValue::string(workspace_.corpusFile()));
    answer.set("corpusVersion", JsonValue::string(Workspace::versionOf(corpus)));
  }
  if (gold_) {
    std::shared_ptr<const GoldTrees> gold = gold_->trees();
    answer.set("goldFile", JsonValue::string(gold_->path()));
    answer.set("goldVersion", JsonValue::string(gold->version));
    // A gold file that cannot be read does not stop the session; the page gets the message beside
    // everything else.
    if (!gold->error.empty()) answer.set("goldError", JsonValue::string(gold->error));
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

// A grammar with errors is an ordinary answer here, with "ok" false and its diagnostics. Only a
// bad request, a busy server or a compilation that takes too long gives an error status.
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

// Checks the whole request, compiles the grammar once and then parses the sentences one after
// another, collecting results and coverage. The answer is all or nothing: when the request turns
// stale or finds no free slot midway, the results so far are dropped.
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
  // The items point into `request`, which lives to the end of this function. All of them are
  // checked before the grammar is compiled, so a bad last sentence does not waste the parses
  // before it.
  std::vector<SentenceItem> items(sentences->items().size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (!readSentenceItem(sentences->items()[i], items[i], error)) return error;
    if (items[i].text->size() > limits_.maxSentenceBytes) {
      return errorReply(413, "a sentence is too long");
    }
  }
  // A request may ask for less than the server allows, never more.
  ParseLimits limits;
  // The server's own limit serves as both fallback and upper bound. With a limit of 100, leaving
  // "maxTrees" out gives 100, 20 gives 20 and 101 is refused.
  std::optional<double> trees = optionalNumber(*request, "maxTrees", double(limits_.maxTrees), 1,
                                               double(limits_.maxTrees), error);
  std::optional<double> seconds = optionalNumber(*request, "maxTime", limits_.maxParseSeconds,
                                                 0.001, limits_.maxParseSeconds, error);
  std::optional<double> bytes = optionalNumber(*request, "maxMemory", double(limits_.maxParseBytes),
                                               1 << 16, double(limits_.maxParseBytes), error);
  std::optional<bool> pictures = optionalBoolean(*request, "pictures", true, error);
  // The ticket is read only when the options above are all good, so one test below covers them
  // together. When several options are wrong, the reply names the last of them, as each failure
  // overwrites `error`.
  std::optional<ParseTicket> ticket =
      trees && seconds && bytes && pictures ? readTicket(*request, error) : std::nullopt;
  if (!ticket) return error;
  limits.pictures = *pictures;
  // The value is at least 1 here, so dropping a fraction cannot give 0: 2.5 becomes 2.
  limits.maxTrees = static_cast<std::size_t>(*trees);
  limits.maxSeconds = *seconds;
  limits.maxBytes = static_cast<std::size_t>(*bytes);

  std::shared_ptr<const CompiledGrammar> grammar = compiled(*text, error);
  if (!grammar) return error;
  // Unlike trace(), the reply carries the diagnostics, so the page can show what is wrong with the
  // grammar.
  if (!grammar->usable()) {
    JsonValue answer = JsonValue::object();
    answer.set("error", JsonValue::string("the grammar has errors"));
    answer.set("diagnostics", diagnosticsJson(grammar->diagnostics));
    return jsonReply(answer, 422);
  }
  // Comes after the check above, so a request whose grammar has errors does not announce its
  // generation.
  if (!ticket->page.empty()) generations_.announce(ticket->page, ticket->generation);
  // Declared before the report and the answer, so these are destroyed first and their memory is
  // part of what is handed back.
  MemoryGivenBack trimmed;
  // One snapshot serves the whole request: every sentence is compared with the same gold trees,
  // and the "goldVersion" sent at the end is the version of exactly those.
  std::shared_ptr<const GoldTrees> gold = gold_ ? gold_->trees() : nullptr;
  CoverageReport report(*grammar, gold != nullptr);
  JsonValue answer = JsonValue::object();
  JsonValue& results = answer.set("results", JsonValue::array());
  for (const SentenceItem& sentence : items) {
    // Asked between sentences only, so a parse that is already running is finished first.
    if (!ticket->page.empty() && generations_.stale(ticket->page, ticket->generation)) {
      return errorReply(409, "cancelled: the page has asked for a later grammar since");
    }
    GoldQuery query;
    // When no record is found, `query.problem` goes along to the parse with the query. The query
    // is passed only if there is a gold file at all.
    if (gold) query.sentence = gold->find(sentence.id, sentence.number, query.problem);
    // Taken anew for each sentence and given up at the end of each round, so a long request lets
    // others in between its sentences.
    ParseSlots::Slot slot(*slots_, kSlotWait);
    if (!slot.held()) return errorReply(503, "the server is busy: too many parses at once");
    SentenceOutcome outcome =
        parseSentence(*grammar, *sentence.text, limits, gold ? &query : nullptr);
    // A parse given up has filled its budget: what it freed goes back before the next parse
    // takes the slot, else the two together hold the memory of two budgets.
    if (outcome.status == SentenceOutcome::Status::kAbandoned) malloc_trim(0);
    // The report counts the outcome and turns it into this sentence's JSON in one step, so each
    // outcome must be added exactly once.
    results.push(report.add(std::move(outcome)));
  }
  // The summary has to wait for the loop to end, since it covers the outcomes added until then.
  answer.set("coverage", report.summary());
  if (gold) {
    answer.set("gold", report.goldSummary());
    answer.set("goldVersion", JsonValue::string(gold->version));
    if (!gold->error.empty()) answer.set("goldError", JsonValue::string(gold->error));
  }
  return jsonReply(answer);
}

Reply Api::trace(std::string_view body) {
  Reply error;
  std::optional<JsonValue> request = readRequest(body, error);
  if (!request) return error;
  const std::string* text = requireString(*request, "grammar", error);
  // Asked for only when the grammar is there, so a null `sentence` stands for either failure and
  // `error` names the right one.
  const std::string* sentence = text ? requireString(*request, "sentence", error) : nullptr;
  if (!sentence) return error;
  if (sentence->size() > limits_.maxSentenceBytes)
    return errorReply(413, "the sentence is too long");
  std::optional<double> level = optionalNumber(*request, "level", 1, 1, 15, error);
  if (!level) return error;
  // The range check lets 2.5 through, but floor gives 2, so it is refused here and the cast to int
  // below loses nothing.
  if (*level != std::floor(*level)) return errorReply(400, "\"level\" must be a whole number");
  std::shared_ptr<const CompiledGrammar> grammar = compiled(*text, error);
  if (!grammar) return error;
  if (!grammar->usable()) return errorReply(422, "the grammar has errors");
  ParseLimits limits{limits_.maxParseBytes, limits_.maxParseSeconds, limits_.maxTrees};
  ParseSlots::Slot slot(*slots_, kSlotWait);
  if (!slot.held()) return errorReply(503, "the server is busy: too many parses at once");
  MemoryGivenBack trimmed;  // before the slot is given up, as it is declared after it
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
  // Answered with 409 rather than 400, because the request may be well formed: this server just
  // has no file to save to.
  if (workspace_.corpusFile().empty()) {
    return errorReply(409, "the workbench was started without a corpus file");
  }
  const JsonValue* sentences = request->find("sentences");
  if (!sentences || !sentences->isArray()) return errorReply(400, "\"sentences\" must be a list");
  std::vector<CorpusEntry> entries(sentences->items().size());
  for (std::size_t i = 0; i < entries.size(); ++i) {
    // Every sentence is checked before anything is written, so one bad entry leaves the file
    // untouched.
    if (!readEntry(sentences->items()[i], entries[i], error)) return error;
  }
  const std::string* base = nullptr;
  if (!readBase(*request, base, error)) return error;
  // Only the file is written; corpus_ and the sample given to the grammar compiler stay as they
  // were at construction.
  return savedReply(workspace_.saveCorpus(joinCorpus(entries), base), workspace_.corpusFile());
}

// Writes the text without compiling it, so a grammar that still has errors can be saved as work in
// progress.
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

// Parses the sentence afresh on each call and applies the decisions sent along, so the server
// keeps no annotation state between requests. Sentence and decisions are checked before the
// grammar is compiled.
Reply Api::discriminants(std::string_view body) {
  Reply error;
  std::optional<JsonValue> request = readRequest(body, error);
  if (!request) return error;
  const JsonValue* item = request->find("sentence");
  SentenceItem sentence;
  if (!item) return errorReply(400, "\"sentence\" must be a string");
  if (!readSentenceItem(*item, sentence, error)) return error;
  std::string problem;
  std::optional<std::vector<api::Decision>> decisions =
      readDecisions(request->find("decisions"), problem);
  if (!decisions) return errorReply(400, problem);
  std::shared_ptr<const CompiledGrammar> grammar = usableGrammar(*request, error);
  if (!grammar) return error;
  // Declared before the parse, so the parse is destroyed first and its memory can be handed back.
  MemoryGivenBack trimmed;
  std::optional<api::Parse> parse = parseOne(*grammar, *sentence.text, error);
  if (!parse) return error;
  JsonValue answer = JsonValue::object();
  // Counts all complete trees of the parse, whatever was decided; "trees" below lists the numbers
  // of those the decisions leave.
  answer.set("completeTrees", JsonValue::number(static_cast<double>(parse->count())));
  answer.set("discriminants", discriminantsJson(api::discriminants(*parse, *decisions)));
  JsonValue& trees = answer.set("trees", JsonValue::array());
  for (std::size_t tree : api::treesAfter(*parse, *decisions)) {
    trees.push(JsonValue::number(static_cast<double>(tree)));
  }
  return jsonReply(answer);
}

Reply Api::gold(std::string_view body) {
  Reply error;
  std::optional<JsonValue> request = readRequest(body, error);
  if (!request) return error;
  if (!gold_) return errorReply(409, "the workbench was started without a gold file (--gold)");
  const std::string* id = requireId(*request, error);
  if (!id) return error;
  // The presence of "grammar" alone turns a lookup into a recording. Even a null one does, and is
  // then refused because it is not a string.
  return request->find("grammar") ? recordGold(*request, *id) : readGold(*request, *id);
}

Reply Api::readGold(const JsonValue& request, const std::string& id) {
  std::shared_ptr<const GoldTrees> trees = gold_->trees();
  // Fatal here, whereas session() and parse() pass the same message on beside their results:
  // without readable gold trees a lookup has nothing to answer.
  if (!trees->error.empty()) return errorReply(500, trees->error);
  JsonValue answer = JsonValue::object();
  answer.set("id", JsonValue::string(id));
  answer.set("version", JsonValue::string(trees->version));
  const JsonValue* number = request.find("number");
  std::string problem;
  const api::GoldSentence* found = trees->find(
      id, number && number->isNumber() ? static_cast<std::size_t>(number->asNumber()) : 0, problem);
  // Having no record is no error: the reply is still a success and carries an empty "gold". The
  // text in `problem` is not passed on.
  if (!found || found->trees.empty()) {
    answer.set("gold", JsonValue());
    return jsonReply(answer);
  }
  JsonValue& gold = answer.set("gold", JsonValue::object());
  // Only the first tree of the record is shown, even if it holds several.
  const api::GoldTree& tree = found->trees.front();
  gold.set("partial", JsonValue::boolean(tree.partial));
  JsonValue& brackets = gold.set("brackets", JsonValue::array());
  // A partial tree gets an empty list of brackets, and the "partial" member tells the page why.
  if (!tree.partial) {
    for (const api::Bracket& bracket : api::brackets(tree)) brackets.push(bracketJson(bracket));
  }
  gold.set("decisions", decisionsJson(found->decisions));
  return jsonReply(answer);
}

// Parses the sentence again, settles on one tree and records it under `id`. The tree is either
// named by number or is the only one the decisions leave; any other case is refused before the
// gold file is touched.
Reply Api::recordGold(const JsonValue& request, const std::string& id) {
  Reply error;
  const JsonValue* item = request.find("sentence");
  SentenceItem sentence;
  if (!item) return errorReply(400, "\"sentence\" must be a string");
  if (!readSentenceItem(*item, sentence, error)) return error;
  std::string problem;
  std::optional<std::vector<api::Decision>> decisions =
      readDecisions(request.find("decisions"), problem);
  if (!decisions) return errorReply(400, problem);
  const JsonValue* chosen = request.find("tree");
  // Only the form is checked here, as the number of trees is not known before the parse. A null
  // "tree" counts as left out.
  if (chosen && !chosen->isNull() &&
      (!chosen->isNumber() || chosen->asNumber() < 0 ||
       chosen->asNumber() != std::floor(chosen->asNumber()))) {
    return errorReply(400, "\"tree\" must be a tree's number, from 0");
  }
  const std::string* base = nullptr;
  if (!readBase(request, base, error)) return error;
  std::shared_ptr<const CompiledGrammar> grammar = usableGrammar(request, error);
  if (!grammar) return error;
  MemoryGivenBack trimmed;
  std::optional<api::Parse> parse = parseOne(*grammar, *sentence.text, error);
  if (!parse) return error;
  std::size_t tree = 0;
  // A number given by the page settles the tree, and the decisions are not consulted for the
  // choice, though they are still recorded with it.
  if (chosen && chosen->isNumber()) {
    tree = static_cast<std::size_t>(chosen->asNumber());
    // Trees are numbered from 0, so with 3 complete trees 2 is the last valid number and 3 is
    // refused.
    if (tree >= parse->count()) {
      return errorReply(422, "the sentence has " + std::to_string(parse->count()) +
                                 " complete trees: there is no tree " + std::to_string(tree));
    }
  } else {
    const std::vector<std::size_t> left = api::treesAfter(*parse, *decisions);
    // Both none and several are refused: no tree means the decisions contradict each other or the
    // parse, and several mean that the choice is still open.
    if (left.size() != 1) {
      return errorReply(422, "the decisions leave " + std::to_string(left.size()) +
                                 " complete trees: one must be left to record it");
    }
    tree = left.front();
  }
  JsonValue answer = JsonValue::object();
  answer.set("tree", JsonValue::number(static_cast<double>(tree)));
  answer.set("id", JsonValue::string(id));
  // The answer's "tree" and "id" are kept both when the record is saved and when the base version
  // conflicts.
  return savedReply(gold_->record(*parse, tree, *decisions, id, base), gold_->path(),
                    std::move(answer));
}

}  // namespace synthor::workbench
