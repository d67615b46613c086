/*
 * Turns the values of the reading and dependency options into fields of Options. Each apply
 * function sees one option alone; rules that tie two options together wait for readerOptionError,
 * since options may come in either order. A failed apply call can leave its list emptied or half
 * filled, so the options are of no use after a false result. settleCgOptions copies from what
 * applyHeads and applyPunctuationTags stored, so it has to run after both.
 */
#include "cli/InputOptions.h"

#include <string>
#include <vector>

namespace synthor::cli {

namespace {

// Tags separated by commas; a tag holds no blank, tab or comma. False for an empty tag.
bool readTagList(std::string_view value, std::vector<std::string>& tags) {
  // Clearing first lets a repeated option replace the earlier list instead of adding to it.
  tags.clear();
  for (std::size_t start = 0;;) {
    std::size_t end = value.find(',', start);
    if (end == std::string_view::npos) end = value.size();
    const std::string_view tag = value.substr(start, end - start);
    // A trailing comma is refused here: in "H,P," the third pass starts at 4, the size of the
    // text, and finds an empty tag.
    if (tag.empty() || tag.find_first_of(" \t") != std::string_view::npos) return false;
    tags.emplace_back(tag);
    if (end == value.size()) return true;
    start = end + 1;
  }
}

}  // namespace

bool applyInput(Options& options, std::string_view value, std::string& error) {
  if (value == "line") {
    options.reader.format = InputFormat::kLine;
  } else if (value == "cohort") {
    options.reader.format = InputFormat::kCohort;
  } else {
    error = "unknown input format \"" + std::string(value) + "\" (line or cohort)";
    return false;
  }
  return true;
}

bool applyFormTag(Options& options, std::string_view value, std::string& error) {
  // A list from an earlier --form-tag must not outlive a later "first" or "last", because
  // readerOptionError takes a non-empty list as a sign that one was given.
  options.reader.formTags.clear();
  if (value == "first") {
    options.reader.formTag = FormTag::kFirst;
  } else if (value == "last") {
    options.reader.formTag = FormTag::kLast;
  } else if (!readTagList(value, options.reader.formTags)) {
    error = formTagError(value);
    return false;
  }
  return true;
}

std::string formTagError(std::string_view value) {
  return "needs first or last, not \"" + std::string(value) + "\"";
}

std::string readerOptionError(const Options& options) {
  const bool cohort = options.reader.format == InputFormat::kCohort;
  const std::vector<std::string>& tags = options.reader.formTags;
  if (!tags.empty() && !cohort) {
    std::string value;
    // Joins the tags again, so the message quotes the list as it was typed.
    for (const std::string& tag : tags) value += (value.empty() ? "" : ",") + tag;
    return "--form-tag: " + formTagError(value);
  }
  if (!options.reader.delimiters.empty() && !(cohort && options.corpus)) {
    return "--delimiters needs --corpus and --input=cohort";
  }
  return {};
}

void settleCgOptions(Options& options) {
  CgOptions& cg = options.treeOutput.cg;
  cg.heads = options.treeOutput.conllu.heads;
  const std::vector<std::string>& marks = options.reader.punctuationTags;
  cg.punctuationTag = marks.empty() ? "PU" : marks.front();
}

bool applyDelimiters(Options& options, std::string_view value, std::string& error) {
  std::vector<std::string>& delimiters = options.reader.delimiters;
  delimiters.clear();
  // The bound includes value.size(), so an empty value or a trailing comma gets one more pass and
  // is refused as an empty delimiter. After the last delimiter, start is size + 1 and the loop
  // ends.
  for (std::size_t start = 0; start <= value.size();) {
    std::size_t end = value.find(',', start);
    if (value.substr(start, 2) == "\"<") {  // a word form, which may hold commas and blanks
      // The closing mark decides the end, not the comma: in "<,>",sent it is found at 3, so end is
      // 5, where the separating comma stands.
      const std::size_t close = value.find(">\"", start + 2);
      end = close == std::string_view::npos ? close : close + 2;
      if (end != std::string_view::npos && end < value.size() && value[end] != ',') {
        end = std::string_view::npos;
      }
    } else if (end == std::string_view::npos) {
      end = value.size();
    }
    const std::string_view delimiter =
        end == std::string_view::npos ? std::string_view() : value.substr(start, end - start);
    if (delimiter.empty() ||
        (delimiter[0] != '"' && delimiter.find_first_of(" \t\"") != std::string_view::npos)) {
      error =
          "needs word forms in \"<...>\" and tags separated by commas, such as "
          "'\"<.>\",sent', not \"" +
          std::string(value) + "\"";
      return false;
    }
    delimiters.emplace_back(delimiter);
    start = end + 1;
  }
  return true;
}

bool applyPunctuationTags(Options& options, std::string_view value, std::string& error) {
  // An empty value is valid here, unlike in the other lists: it means no punctuation tags, and
  // settleCgOptions then falls back to PU.
  if (value.empty()) {
    options.reader.punctuationTags.clear();
    return true;
  }
  if (readTagList(value, options.reader.punctuationTags)) return true;
  error = "needs tags separated by commas, such as PU,PUNCT, not \"" + std::string(value) + "\"";
  return false;
}

bool applyHeads(Options& options, std::string_view value, std::string& error) {
  if (readTagList(value, options.treeOutput.conllu.heads)) return true;
  error = "needs functions separated by commas, such as H,P,MV, not \"" + std::string(value) + "\"";
  return false;
}

}  // namespace synthor::cli
