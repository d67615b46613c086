#include "Rule.h"

#include <iostream>

#include "RENode.h"
#include "RETree.h"
#include "Regex.h"
#include "SRNode.h"
#include "Symbol.h"
#include "compiler.h"

// Never destroyed: the rules live as long as the process.
std::vector<Rule*>& rules = *new std::vector<Rule*>;

unsigned Rule::matchInvoked = 0;

Rule::Rule(Symbol* lhs, RegExpr* body, char kind) : lhs(lhs), body(body), kind(kind) {}

std::vector<SRNode*> Rule::match(std::vector<SRNode*>* frontier) {
  ++matchInvoked;
  if (debugging(kDebugRule)) std::cout << "Rule: " << toString() << "\n";
  std::vector<SRNode*> built;
  SRUnion start(frontier);
  Tree tree(new RENode(&start, nullptr, nullptr, nullptr, nullptr));
  body->match(&tree);
  for (const RENode* branch : tree) {
    if (branch->isRoot()) {
      // The body matched without consuming a state: a constituent over nothing covers no
      // words and would point into this attempt's frontier, so none is built.
      if (debugging(kDebugRule)) std::cout << "  empty match: no constituent\n";
      continue;
    }
    built.push_back(branch->reduce(this));
  }
  tree.clear();
  return built;
}

std::string Rule::toString() const {
  return lhs->toString() + "=" + (kind == '+' ? "+ " : " ") + (kind == '!' ? "! " : " ") +
         body->toString();
}
