/*
 * Reads a table from tags to UD parts of speech and features, then answers for the tags of a word.
 * Each line is split into fields: the first is the tag, and the others are checked and added to
 * that tag's entry. Lines on the same tag add to one entry. For a word with several tags, the part
 * of speech comes from the first tag that has one, while the features of all its tags are merged.
 */
#include "output/UdMap.h"

#include <algorithm>
#include <array>
#include <set>

namespace synthor {

namespace {

constexpr std::array<std::string_view, 17> kParts = {
    "ADJ",  "ADP",  "ADV",   "AUX",   "CCONJ", "DET", "INTJ", "NOUN", "NUM",
    "PART", "PRON", "PROPN", "PUNCT", "SCONJ", "SYM", "VERB", "X"};

// Plain ASCII ranges, so the result depends neither on the locale nor on the sign of char.
bool isUpper(char c) { return c >= 'A' && c <= 'Z'; }
bool isLower(char c) { return c >= 'a' && c <= 'z'; }
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isAlnum(char c) { return isUpper(c) || isLower(c) || isDigit(c); }

// A feature name: a capital, then letters and digits, then an optional "[layer]" of small
// letters and digits.
bool isFeatureName(std::string_view name) {
  if (name.empty() || !isUpper(name[0])) return false;
  std::size_t at = 1;
  while (at < name.size() && isAlnum(name[at])) ++at;
  if (at == name.size()) return true;
  // "Person[psor]" passes with `at` on the bracket at 6; "Person[]" fails because 6 + 2 reaches
  // its size of 8, leaving no layer name.
  if (name[at] != '[' || name.back() != ']' || at + 2 >= name.size()) return false;
  for (std::size_t i = at + 1; i + 1 < name.size(); ++i) {
    if (!isLower(name[i]) && !isDigit(name[i])) return false;
  }
  return true;
}

// A comma is refused, so several values of one feature are given as separate fields: Case=Acc
// Case=Nom.
bool isFeatureValue(std::string_view value) {
  if (value.empty() || !(isUpper(value[0]) || isDigit(value[0]))) return false;
  return std::all_of(value.begin(), value.end(), isAlnum);
}

// The fields are views into `line` and last no longer than its text. None is empty, which lets
// read look at the first character of a field unchecked.
std::vector<std::string_view> fieldsOf(std::string_view line) {
  std::vector<std::string_view> fields;
  for (std::size_t at = 0; at < line.size();) {
    while (at < line.size() && (line[at] == ' ' || line[at] == '\t')) ++at;
    std::size_t end = at;
    while (end < line.size() && line[end] != ' ' && line[end] != '\t') ++end;
    if (end > at) fields.push_back(line.substr(at, end - at));
    at = end;
  }
  return fields;
}

// Why `meaning` ("UPOS=NOUN", "Number=Sing") cannot stand in `entry`, or null after adding it.
const char* addMeaning(std::string_view meaning, UdMap::Entry& entry) {
  // Splits at the first "="; a second one lands in the value, which then fails its check.
  const std::size_t equals = meaning.find('=');
  if (equals == std::string_view::npos) return "needs Name=Value after the tag";
  const std::string_view name = meaning.substr(0, equals), value = meaning.substr(equals + 1);
  if (name == "UPOS") {
    if (std::find(kParts.begin(), kParts.end(), value) == kParts.end()) {
      return "UPOS needs one of UD's parts of speech (NOUN, VERB, ADJ ...)";
    }
    // A later UPOS for the same tag replaces this one, whereas features pile up.
    entry.upos = std::string(value);
    return nullptr;
  }
  if (!isFeatureName(name)) return "a feature name begins with a capital (Number, Person)";
  if (!isFeatureValue(value)) return "a feature value begins with a capital or a digit (Sing)";
  entry.features.emplace_back(name, value);
  return nullptr;
}

std::string lowered(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (isUpper(c)) c = static_cast<char>(c - 'A' + 'a');
  }
  return result;
}

}  // namespace

// Stops at the first wrong line, with its number counted from 1, blank and comment lines included.
// What was added before that point stays in the map.
bool UdMap::read(std::string_view text, std::string& error) {
  std::size_t number = 0;
  for (std::size_t start = 0; start < text.size();) {
    // Without a final newline, find gives npos and the minimum makes it the end of the text, so
    // the last line is read too.
    std::size_t end = std::min(text.find('\n', start), text.size());
    std::string_view line = text.substr(start, end - start);
    start = end + 1;
    ++number;
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const std::vector<std::string_view> fields = fieldsOf(line);
    // A "#" starts a comment only at the beginning of the first field; further along it is taken
    // as part of a meaning.
    if (fields.empty() || fields[0][0] == '#') continue;
    const char* wrong = fields.size() < 2 ? "needs a tag and what it stands for" : nullptr;
    Entry& entry = entries_[std::string(fields[0])];
    for (std::size_t i = 1; i < fields.size() && !wrong; ++i) wrong = addMeaning(fields[i], entry);
    if (wrong) {
      error = "line " + std::to_string(number) + ": " + wrong;
      return false;
    }
  }
  return true;
}

const UdMap::Entry* UdMap::find(const std::string& tag) const {
  const auto found = entries_.find(tag);
  return found == entries_.end() ? nullptr : &found->second;
}

std::string UdMap::upos(const std::vector<std::string_view>& tags) const {
  for (const std::string_view tag : tags) {
    const auto found = entries_.find(tag);
    // A tag listed with features alone does not end the search.
    if (found != entries_.end() && !found->second.upos.empty()) return found->second.upos;
  }
  return "_";
}

std::string UdMap::features(const std::vector<std::string_view>& tags) const {
  // By name as UD sorts them, whatever the case; each name's values in order too.
  std::map<std::pair<std::string, std::string>, std::set<std::string>> byName;
  for (const std::string_view tag : tags) {
    const auto found = entries_.find(tag);
    if (found == entries_.end()) continue;
    for (const auto& [name, value] : found->second.features) {
      // The lowered name sorts first: "Number" comes before "NumType", which plain byte order
      // would reverse. The name as written keeps apart names that differ in case, and the set
      // drops a value that two tags share.
      byName[{lowered(name), name}].insert(value);
    }
  }
  // CoNLL-U writes an underscore for an empty field.
  if (byName.empty()) return "_";
  std::string text;
  for (const auto& [key, values] : byName) {
    if (!text.empty()) text += '|';
    // Number=Sing from one tag with Case=Nom and Case=Acc from others gives
    // "Case=Acc,Nom|Number=Sing".
    text += key.second + '=';
    bool first = true;
    for (const std::string& value : values) {
      if (!first) text += ',';
      text += value;
      first = false;
    }
  }
  return text;
}

}  // namespace synthor
