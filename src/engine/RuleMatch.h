// A rule attempt: the rule body matched from every frontier state, each match reduced.
#pragma once

#include <vector>

namespace synthor {

class Rule;
struct ParseContext;
struct SRNode;

// Every constituent `rule` builds that begins with a frontier state, each paired with a new
// state. The caller owns the states.
std::vector<SRNode*> matchRule(const Rule& rule, std::vector<SRNode*>* frontier,
                               ParseContext& context);

}  // namespace synthor
