/*
 * Logs each symbol the matcher tries, with its branch's multiplicity, and stops an attempt that
 * runs too long.
 */
#include "engine/RecordingPolicy.h"

namespace synthor {

void RecordingPolicy::matchState(const SRNode&, MatchTree* tree, const Branch& branch,
                                 const Symbol* symbol, std::vector<RENode*>&) {
  static_cast<RecordingContext&>(tree->context())
      .course.tries.push_back({symbol, branch.multiplicity});
}

void RecordingPolicy::stepTaken(ParseContext& context) {
  // Step 1,048,576 still passes; the next one throws.
  if (++static_cast<RecordingContext&>(context).steps > kMostSteps) throw CourseTooLong();
}

}  // namespace synthor
