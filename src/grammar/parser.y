/* The grammar language: an LALR(1) parser over the tokens of scanner.l. Pure: all its state
   is in the GrammarReader and the scanner object passed in.

   The build makes two parsers of this file. The reading parser stops at the first error, as the
   program always has. The checking parser (built with -Dlr.default-reduction=consistent, so
   that a token no item allows is an error in the state it arrives in, before a default
   reduction could build an empty symbol in front of it, and the tokens the state allows are the
   expected ones) reports each error with its place; the reader then starts it again after the
   next ";" (an `error` production would recover as well, but it changes which reductions the
   reading parser makes before it notices an error, and so its -r trace). The reader says which
   of the two runs. Lookahead correction (parse.lac) cannot be used: its exploration
   runs round the cycle of empty symbols that an action breaks. */

%define api.pure full
%define api.location.type {synthor::SourceSpan}
%define parse.error custom
%locations
%param {yyscan_t scanner}
%parse-param {synthor::GrammarReader& reader}

%code requires {
#include <string>

#include "grammar/GrammarReader.h"
#include "grammar/SourceSpan.h"

// Plain data: the parser's stacks may grow by copying their bytes.
#define YYLTYPE_IS_TRIVIAL 1

// A span runs from its first non-empty part to its last part; an empty production's span is
// empty and stands at the end of what came before it.
#define YYLLOC_DEFAULT(Current, Rhs, N)                                   \
  do {                                                                    \
    if (N) {                                                              \
      int first_ = 1;                                                     \
      while (first_ < (N) && YYRHSLOC(Rhs, first_).empty()) ++first_;     \
      (Current) = YYRHSLOC(Rhs, first_);                                  \
      (Current).end = YYRHSLOC(Rhs, N).end;                               \
    } else {                                                              \
      (Current) = YYRHSLOC(Rhs, 0);                                       \
      (Current).begin = (Current).end;                                    \
    }                                                                     \
  } while (0)

typedef void* yyscan_t;
}

%code {
#include <cstdint>
#include <string_view>
#include <vector>

#include "grammar/Expression.h"
#include "grammar/parser.h"
#include "grammar/scanner.h"

#define YYINITDEPTH 200
// The rule list and the tag lists are right-recursive, so the stack is as deep as the longest of
// them: let it grow as far as memory allows (the grammar file's size bounds it).
#define YYMAXDEPTH (PTRDIFF_MAX / 64)

using namespace synthor;

static void yyerror(const YYLTYPE*, yyscan_t, GrammarReader& reader, const char* message) {
  reader.syntaxError(message);
}
}

%union {
  synthor::TokenText text;
  synthor::TagSet* tags;
  synthor::TagField* field;
  synthor::TagPair pair;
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
      if (!reader.addRule($1, $4, '+', @$)) YYABORT;
    }
  | symbol '=' '!' regex ';' {
      reader.trace("rule -> symbol =+ regex ;\n");
      if (!reader.addRule($1, $4, '!', @$)) YYABORT;
    }
  | symbol '=' regex ';' {
      reader.trace("rule -> symbol = regex ;\n");
      if (!reader.addRule($1, $3, ' ', @$)) YYABORT;
    }
  | symbol SYNONYM_ARROW symbol ';' {
      reader.trace("rule -> symbol <- symbol ;\n");
      reader.addSynonym($1, $3, @$);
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
      if (reader.rejectEmpty($1, @2)) {
        if (reader.checking()) YYERROR;
        YYABORT;
      }
      // The literals' fields take the place of the symbol's own base and word forms.
      $1->baseForms = $3.first;
      $1->wordForms = $3.second;
      $$ = reader.grammar().newExpr<LiteralExpr>($1);
    }
  | symbol {
      reader.trace("factor -> symbol\n");
      if (reader.rejectEmpty($1, yychar == YYEMPTY ? @1 : yylloc)) {
        if (reader.checking()) YYERROR;
        YYABORT;
      }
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
      $$ = reader.grammar().newSymbol($1.first, $1.second, $3.first, $3.second);
      reader.place($$, @$);
    }
  | form_and_function {
      reader.trace("symbol -> form_and_function\n");
      $$ = reader.grammar().newSymbol($1.first, $1.second);
      reader.place($$, @$);
    }
  | literals {
      reader.trace("symbol -> literals\n");
      $$ = reader.grammar().newSymbol(nullptr, nullptr, nullptr, nullptr, $1.second, $1.first);
      reader.place($$, @$);
    }
  ;

form_and_function
  : tag_field ':' tag_field {
      reader.trace("form_and_function -> tag-field : tag-field\n");
      $$ = TagPair{$1, $3};
    }
  | tag_field {
      reader.trace("form_and_function -> tag-field\n");
      $$ = TagPair{$1, reader.grammar().emptyField()};
    }
  ;

tag_field
  : set_of_tags rewriter {
      reader.trace("tag_field -> set_of_tags rewriter\n");
      $$ = reader.newField($1, $2);
    }
  ;

set_of_tags
  : '{' id_list '}' { reader.trace("set_of_tags -> { id_list }\n"); $$ = reader.sharedTagSet($2); }
  | ID { reader.trace("set_of_tags -> ID(", $1.view(), ")\n"); $$ = reader.sharedTagSet($1); }
  | %empty { $$ = reader.grammar().emptyField()->tags; }
  ;

id_list
  : ID ',' id_list {
      reader.trace("id_list -> ID(", $1.view(), ") id_list\n");
      $3->emplace($1.view());
      $$ = $3;
    }
  | ID { reader.trace("id_list -> ID(", $1.view(), ")\n"); $$ = reader.newTagSet($1); }
  ;

/* The pair holds base forms first, word forms second. */
literals
  : '{' lit_list '}' { reader.trace("literals -> { lit_list }\n"); $$ = $2; }
  | BASE_FORM {
      reader.trace("literals -> string(", $1.view(), ")\n");
      $$ = TagPair{reader.newField($1), reader.grammar().emptyField()};
    }
  | WORD_FORM {
      reader.trace("literals -> string(", $1.view(), ")\n");
      $$ = TagPair{reader.grammar().emptyField(), reader.newField($1)};
    }
  ;

/* A list's pair is filled in from its end: both its fields are its own. */
lit_list
  : BASE_FORM ',' lit_list {
      reader.trace("lit_list -> \"", $1.view(), "\" , lit_list\n");
      $3.first->tags->emplace($1.view());
      $$ = $3;
    }
  | WORD_FORM ',' lit_list {
      reader.trace("lit_list -> '", $1.view(), "' , lit_list\n");
      $3.second->tags->emplace($1.view());
      $$ = $3;
    }
  | BASE_FORM {
      reader.trace("lit_list -> \"", $1.view(), "\"\n");
      $$ = TagPair{reader.newField($1), reader.grammar().newField()};
    }
  | WORD_FORM {
      reader.trace("lit_list -> '", $1.view(), "'\n");
      $$ = TagPair{reader.grammar().newField(), reader.newField($1)};
    }
  ;

rewriter
  : '[' REWRITE_ARROW ID ']' { reader.trace("rewriter -> [-> ID(", $3.view(), ") ]\n"); $$ = $3; }
  | %empty { $$ = TokenText{"", 0}; }
  ;

%%

// How a token kind is named in a message.
static std::string tokenName(yysymbol_kind_t kind) {
  switch (kind) {
    case YYSYMBOL_YYEOF:
      return "end of file";
    case YYSYMBOL_ID:
      return "a tag";
    case YYSYMBOL_BASE_FORM:
      return "a \"base form\"";
    case YYSYMBOL_WORD_FORM:
      return "a 'word form'";
    case YYSYMBOL_REWRITE_ARROW:
      return "'->'";
    case YYSYMBOL_ALTERNATIVE:
      return "'||'";
    case YYSYMBOL_SYNONYM_ARROW:
      return "'<-'";
    default:
      return yysymbol_name(kind);  // a character token, already quoted
  }
}

// Whether `token` can be shifted, eventually, from the states on the stack: the reductions it
// would cause are followed on a copy of the top of the stack. A token that gets there only by
// building an empty body symbol (one made in this walk from no token) does not count: the reader
// would reject that symbol. The walk is bounded, as empty symbols can reduce round a cycle.
static bool canShift(const yy_state_t* top, yysymbol_kind_t token) {
  struct Made {
    int state;
    bool coversTokens;  // made from states of the real stack, which stand for tokens read
  };
  std::vector<Made> made;     // states pushed by the walk's own reductions, above `top`
  std::ptrdiff_t popped = 0;  // states of the real stack taken off
  for (int step = 0; step < 200; ++step) {
    const int state = made.empty() ? top[-popped] : made.back().state;
    int rule = yydefact[state];
    const int at = yypact[state];
    if (!yypact_value_is_default(at)) {
      const int index = at + token;
      if (0 <= index && index <= YYLAST && yycheck[index] == token) {
        const int action = yytable[index];
        if (action > 0) return true;
        rule = -action;
      }
    }
    if (rule == 0) return false;
    const int length = yyr2[rule];
    const int lhs = yyr1[rule];
    bool covers = false;
    for (int i = 0; i < length; ++i) {
      if (!made.empty()) {
        covers = covers || made.back().coversTokens;
        made.pop_back();
      } else {
        covers = true;
        ++popped;
      }
    }
    if (lhs == YYSYMBOL_factor && length == 1 && !covers) return false;
    const int below = made.empty() ? top[-popped] : made.back().state;
    const int index = yypgoto[lhs - YYNTOKENS] + below;
    made.push_back({0 <= index && index <= YYLAST && yycheck[index] == below
                        ? yytable[index]
                        : yydefgoto[lhs - YYNTOKENS],
                    covers});
  }
  return false;
}

// The reading parser reports "parse error" as it always has; the checking one reports the
// token found, where it stands and what could have stood there.
static int yyreport_syntax_error(const yypcontext_t* context, yyscan_t, GrammarReader& reader) {
  if (!reader.checking()) {
    reader.syntaxError("syntax error");
    return 0;
  }
  (void)yypcontext_expected_tokens;  // bison's own list holds what a merged state allows
  std::vector<std::string> names;
  for (int token = YYSYMBOL_YYEOF; token < YYNTOKENS; ++token) {
    const auto kind = static_cast<yysymbol_kind_t>(token);
    if (kind == YYSYMBOL_YYerror || kind == YYSYMBOL_YYUNDEF) continue;
    if (canShift(context->yyssp, kind)) names.push_back(tokenName(kind));
  }
  reader.unexpectedToken(*yypcontext_location(context), names);
  return 0;
}
