// Random grammars and sentences over a small vocabulary, for the tests that hold the two
// engines together.
#pragma once

#include <cstddef>
#include <random>
#include <string>

namespace synthor::testing {

// Writes random grammars and sentences over a small vocabulary, so that rules often match.
class Generator {
 public:
  // `plain`: no body symbol relabels what it matches, and punctuation only ends a sentence, as the
  // packed count needs. `sequences` (with `plain`): rule bodies are plain sequences of symbols,
  // as unpacking trees from packed states needs.
  explicit Generator(unsigned seed, bool plain = false, bool sequences = false)
      : random_(seed), plain_(plain), sequences_(plain && sequences) {}

  // Writes 0 to 2 synonyms, then 1 to 5 rules, so a grammar always has at least one rule.
  std::string grammar() {
    std::string text;
    for (int i = below(3); i > 0; --i) text += synonym();
    for (int i = 1 + below(5); i > 0; --i) text += rule();
    return text;
  }

  std::string sentence() {
    std::string text;
    for (int i = below(7); i > 0; --i) {
      const std::string line = wordLine();
      if (!plain_ || line[0] != '$') text += line;
    }
    if (chance(2)) text += "$.\n";
    return text;
  }

 private:
  // Gives 0 to n - 1. n must be positive, since a remainder by 0 is undefined.
  int below(int n) { return static_cast<int>(random_() % static_cast<unsigned>(n)); }
  bool chance(int oneIn) { return below(oneIn) == 0; }
  // The array's length is deduced, so a table can grow without a count to update. An entry listed
  // twice is drawn twice as often.
  template <std::size_t N>
  const char* pick(const char* const (&choices)[N]) {
    return choices[below(static_cast<int>(N))];
  }

  // --- grammar ---

  std::string synonym() {
    static constexpr const char* kSynonyms[] = {":N <- :PROP ;\n", "X:np <- :N ;\n",
                                                "OBJ <- SUBJ ;\n", ":A[->nil] <- :ADJ ;\n"};
    return pick(kSynonyms);
  }

  std::string rule() {
    // " = " stands here twice and so makes up half of the rules.
    static constexpr const char* kKinds[] = {" = ", " = ", " =+ ", " =! "};
    return lhs() + pick(kKinds) + expression(2 + below(2)) + " ;\n";
  }

  std::string lhs() {
    static constexpr const char* kFunctions[] = {"", "X", "Y", "S", "O", "-P"};
    static constexpr const char* kForms[] = {"np", "vp", "x", "y", "cl", "V-"};
    std::string text = std::string(pick(kFunctions)) + ":" + pick(kForms);
    if (chance(4)) text += chance(2) ? "_Y" : "_Y:y";
    return text;
  }

  std::string expression(int depth) {
    if (sequences_) {
      return depth == 0 || chance(3) ? symbol()
                                     : expression(depth - 1) + " " + expression(depth - 1);
    }
    if (depth == 0 || chance(3)) return postfix(symbol());
    switch (below(4)) {
      case 0:
        return expression(depth - 1) + " || " + expression(depth - 1);
      case 1:  // repeated groups of repetitions grow too fast for the exact engine
        return "(" + expression(depth - 1) + ")" + (chance(2) ? "?" : "");
      default:
        return expression(depth - 1) + " " + expression(depth - 1);
    }
  }

  std::string postfix(std::string text) {
    // Three of the nine entries are empty, which leaves a third of the symbols without an
    // operator.
    static constexpr const char* kOperators[] = {"", "", "", "?", "*", "+", "??", "+?", "*+"};
    return text + pick(kOperators);
  }

  std::string symbol() {
    if (chance(10)) return chance(2) ? "$," : "'$.'";
    static constexpr const char* kFunctions[] = {"",   "",           "X",      "SUBJ",  "OBJ",
                                                 "-P", "{SUBJ,OBJ}", "X[->H]", "[->H]", "Y[->nil]"};
    static constexpr const char* kForms[] = {"",   "N",      "V",      "V-",     "np", "x",
                                             "vp", "{N,np}", "x[->Y]", "N[->y]", "ADJ"};
    std::string text = pick(kFunctions);
    std::string form = pick(kForms);
    while (plain_ && text.find('[') != std::string::npos) text = pick(kFunctions);
    while (plain_ && form.find('[') != std::string::npos) form = pick(kForms);
    if (!form.empty() || text.empty()) text += ":" + (form.empty() ? "N" : form);
    if (chance(5)) text += chance(2) ? "_Y" : "_:y";
    if (chance(8)) text += chance(2) ? ".\"dog\"" : ".'saw'";
    return text;
  }

  // --- sentence ---

  std::string wordLine() {
    if (chance(8)) return chance(2) ? "$,\n" : "$.\n";
    if (chance(25)) return "odd \"odd\" N\n";  // no function tag: malformed
    static constexpr const char* kWords[] = {"dog", "saw", "the", "big", "Mary"};
    std::string text = pick(kWords);
    text += reading();
    // One word in four gets a second reading on the same line, which makes it ambiguous unless
    // both draws agree.
    if (chance(4)) text += reading();
    return text + "\n";
  }

  std::string reading() {
    static constexpr const char* kBases[] = {"dog", "see", "saw", "the"};
    static constexpr const char* kForms[] = {"N", "V", "ADJ", "PROP", "V-", "DET"};
    static constexpr const char* kFunctions[] = {"SUBJ", "OBJ", "-P", "P", ">N"};
    std::string text =
        std::string(" \"") + pick(kBases) + "\" " + pick(kForms) + " @" + pick(kFunctions);
    if (chance(4)) text += chance(2) ? " @#FS-STA" : " @#NH";
    return text;
  }

  std::mt19937 random_;
  const bool plain_;
  const bool sequences_;
};

// Grammars of a few rules whose bodies are short sequences over two word classes and three
// phrases, and sentences of those classes, some words with two readings: attachment ambiguity
// of many shapes, where the packed states of one key are built in many ways and the order of
// their trees is all that can go wrong.
inline std::string ambiguousGrammar(std::mt19937& random) {
  static constexpr const char* kHeads[] = {":x", ":y", ":s", "S:s"};
  static constexpr const char* kSymbols[] = {":X", ":Y", ":x", ":y", ":s", "S:x"};
  static constexpr const char* kKinds[] = {" = ", " = ", " = ", " =+ ", " =! "};
  std::string text;
  for (unsigned rules = 2 + random() % 4; rules > 0; --rules) {
    text += kHeads[random() % 4];
    text += kKinds[random() % 5];
    for (unsigned symbols = 1 + random() % 3; symbols > 0; --symbols) {
      text += kSymbols[random() % 6];
      text += symbols > 1 ? " " : " ;\n";
    }
  }
  return text;
}

inline std::string ambiguousSentence(std::mt19937& random) {
  static constexpr const char* kForms[] = {"X", "Y"};
  static constexpr const char* kFunctions[] = {"S", "O"};
  std::string text;
  for (unsigned words = 2 + random() % 5; words > 0; --words) {
    text += "w";
    for (unsigned readings = 1 + (random() % 4 == 0); readings > 0; --readings) {
      text += std::string(" \"w\" ") + kForms[random() % 2] + " @" + kFunctions[random() % 2];
    }
    text += "\n";
  }
  return text;
}

}  // namespace synthor::testing
