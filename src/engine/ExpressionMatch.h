// Matching a rule body: each expression kind extends the branches of a match tree.
#pragma once

namespace synthor {

class MatchTree;
class RegExpr;

// Extends every branch of `tree` by `body`, in place, as `Policy` (ExactPolicy or FastPolicy)
// matches.
template <class Policy>
void matchBody(const RegExpr& body, MatchTree* tree);
// The same, with the policy the tree's parse runs.
void matchBody(const RegExpr& body, MatchTree* tree);

}  // namespace synthor
