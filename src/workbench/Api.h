// The workbench's JSON API, apart from HTTP: each call takes the request body and gives the
// status and body of the answer. Malformed requests get a 4xx answer with {"error": ...}.
#pragma once

#include <string>
#include <string_view>
#include <vector>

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

  Reply session() const;                    // GET  /api/session
  Reply compile(std::string_view body);     // POST /api/compile
  Reply parse(std::string_view body);       // POST /api/parse
  Reply trace(std::string_view body);       // POST /api/trace
  Reply save(std::string_view body);        // POST /api/save
  Reply saveCorpus(std::string_view body);  // POST /api/corpus

 private:
  // The grammar of `text`; nothing, with the error reply set, when the server is too busy to
  // compile it or the compile takes too long.
  std::shared_ptr<const CompiledGrammar> compiled(std::string_view text, Reply& error);

  Limits limits_;
  Workspace workspace_;
  std::vector<CorpusEntry> corpus_;
  std::shared_ptr<ParseSlots> slots_;
  GrammarCompiler grammars_;  // checked against the corpus's sentences
  ParseGenerations generations_;
};

}  // namespace synthor::workbench
