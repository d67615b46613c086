/*
 * Turns each tree to print into a block of comment lines, one row a word and an empty line. The
 * row data comes from two sides: the arcs supply head and relation, while the input reading behind
 * the word's tree token supplies lemma and tags. Comment lines must come before the rows, so the
 * notes are written between the sentence's own comments and its rows. A sentence without trees
 * gets output only when its notes report it as abandoned or its trees as left out.
 */
#include "output/Conllu.h"

#include <algorithm>
#include <optional>
#include <string_view>

#include "output/ChosenReading.h"
#include "output/Dependencies.h"
#include "output/SentenceNotes.h"
#include "output/TreeFormat.h"
#include "output/TreeShape.h"
#include "tokens/SelectedTrees.h"
#include "tokens/TaggedReading.h"
#include "tokens/Token.h"

namespace synthor {

namespace {

const char kEmpty[] = "_";

// A column's text: never empty, no tab and no line break.
std::string column(std::string text) {
  if (text.empty()) return kEmpty;
  for (char& c : text) {
    if (c == '\t' || c == '\n' || c == '\r') c = ' ';
  }
  return text;
}

// The reading's form tag and kept tags, which the map looks up.
std::vector<std::string_view> mappedTags(const Token& reading, const TaggedReading* tagged) {
  std::vector<std::string_view> tags{reading.form()};
  if (tagged) {
    for (const std::string_view tag : tagsOf(tagged->keptTags)) tags.push_back(tag);
  }
  return tags;
}

// "Name=tag,tag" for MISC, where "|" separates attributes.
void appendMisc(std::string& misc, const char* name, const std::string& tags) {
  if (tags.empty()) return;
  if (!misc.empty()) misc += '|';
  misc += name;
  misc += '=';
  // The tags "m sg|x%" become "m,sg%7Cx%25". Escaping the percent sign too keeps a literal "%7C"
  // apart from an escaped bar.
  for (const char c : tags) {
    if (c == ' ') {
      misc += ',';
    } else if (c == '|') {
      misc += "%7C";
    } else if (c == '%') {
      misc += "%25";
    } else {
      misc += c;
    }
  }
}

std::string miscOf(const TaggedReading* tagged) {
  std::string misc;
  if (tagged) {
    appendMisc(misc, "CG", tagged->keptTags);
    appendMisc(misc, "CGCohort", tagged->cohortTags);
  }
  return column(misc);
}

std::string uposOf(const Token& word, const std::vector<std::string_view>& tags, const UdMap* map) {
  const std::string mapped = map ? map->upos(tags) : kEmpty;
  // The map decides first, even for punctuation; PUNCT only fills in where it gives nothing.
  return mapped == kEmpty && word.isPunctuation() ? "PUNCT" : mapped;
}

// The value of a "# sent_id = " line among `comments`, or null when there is none.
std::optional<std::string> sentIdIn(const std::string& comments) {
  const std::string key = "# sent_id = ";
  for (std::size_t start = 0; start < comments.size();) {
    const std::size_t end = std::min(comments.find('\n', start), comments.size());
    if (comments.compare(start, key.size(), key) == 0) {
      return comments.substr(start + key.size(), end - start - key.size());
    }
    start = end + 1;
  }
  return std::nullopt;
}

// `comments` without their "# sent_id" lines.
std::string withoutSentId(const std::string& comments) {
  std::string kept;
  for (std::size_t start = 0; start < comments.size();) {
    const std::size_t end = std::min(comments.find('\n', start), comments.size());
    // This prefix is shorter than the key sentIdIn looks for, so a line such as "# sent_id=5" is
    // dropped too; if no other line gives an id, the sentence's number takes its place.
    if (comments.compare(start, 9, "# sent_id") != 0) {
      // The count takes in the newline; on a last line without one it reaches past the end, and
      // append stops there.
      kept.append(comments, start, end + 1 - start);
    }
    start = end + 1;
  }
  return kept;
}

void writeComments(std::ostream& out, const std::vector<Token*>& words, const CorpusPlace* place,
                   std::size_t tree, bool numbered, bool partial) {
  std::string comments = place ? place->comments : std::string();
  const bool hasId =
      comments.find("# sent_id") == 0 || comments.find("\n# sent_id") != std::string::npos;
  if (numbered) {
    // Every block's id must be unique: the tree's number follows the sentence's id.
    const std::optional<std::string> id = sentIdIn(comments);
    const std::string sentence = id ? *id : std::to_string(place ? place->sentence : 1);
    // For id 7 the second tree, with `tree` 1, gives "7/2" here and "# tree = A2" further down.
    out << "# sent_id = " << sentence << "/" << tree + 1 << "\n";
    out << "# orig_sent_id = " << sentence << "\n";
    comments = withoutSentId(comments);
  } else if (!hasId) {
    out << "# sent_id = " << (place ? place->sentence : 1) << "\n";
  }
  out << comments;
  // Without this the next line would run on from an unfinished last comment.
  if (!comments.empty() && comments.back() != '\n') out << "\n";
  if (comments.find("# text") != 0 && comments.find("\n# text") == std::string::npos) {
    out << "# text =";
    for (const Token* word : words) out << " " << column(surfaceForm(*word));
    out << "\n";
  }
  if (numbered) out << "# tree = A" << tree + 1 << "\n";
  if (partial) out << "# partial = yes\n";
}

// After the last block's other comments: the complete trees --max-trees kept out of the record.
void writeLeftOut(std::ostream& out, const SentenceNotes* notes) {
  if (notes && notes->leftOut)
    out << "# trees_not_printed = " << notes->leftOut->trees.decimal() << "\n";
}

void writeBlock(std::ostream& out, const std::vector<Token*>& words,
                const std::vector<DependencyArc>& arcs, const UdMap* map) {
  for (std::size_t i = 0; i < words.size(); ++i) {
    const Token& word = *words[i];
    // The tree token is null in an abandoned sentence or for a word outside the tree, which
    // selects an ambiguous word's first reading. No constituent functions are passed, so readings
    // that differ in function alone may not be told apart; the relation column comes from the arc
    // instead.
    const Token& reading = chosenReading(word, arcs[i].tree);
    const TaggedReading* tagged = cohortReading(word, reading);
    const std::vector<std::string_view> tags = mappedTags(reading, tagged);
    // IDs count from 1 to agree with the heads in the arcs, where 0 means the root.
    out << i + 1 << "\t" << column(surfaceForm(word)) << "\t"
        << column(word.isPunctuation() ? surfaceForm(word) : reading.baseForm()) << "\t"
        << uposOf(word, tags, map) << "\t" << column(reading.form()) << "\t"
        << (map ? map->features(tags) : kEmpty) << "\t" << arcs[i].head << "\t"
        << column(arcs[i].relation) << "\t_\t" << miscOf(tagged) << "\n";
  }
  out << "\n";
}

// An abandoned sentence has no tree: its words hang from the first, which the block's
// "# abandoned" line says is no parse.
std::vector<DependencyArc> flatArcs(const std::vector<Token*>& words) {
  std::vector<DependencyArc> arcs(words.size());
  for (std::size_t i = 0; i < arcs.size(); ++i) {
    arcs[i].head = i == 0 ? 0 : 1;
    arcs[i].relation = i == 0 ? "root" : words[i]->isPunctuation() ? "punct" : "dep";
  }
  return arcs;
}

}  // namespace

void writeConllu(std::ostream& out, const std::vector<Token*>& words,
                 const TreeSelection& selection, const ConlluOptions& options,
                 const CorpusPlace* place, const SentenceNotes* notes) {
  // Without trees and without such a note the loop below runs zero times and nothing is written.
  if (selection.trees.empty() && notes && (notes->abandoned || notes->leftOut)) {
    writeComments(out, words, place, 0, false, false);
    writeNoteComments(out, notes);
    writeLeftOut(out, notes);
    if (words.empty() || !notes->abandoned) {
      out << "\n";
    } else {
      writeBlock(out, words, flatArcs(words), options.udMap.get());
    }
    return;
  }
  // The count is 1 even when there are no trees, so the loop tests the number of trees as well.
  const std::size_t count = options.everyTree ? selection.trees.size() : 1;
  for (std::size_t i = 0; i < count && i < selection.trees.size(); ++i) {
    // With `everyTree` even a lone tree is numbered, its id ending in "/1".
    writeComments(out, words, place, i, options.everyTree, !selection.complete);
    writeNoteComments(out, notes);
    // The left-out count belongs to the sentence, so it is written once, in the last block: with
    // one of three trees printed, that is the block at i = 0.
    if (i + 1 == std::min(count, selection.trees.size())) writeLeftOut(out, notes);
    writeBlock(out, words, dependenciesOf(words, *selection.trees[i], options.heads),
               options.udMap.get());
  }
}

}  // namespace synthor
