// The workbench's JSON API, apart from HTTP: each call takes the request body and gives the
// status and body of the answer. Malformed requests get a 4xx answer with {"error": ...}.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "workbench/GoldFile.h"
#include "workbench/GrammarCompiler.h"
#include "workbench/ParseGenerations.h"
#include "workbench/ParseSlots.h"
#include "workbench/Settings.h"
#include "workbench/Workspace.h"

namespace synthor::workbench {

struct Reply {
  int status = 200;
  std::string body;  // a JSON document
};

Reply errorReply(int status, std::string_view message);

class Api {
 public:
  Api(const Settings& settings, std::vector<CorpusEntry> corpus);

  Reply session() const;                       // GET  /api/session
  Reply compile(std::string_view body);        // POST /api/compile
  Reply parse(std::string_view body);          // POST /api/parse
  Reply trace(std::string_view body);          // POST /api/trace
  Reply save(std::string_view body);           // POST /api/save
  Reply saveCorpus(std::string_view body);     // POST /api/corpus
  Reply discriminants(std::string_view body);  // POST /api/discriminants
  Reply gold(std::string_view body);           // POST /api/gold: read or record a gold tree

 private:
  // The grammar of `text`; nothing, with the error reply set, when the server is too busy to
  // compile it or the compile takes too long.
  std::shared_ptr<const CompiledGrammar> compiled(std::string_view text, Reply& error);
  // A usable grammar of the request's "grammar"; nothing, with the error reply set, else.
  std::shared_ptr<const CompiledGrammar> usableGrammar(const JsonValue& request, Reply& error);
  // The parse of one sentence in a slot under the server's limits, with all its trees; nothing,
  // with the error reply set, when no slot came free or the parse was given up.
  std::optional<api::Parse> parseOne(const CompiledGrammar& grammar, std::string_view text,
                                     Reply& error);
  Reply readGold(const JsonValue& request, const std::string& id);
  Reply recordGold(const JsonValue& request, const std::string& id);

  Limits limits_;
  Workspace workspace_;
  std::vector<CorpusEntry> corpus_;
  std::shared_ptr<ParseSlots> slots_;
  GrammarCompiler grammars_;  // checked against the corpus's sentences
  ParseGenerations generations_;
  std::unique_ptr<GoldFile> gold_;  // null without --gold
};

}  // namespace synthor::workbench
