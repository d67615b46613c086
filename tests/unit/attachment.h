// The prepositional-phrase attachment workload: each phrase attaches to the verb phrase or to
// any noun phrase on its left, so "the man saw the dog" and K phrases have Catalan(K + 1) trees.
#pragma once

#include <string>

namespace synthor::testing {

inline const char* const kAttachment =
    ":np = :DET :N ; :np = :np :pp ; :pp = :PRP :np ; :vp = :V :np ; :vp = :vp :pp ;"
    ":cl = :np :vp ;";

// "the man saw the dog" and `phrases` phrases, one word a line.
inline std::string attachmentSentence(unsigned phrases) {
  std::string words =
      "the \"the\" DET @>N\nman \"man\" N @NH\nsaw \"see\" V @FMV\nthe \"the\" DET @>N\n"
      "dog \"dog\" N @NH\n";
  for (unsigned i = 0; i < phrases; ++i) {
    words += "in \"in\" PRP @PREP\nthe \"the\" DET @>N\npark \"park\" N @NH\n";
  }
  return words;
}

}  // namespace synthor::testing
