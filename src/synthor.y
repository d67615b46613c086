/* Grammar file reader and the command line of synthor. */

%code requires {
#include <cstdio>
#include <string>

#include "Symbol.h"

class RegExpr;

// Two tag fields built together: function and form, or base forms and word forms.
struct TagPair {
  // A missing field is made empty.
  TagPair(TagField* a, TagField* b)
      : first(a ? a : new TagField()), second(b ? b : new TagField()) {}

  TagField* first;
  TagField* second;
};
}

%code provides {
int yylex();
extern int linie;
extern FILE* yyin;
}

%code {
#include <cstdlib>
#include <cstring>
#include <iostream>
#include <set>
#include <vector>

#include "Regex.h"
#include "Rule.h"
#include "Token.h"
#include "compiler.h"
#include "tokenizer.h"

#define YYINITDEPTH 200
#define YYMAXDEPTH 10000

int parse;
int reduce;
int statistics;
std::vector<Token*> input;

void yyerror(const char* message);
void usage();

namespace {

// Writes a line of the reduction trace.
void trace(const std::string& text) {
  if (reduce) std::cout << linie << ": " << text;
}

// Writes a compiled rule or synonym when the compiled grammar is listed.
void listDefinition(const std::string& text) {
  if (debugging(kDebugRun)) std::cout << text << "\n";
}

TagSet* newTagSet(std::string* tag) {
  TagSet* tags = new TagSet{*tag};
  delete tag;
  return tags;
}

// The reader owns what it builds until it lands in `rules` or `synonyms`; these release
// what a failed grammar leaves behind, tag sets included.
void freeField(TagField* field) {
  delete field->tags;
  delete field;
}

void freePair(TagPair* pair) {
  freeField(pair->first);
  freeField(pair->second);
  delete pair;
}

void freeSymbol(Symbol* symbol) {
  for (TagField* field : {symbol->function, symbol->form, symbol->function2, symbol->form2,
                          symbol->wordForms, symbol->baseForms})
    freeField(field);
  delete symbol;
}

// Nodes may be shared (a+), so each one is freed on its first visit only.
void freeExpr(RegExpr* expr, std::set<RegExpr*>* freed) {
  if (!freed->insert(expr).second) return;
  if (auto* literal = dynamic_cast<LiteralExpr*>(expr)) {
    freeSymbol(literal->symbol);
  } else if (auto* sequence = dynamic_cast<SequenceExpr*>(expr)) {
    freeExpr(sequence->first, freed);
    freeExpr(sequence->second, freed);
  } else if (auto* alternation = dynamic_cast<AlternationExpr*>(expr)) {
    freeExpr(alternation->left, freed);
    freeExpr(alternation->right, freed);
  } else if (auto* repetition = dynamic_cast<RepetitionExpr*>(expr)) {
    freeExpr(repetition->sub, freed);
  } else if (auto* optional = dynamic_cast<OptionalExpr*>(expr)) {
    freeExpr(optional->sub, freed);
  }
  delete expr;
}

void freeExpr(RegExpr* expr) {
  std::set<RegExpr*> freed;
  freeExpr(expr, &freed);
}

void addRule(Symbol* lhs, RegExpr* body, char kind) {
  Rule* rule = new Rule(lhs, body, kind);
  rules.push_back(rule);
  listDefinition(rule->toString());
}

// A body symbol that accepts any token without a rewriter is almost always a missing ";".
bool rejectEmpty(const Symbol* symbol) {
  if (!symbol->isEmpty()) return false;
  std::cerr << "An empty symbol (e.g. :_:) was apparently found in line " << linie
            << ". \nThe cause may be a missing ; after the rule before.\n";
  return true;
}

}  // namespace
}

%union {
  std::string* text;
  TagSet* tags;
  TagField* field;
  TagPair* pair;
  Symbol* symbol;
  RegExpr* expr;
}

%token <text> ID BASE_FORM WORD_FORM
%token REWRITE_ARROW ALTERNATIVE SYNONYM_ARROW

%type <tags> set_of_tags id_list
%type <text> rewriter
%type <field> tag_field
%type <pair> form_and_function literals lit_list
%type <symbol> symbol
%type <expr> regex term factor

%destructor { delete $$; } <text> <tags>
%destructor { freeField($$); } <field>
%destructor { freePair($$); } <pair>
%destructor { freeSymbol($$); } <symbol>
%destructor { freeExpr($$); } <expr>

/* An empty symbol may stand wherever a symbol may, so the grammar is ambiguous: an empty
   factor competes with the end of a body, with the next factor and with the parts of a
   symbol. Bison's usual choices (shift over reduce, the earlier production over the later)
   give the intended language; the 50 shift/reduce and 6 reduce/reduce conflicts are known
   and expected. */

%%

grammar
  : ruleset { trace("grammar -> ruleset\n"); }
  ;

ruleset
  : rule ruleset { trace("ruleset -> rule ruleset\n"); }
  | %empty { trace("ruleset -> \n"); }
  ;

rule
  : symbol '=' '+' regex ';' {
      trace("rule -> symbol =+ regex ;\n");
      addRule($1, $4, '+');
    }
  | symbol '=' '!' regex ';' {
      trace("rule -> symbol =+ regex ;\n");
      addRule($1, $4, '!');
    }
  | symbol '=' regex ';' {
      trace("rule -> symbol = regex ;\n");
      addRule($1, $3, ' ');
    }
  | symbol SYNONYM_ARROW symbol ';' {
      trace("rule -> symbol <- symbol ;\n");
      // Readings matching B get an extra reading relabelled by A's tags.
      Symbol* a = $1;
      Symbol* b = $3;
      Symbol* synonym = new Symbol(new TagField(b->function->tags, a->function->first()),
                                   new TagField(b->form->tags, a->form->first()),
                                   new TagField(b->function2->tags, a->function2->first()),
                                   new TagField(b->form2->tags, a->form2->first()));
      synonyms.push_back(synonym);
      listDefinition(synonym->toString());
      freeSymbol(a);
      for (TagField* field : {b->function, b->form, b->function2, b->form2}) delete field;
      freeField(b->wordForms);
      freeField(b->baseForms);
      delete b;
    }
  ;

regex
  : regex ALTERNATIVE term { trace("regex -> regex || term\n"); $$ = new AlternationExpr($1, $3); }
  | term { trace("regex -> term\n"); $$ = $1; }
  ;

term
  : term factor { trace("term -> term factor\n"); $$ = new SequenceExpr($1, $2); }
  | factor { trace("term -> factor\n"); $$ = $1; }
  ;

factor
  : symbol '.' literals {
      trace("factor -> symbol\n");
      if (rejectEmpty($1)) {
        freeSymbol($1);
        freePair($3);
        YYABORT;
      }
      delete $1->baseForms->tags;
      $1->baseForms->tags = $3->first->tags;
      delete $1->wordForms->tags;
      $1->wordForms->tags = $3->second->tags;
      delete $3->first;
      delete $3->second;
      delete $3;
      $$ = new LiteralExpr($1);
    }
  | symbol {
      trace("factor -> symbol\n");
      if (rejectEmpty($1)) {
        freeSymbol($1);
        YYABORT;
      }
      $$ = new LiteralExpr($1);
    }
  | '(' regex ')' { trace("factor -> ( regex )\n"); $$ = $2; }
  | factor '*' { trace("factor -> factor *\n"); $$ = new RepetitionExpr($1); }
  | factor '+' {
      trace("factor -> factor +\n");
      $$ = new SequenceExpr($1, new RepetitionExpr($1));
    }
  | factor '?' { trace("factor -> factor ?\n"); $$ = new OptionalExpr($1); }
  ;

symbol
  : form_and_function '_' form_and_function {
      trace("symbol -> form_and_function _ form_and_function\n");
      $$ = new Symbol($1->first, $1->second, $3->first, $3->second);
      delete $1;
      delete $3;
    }
  | form_and_function {
      trace("symbol -> form_and_function\n");
      $$ = new Symbol($1->first, $1->second);
      delete $1;
    }
  | literals {
      trace("symbol -> literals\n");
      $$ = new Symbol(nullptr, nullptr, nullptr, nullptr, $1->second, $1->first);
      delete $1;
    }
  ;

form_and_function
  : tag_field ':' tag_field {
      trace("form_and_function -> tag-field : tag-field\n");
      $$ = new TagPair($1, $3);
    }
  | tag_field { trace("form_and_function -> tag-field\n"); $$ = new TagPair($1, nullptr); }
  ;

tag_field
  : set_of_tags rewriter {
      trace("tag_field -> set_of_tags rewriter\n");
      $$ = new TagField($1, *$2);
      delete $2;
    }
  ;

set_of_tags
  : '{' id_list '}' { trace("set_of_tags -> { id_list }\n"); $$ = $2; }
  | ID { trace("set_of_tags -> ID(" + *$1 + ")\n"); $$ = newTagSet($1); }
  | %empty { $$ = new TagSet(); }
  ;

id_list
  : ID ',' id_list {
      trace("id_list -> ID(" + *$1 + ") id_list\n");
      $3->insert(*$1);
      delete $1;
      $$ = $3;
    }
  | ID { trace("id_list -> ID(" + *$1 + ")\n"); $$ = newTagSet($1); }
  ;

/* The pair holds base forms first, word forms second. */
literals
  : '{' lit_list '}' { trace("literals -> { lit_list }\n"); $$ = $2; }
  | BASE_FORM {
      trace("literals -> string(" + *$1 + ")\n");
      $$ = new TagPair(new TagField(newTagSet($1)), nullptr);
    }
  | WORD_FORM {
      trace("literals -> string(" + *$1 + ")\n");
      $$ = new TagPair(nullptr, new TagField(newTagSet($1)));
    }
  ;

lit_list
  : BASE_FORM ',' lit_list {
      trace("lit_list -> \"" + *$1 + "\" , lit_list\n");
      $3->first->tags->insert(*$1);
      delete $1;
      $$ = $3;
    }
  | WORD_FORM ',' lit_list {
      trace("lit_list -> '" + *$1 + "' , lit_list\n");
      $3->second->tags->insert(*$1);
      delete $1;
      $$ = $3;
    }
  | BASE_FORM {
      trace("lit_list -> \"" + *$1 + "\"\n");
      $$ = new TagPair(new TagField(newTagSet($1)), nullptr);
    }
  | WORD_FORM {
      trace("lit_list -> '" + *$1 + "'\n");
      $$ = new TagPair(nullptr, new TagField(newTagSet($1)));
    }
  ;

rewriter
  : '[' REWRITE_ARROW ID ']' { trace("rewriter -> [-> ID(" + *$3 + ") ]\n"); $$ = $3; }
  | %empty { $$ = new std::string(); }
  ;

%%

void yyerror(const char* message) {
  // Bison's own wording is replaced by the one our users know.
  if (std::strcmp(message, "syntax error") == 0) {
    message = "parse error";
  } else if (std::strcmp(message, "memory exhausted") == 0) {
    message = "parser stack overflow";
  }
  std::cout << message << " in line " << linie << "\n";
}

void usage() {
  std::cout << "Usage: synthor [options] grammar_file\n"
               "        Read cg output from stdin and try to compose\n"
               "        tree structures by following the rules\n"
               "        specified in grammar_file. All successfully\n"
               "        constructed trees are by default printed to\n"
               "        stdout in DORVA format.\n"
               "\n"
               "Options:\n"
               "  -C          Print complete trees as soon as they are found.\n"
               "  -b          Don't attempt to build any trees.\n"
               "              Exit after printing the compiled rule set\n"
               "              and input tokens.\n"
               "  -dn         Turn on debugging output.\n"
               "              n specifies a debug level to turn on.\n"
               "              If n is unspecified or 0, level 1 is assumed.\n"
               "  -h          Print this help text and exit.\n"
               "  -I          Print incompletable states as soon as they are found.\n"
               "  -r          Print all reductions made when parsing the grammar file.\n"
               "  -s          Print some statistics.\n"
               "  -S          Print each state visited during compilation.\n"
               "  -t          Suppress output of DORVA trees.\n"
               "  -T          For each complete tree, print the sequence\n"
               "              of rules used to build it.\n"
               "  -x          Use experimental algorithm.\n";
}

namespace {

// Applies one option; only its second character (and for -d the third) counts.
void applyOption(const char* option) {
  switch (option[1]) {
    case 'b':
      parse = 0;
      debugLevel |= kDebugRun;
      break;
    case 'c':
      std::cerr << "warning: code generation not implemented (-c)\n";
      break;
    case 'd':
      if (option[2] == '\0') {
        std::cerr << "-d : missing argument. Assuming level 1.\n";
        debugLevel |= 1;
      } else {
        // Bytes above 127 count as negative, like any other character below '0'.
        debugLevel |= static_cast<signed char>(option[2]) - '0';
      }
      std::cerr << "Debug level = " << debugLevel << "\n";
      break;
    case 'h':
      usage();
      std::exit(0);
    case 'r':
      reduce = 1;
      break;
    case 's':
      statistics = 1;
      break;
    case 't':
      tree = 0;
      break;
    case 'C':
    case 'I':
    case 'S':
    case 'T':
    case 'x':
      break;
    default:
      std::cout << "Unknown option " << option << "\n";
      usage();
      std::exit(1);
  }
}

}  // namespace

int main(int argc, char** argv) {
  parse = 1;
  tree = 1;
  reduce = 0;
  statistics = 0;
  debugLevel = 0;

  if (argc < 2) {
    usage();
    return 1;
  }
  for (int i = 1; i < argc - 1; ++i) {
    if (argv[i][0] != '-') {
      usage();
      return 1;
    }
    applyOption(argv[i]);
  }

  const char* grammarFile = argv[argc - 1];
  yyin = std::fopen(grammarFile, "r");
  if (!yyin) {
    std::cout << "Could not open file " << grammarFile << "\n";
    return 1;
  }
  if (debugging(kDebugRun)) std::cout << "Compiled Rules:\n";
  if (yyparse() != 0) {
    std::cout << "Failed to parse rules!\n";
    return 1;
  }

  if (debugging(kDebugRun)) std::cout << "\nInput Tokens:\n";
  Token* last = nullptr;
  while (Token* token = readToken(last)) {
    input.push_back(token);
    if (debugging(kDebugRun)) std::cout << token->toString() << "\n";
    last = token;
  }
  if (parse) doParse(last);

  if (statistics) {
    std::cout << rules.size() << " rules.\n"
              << synonyms.size() << " synonym definitions.\n"
              << input.size() << " input tokens.\n"
              << output.size() << " output trees.\n"
              << "Tokens created: " << Token::constructorInvoked << "\n"
              << "Token::appendMatches invoked " << Token::appendMatchesInvoked << " times.\n"
              << "Rule::match invoked " << Rule::matchInvoked << " times.\n"
              << "RegExpr::match invoked " << RegExpr::matchInvoked << " times.\n";
  }
  return 0;
}
