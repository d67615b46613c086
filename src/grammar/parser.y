/* The grammar language: an LALR(1) parser over the tokens of scanner.l. Pure: all its state
   is in the GrammarReader and the scanner object passed in. */

%define api.pure full
%define parse.error simple
%param {yyscan_t scanner}
%parse-param {synthor::GrammarReader& reader}

%code requires {
#include <string>

#include "grammar/GrammarReader.h"

typedef void* yyscan_t;
}

%code {
#include <cstdint>
#include <string_view>

#include "grammar/Expression.h"
#include "grammar/parser.h"
#include "grammar/scanner.h"

#define YYINITDEPTH 200
// The rule list and the tag lists are right-recursive, so the stack is as deep as the longest of
// them: let it grow as far as memory allows (the grammar file's size bounds it).
#define YYMAXDEPTH (PTRDIFF_MAX / 64)

using namespace synthor;

static void yyerror(yyscan_t, GrammarReader& reader, const char* message) {
  reader.syntaxError(message);
}
}

%union {
  std::string* text;
  synthor::TagSet* tags;
  synthor::TagField* field;
  synthor::TagPair* pair;
  synthor::Symbol* symbol;
  synthor::RegExpr* expr;
}

%token <text> ID BASE_FORM WORD_FORM
%token REWRITE_ARROW ALTERNATIVE SYNONYM_ARROW

%type <tags> set_of_tags id_list
%type <text> rewriter
%type <field> tag_field
%type <pair> form_and_function literals lit_list
%type <symbol> symbol
%type <expr> regex term factor

/* An empty symbol may stand wherever a symbol may, so the grammar is ambiguous: an empty
   factor competes with the end of a body, with the next factor and with the parts of a
   symbol. Bison's usual choices (shift over reduce, the earlier production over the later)
   give the intended language. There are 50 shift/reduce and 6 reduce/reduce conflicts; bison
   takes %expect-rr only for GLR parsers, and with %expect alone it fails on any reduce/reduce
   conflict, so the build silences both kinds and a test (grammar.conflicts_are_the_known_ones)
   pins the counts. */

%%

grammar
  : ruleset { reader.trace("grammar -> ruleset\n"); }
  ;

ruleset
  : rule ruleset { reader.trace("ruleset -> rule ruleset\n"); }
  | %empty { reader.trace("ruleset -> \n"); }
  ;

rule
  : symbol '=' '+' regex ';' {
      reader.trace("rule -> symbol =+ regex ;\n");
      if (!reader.addRule($1, $4, '+')) YYABORT;
    }
  | symbol '=' '!' regex ';' {
      reader.trace("rule -> symbol =+ regex ;\n");
      if (!reader.addRule($1, $4, '!')) YYABORT;
    }
  | symbol '=' regex ';' {
      reader.trace("rule -> symbol = regex ;\n");
      if (!reader.addRule($1, $3, ' ')) YYABORT;
    }
  | symbol SYNONYM_ARROW symbol ';' {
      reader.trace("rule -> symbol <- symbol ;\n");
      reader.addSynonym($1, $3);
    }
  ;

regex
  : regex ALTERNATIVE term { reader.trace("regex -> regex || term\n"); $$ = reader.grammar().newExpr<AlternationExpr>($1, $3); }
  | term { reader.trace("regex -> term\n"); $$ = $1; }
  ;

term
  : term factor { reader.trace("term -> term factor\n"); $$ = reader.grammar().newExpr<SequenceExpr>($1, $2); }
  | factor { reader.trace("term -> factor\n"); $$ = $1; }
  ;

factor
  : symbol '.' literals {
      reader.trace("factor -> symbol\n");
      if (reader.rejectEmpty($1)) YYABORT;
      $1->baseForms->tags = $3->first->tags;
      $1->wordForms->tags = $3->second->tags;
      $$ = reader.grammar().newExpr<LiteralExpr>($1);
    }
  | symbol {
      reader.trace("factor -> symbol\n");
      if (reader.rejectEmpty($1)) YYABORT;
      $$ = reader.grammar().newExpr<LiteralExpr>($1);
    }
  | '(' regex ')' { reader.trace("factor -> ( regex )\n"); $$ = $2; }
  | factor '*' { reader.trace("factor -> factor *\n"); $$ = reader.grammar().newExpr<RepetitionExpr>($1); }
  | factor '+' {
      reader.trace("factor -> factor +\n");
      $$ = reader.grammar().newExpr<SequenceExpr>($1, reader.grammar().newExpr<RepetitionExpr>($1));
    }
  | factor '?' { reader.trace("factor -> factor ?\n"); $$ = reader.grammar().newExpr<OptionalExpr>($1); }
  ;

symbol
  : form_and_function '_' form_and_function {
      reader.trace("symbol -> form_and_function _ form_and_function\n");
      $$ = reader.grammar().newSymbol($1->first, $1->second, $3->first, $3->second);
    }
  | form_and_function {
      reader.trace("symbol -> form_and_function\n");
      $$ = reader.grammar().newSymbol($1->first, $1->second);
    }
  | literals {
      reader.trace("symbol -> literals\n");
      $$ = reader.grammar().newSymbol(nullptr, nullptr, nullptr, nullptr, $1->second, $1->first);
    }
  ;

form_and_function
  : tag_field ':' tag_field {
      reader.trace("form_and_function -> tag-field : tag-field\n");
      $$ = reader.newPair($1, $3);
    }
  | tag_field { reader.trace("form_and_function -> tag-field\n"); $$ = reader.newPair($1, nullptr); }
  ;

tag_field
  : set_of_tags rewriter {
      reader.trace("tag_field -> set_of_tags rewriter\n");
      $$ = reader.grammar().newField($1, *$2);
    }
  ;

set_of_tags
  : '{' id_list '}' { reader.trace("set_of_tags -> { id_list }\n"); $$ = $2; }
  | ID { reader.trace("set_of_tags -> ID(" + *$1 + ")\n"); $$ = reader.newTagSet($1); }
  | %empty { $$ = reader.grammar().newTagSet(); }
  ;

id_list
  : ID ',' id_list {
      reader.trace("id_list -> ID(" + *$1 + ") id_list\n");
      $3->insert(*$1);
      $$ = $3;
    }
  | ID { reader.trace("id_list -> ID(" + *$1 + ")\n"); $$ = reader.newTagSet($1); }
  ;

/* The pair holds base forms first, word forms second. */
literals
  : '{' lit_list '}' { reader.trace("literals -> { lit_list }\n"); $$ = $2; }
  | BASE_FORM {
      reader.trace("literals -> string(" + *$1 + ")\n");
      $$ = reader.newPair(reader.grammar().newField(reader.newTagSet($1)), nullptr);
    }
  | WORD_FORM {
      reader.trace("literals -> string(" + *$1 + ")\n");
      $$ = reader.newPair(nullptr, reader.grammar().newField(reader.newTagSet($1)));
    }
  ;

lit_list
  : BASE_FORM ',' lit_list {
      reader.trace("lit_list -> \"" + *$1 + "\" , lit_list\n");
      $3->first->tags->insert(*$1);
      $$ = $3;
    }
  | WORD_FORM ',' lit_list {
      reader.trace("lit_list -> '" + *$1 + "' , lit_list\n");
      $3->second->tags->insert(*$1);
      $$ = $3;
    }
  | BASE_FORM {
      reader.trace("lit_list -> \"" + *$1 + "\"\n");
      $$ = reader.newPair(reader.grammar().newField(reader.newTagSet($1)), nullptr);
    }
  | WORD_FORM {
      reader.trace("lit_list -> '" + *$1 + "'\n");
      $$ = reader.newPair(nullptr, reader.grammar().newField(reader.newTagSet($1)));
    }
  ;

rewriter
  : '[' REWRITE_ARROW ID ']' { reader.trace("rewriter -> [-> ID(" + *$3 + ") ]\n"); $$ = $3; }
  | %empty { $$ = reader.newText("", 0); }
  ;

%%

namespace synthor {

bool parseGrammarText(GrammarReader& reader, std::string_view text) {
  Scanner scanner(reader, text);
  return yyparse(scanner.get(), reader) == 0;
}

}  // namespace synthor
