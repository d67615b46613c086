// Giving back a state that a pass rejects.
#pragma once

#include "engine/ParseContext.h"
#include "engine/SRNode.h"
#include "tokens/Token.h"
#include "tokens/TokenArena.h"

namespace synthor {

// A rejected state, its constituent and the children made for it: the rule attempt made them
// for this state alone.
inline void discard(SRNode* state, ParseContext& context) {
  Token* constituent = state->token;
  for (Token* child : constituent->children()) {
    if (child->madeForParent) context.arena.destroy(child);
  }
  const ChildRange children = constituent->children();
  context.arena.destroy(constituent);
  context.arena.releaseChildren(children);
  context.states.release(state);
}

}  // namespace synthor
