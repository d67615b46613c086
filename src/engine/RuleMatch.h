// A rule attempt: the rule body matched from every frontier state, each match reduced.
#pragma once

#include <vector>

namespace synthor {

class Rule;
struct ParseContext;
struct SRNode;

// Sets `built` to every constituent `rule` builds that begins with a frontier state, each
// paired with a new state. The caller owns the states; `built` is the caller's, so that its
// room is reused from attempt to attempt.
void matchRule(const Rule& rule, std::vector<SRNode*>* frontier, ParseContext& context,
               std::vector<SRNode*>& built);
// The same under `Policy`: ExactPolicy, FastPolicy, or RecordingPolicy, which records the course
// of an attempt where nothing matches.
template <class Policy>
void matchRuleWith(const Rule& rule, std::vector<SRNode*>* frontier, ParseContext& context,
                   std::vector<SRNode*>& built);

}  // namespace synthor
