// A table from a reader's tags to Universal Dependencies' parts of speech and features, for
// CoNLL-U output.
#pragma once

#include <map>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace synthor {

// Read from lines of a tag and what it stands for, blank-separated:
//
//   # the example grammar's word classes
//   N     UPOS=NOUN
//   SG    Number=Sing
//   PRES  Tense=Pres VerbForm=Fin
//
// "UPOS=" gives the part of speech (one of UD's seventeen), any other "Name=Value" a feature
// (UD's spelling: a name of letters and digits beginning with a capital, with an optional
// "[layer]", a value beginning with a capital or a digit). "#" begins a comment line.
class UdMap {
 public:
  struct Entry {
    std::string upos;                                           // or empty
    std::vector<std::pair<std::string, std::string>> features;  // name and value
  };

  // Reads `text`; false with the line number and the reason in `error` when a line is wrong.
  bool read(std::string_view text, std::string& error);

  // What `tag` stands for, or null.
  const Entry* find(const std::string& tag) const;

  // UPOS and FEATS of a word with `tags`, in order of importance: the part of speech of the
  // first tag that has one, or "_"; the features of all, sorted by name as UD requires (a name
  // given several values has them sorted, joined by ","), or "_".
  std::string upos(const std::vector<std::string_view>& tags) const;
  std::string features(const std::vector<std::string_view>& tags) const;

 private:
  std::map<std::string, Entry, std::less<>> entries_;
};

}  // namespace synthor
