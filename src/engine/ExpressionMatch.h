// Matching a rule body: each expression kind extends the branches of a match tree.
#pragma once

namespace synthor {

class MatchTree;
class RegExpr;

// Extends every branch of `tree` by `body`, in place.
void matchBody(const RegExpr& body, MatchTree* tree);

}  // namespace synthor
