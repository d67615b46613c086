// What a rule attempt does when its body matches nothing, recorded once for every rule.
#pragma once

namespace synthor {

class Grammar;

// Gives every rule of `grammar` its first symbols (Rule::firstSymbols) by running an attempt of
// the rule, under the recording policy, from a frontier where no symbol matches. Called once the
// grammar is read, before any parse shares it.
void recordFirstSymbols(Grammar& grammar);

}  // namespace synthor
