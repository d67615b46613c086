// A parse as bytes: a tag and the grammar's fingerprint, then every field of the parse in a fixed
// order, numbers as 64-bit little-endian words and texts as their length and bytes. Reading
// checks every length and every index against what it has read, so that no bytes make a parse
// whose nodes point outside it.
#include <cstdint>
#include <cstring>
#include <stdexcept>

#include "api/ParseResult.h"

namespace synthor::api {

namespace {

// Written with text(), so the bytes open with the length 15 as a word and then these fifteen
// characters. fromBytes compares the whole text before it reads anything else.
constexpr char kTag[] = "synthor-parse-1";

// FNV-1a: the same number in every process and build that reads the same text.
std::uint64_t fingerprint(const std::string& text) {
  std::uint64_t hash = 14695981039346656037ull;
  // The byte is read as unsigned so that one above 0x7F is not sign-extended before the exclusive
  // or. The product wraps modulo 2^64, which unsigned arithmetic defines.
  for (unsigned char byte : text) hash = (hash ^ byte) * 1099511628211ull;
  return hash;
}

// Appends to one string with no field names or padding, so the order of the calls is the format:
// ByteReader must be asked for the same things in the same order.
class ByteWriter {
 public:
  void number(std::uint64_t value) {
    char bytes[8];
    // Shifting takes the lowest byte first whatever the machine's own byte order: 258 becomes 02
    // 01 and six zero bytes.
    for (int i = 0; i < 8; ++i) bytes[i] = static_cast<char>((value >> (8 * i)) & 0xFF);
    out_.append(bytes, 8);
  }
  void text(const std::string& value) {
    number(value.size());
    out_ += value;
  }
  // Writes kNodeWords words in the order readNode takes them. The node's readingList is left out,
  // because listReadings makes it anew from the readings.
  void node(const TreeTable::Node& node) {
    for (std::uint32_t string : node.strings) number(string);
    for (std::uint32_t value : {node.start, node.end, node.first, node.count, node.after,
                                node.parent, node.rule, node.keptTags, node.cohortTags}) {
      number(value);
    }
    number(static_cast<std::uint64_t>(node.kind));
    number(node.partialRoot);
    number(node.linked);
  }
  template <typename T, typename Write>
  void list(const std::vector<T>& items, Write write) {
    number(items.size());
    for (const T& item : items) write(item);
  }
  // Moves the string out, so this is the writer's last call.
  std::string done() { return std::move(out_); }

 private:
  std::string out_;
};

// Throws, and so ends the reading at the first check that fails. Callers rely on its not returning
// and go on as though the check had passed.
[[noreturn]] void refuse(const char* why) {
  throw std::invalid_argument(std::string("not the bytes of a parse with this grammar: ") + why);
}

// Reads forward through a view, so the bytes must outlive the reader. No method moves at_ past the
// end, which keeps the subtractions of at_ from the size from wrapping.
class ByteReader {
 public:
  explicit ByteReader(std::string_view bytes) : bytes_(bytes) {}

  std::uint64_t number() {
    if (bytes_.size() - at_ < 8) refuse("they end early");
    std::uint64_t value = 0;
    for (int i = 0; i < 8; ++i) {
      // The cast to unsigned char keeps a byte above 0x7F from filling the higher bits with ones,
      // and widening to 64 bits comes before a shift of up to 56.
      value |= static_cast<std::uint64_t>(static_cast<unsigned char>(bytes_[at_ + i])) << (8 * i);
    }
    at_ += 8;
    return value;
  }
  // A number below `bound`.
  std::uint64_t below(std::uint64_t bound) {
    const std::uint64_t value = number();
    if (value >= bound) refuse("a number is out of range");
    return value;
  }
  // Narrows only after the check, so the index is exact for a bound of up to 2^32.
  std::uint32_t index(std::uint64_t bound) { return static_cast<std::uint32_t>(below(bound)); }
  // kNone is looked for before the bound is applied, since it stands for no index and would
  // otherwise be refused as too large.
  std::uint32_t indexOrNone(std::uint64_t bound) {
    const std::uint64_t value = number();
    if (value == TreeTable::kNone) return TreeTable::kNone;
    if (value >= bound) refuse("an index is out of range");
    return static_cast<std::uint32_t>(value);
  }
  // A count of items of at least `itemBytes` bytes each: no more than the bytes left could hold.
  std::size_t count(std::size_t itemBytes) {
    const std::uint64_t value = number();
    // Dividing the bytes left avoids a product that could wrap. With 300 bytes left and 144 to a
    // node, 2 nodes pass and 3 are refused. Callers resize by this count, so a false one is
    // refused before it can ask for a huge allocation.
    if (value > (bytes_.size() - at_) / itemBytes) refuse("a count is larger than what follows");
    return static_cast<std::size_t>(value);
  }
  std::string text() {
    // Counting items of one byte proves that the whole text is there before substr takes it.
    const std::size_t size = count(1);
    std::string value(bytes_.substr(at_, size));
    at_ += size;
    return value;
  }
  bool flag() { return below(2) != 0; }
  bool atEnd() const { return at_ == bytes_.size(); }

 private:
  std::string_view bytes_;
  std::size_t at_ = 0;
};

// Six strings, nine numbers, the kind and two flags. It must change together with ByteWriter::node
// and readNode, as fromBytes bounds the count of nodes by 8 * 18 = 144 bytes each.
constexpr std::size_t kNodeWords = 18;

// A node's fields, each index checked against the table's texts; what it points into is checked
// once the table is whole (checkNodes).
TreeTable::Node readNode(ByteReader& in, const TreeTable& table, std::size_t rules) {
  TreeTable::Node node;
  for (std::uint32_t& string : node.strings) string = in.index(table.texts.size());
  // These six are cut to 32 bits before checkNodes sees them, so the values checked later are the
  // very ones stored.
  node.start = static_cast<std::uint32_t>(in.number());
  node.end = static_cast<std::uint32_t>(in.number());
  node.first = static_cast<std::uint32_t>(in.number());
  node.count = static_cast<std::uint32_t>(in.number());
  node.after = static_cast<std::uint32_t>(in.number());
  node.parent = static_cast<std::uint32_t>(in.number());
  node.rule = in.indexOrNone(rules);
  node.keptTags = in.indexOrNone(table.texts.size());
  node.cohortTags = in.indexOrNone(table.texts.size());
  // The range is checked before the cast, so that kind holds one of the numbers 0 to 2.
  node.kind = static_cast<TreeTable::Kind>(in.below(3));
  node.partialRoot = in.flag();
  node.linked = in.flag();
  return node;
}

// Tests first before subtracting, so size - first cannot wrap and no sum is formed that could
// overflow. For a size of 10, first 8 with count 2 passes and count 3 fails; first 10 with count 0
// passes as an empty range.
bool within(std::uint64_t first, std::uint64_t count, std::size_t size) {
  return first <= size && count <= size - first;
}

// A word's or a reading's record: an ambiguous word's readings lie in the table's list of
// readings, and a reading is a plain word.
void checkWord(const TreeTable::Node& node, const TreeTable& table, bool reading) {
  if (node.kind == TreeTable::Kind::constituent) refuse("a word is a constituent");
  if (node.kind == TreeTable::Kind::ambiguousWord &&
      (reading || !within(node.first, node.count, table.readings.size()))) {
    refuse("an ambiguous word's readings are out of range");
  }
}

// Every tree node's children and subtree lie within its parent's, after it; the roots begin
// subtrees; the spans lie within the words.
void checkNodes(const TreeTable& table) {
  const std::size_t nodes = table.nodes.size();
  for (std::size_t i = 0; i < nodes; ++i) {
    const TreeTable::Node& node = table.nodes[i];
    // `after` is one past the last node of the subtree. It must exceed i, because a subtree holds
    // at least its own node, and it may equal the number of nodes for the last one.
    if (node.after <= i || node.after > nodes) refuse("a subtree is out of range");
    if (node.start > node.end || node.end > table.words.size()) refuse("a span is out of range");
    // A parent stands before its children, so following parents leads to ever smaller indices and
    // comes to an end.
    if (node.parent != TreeTable::kNone && node.parent >= i) refuse("a parent is out of range");
    if (node.kind != TreeTable::Kind::constituent) {
      checkWord(node, table, false);
      continue;
    }
    if (!within(node.first, node.count, table.links.size())) refuse("children out of range");
    for (std::uint32_t link = node.first; link < node.first + node.count; ++link) {
      const std::uint32_t child = table.links[link];
      // For node 2 with after 6, child 5 ending at 6 passes, while child 6, or child 5 ending at
      // 7, is refused. Since each child lies beyond its parent, a walk downwards cannot loop.
      if (child <= i || child >= node.after || table.nodes[child].after > node.after) {
        refuse("a child is out of range");
      }
    }
  }
  for (std::uint32_t root : table.roots) {
    if (root >= nodes) refuse("a root is out of range");
  }
  for (const TreeTable::Node& word : table.words) checkWord(word, table, false);
  for (const TreeTable::Node& reading : table.readings) checkWord(reading, table, true);
}

// The readings of each ambiguous word as Readings, for Tree::readings.
void listReadings(TreeTable& table) {
  auto list = [&table](TreeTable::Node& node) {
    if (node.kind != TreeTable::Kind::ambiguousWord) return;
    // The list's position is taken before it is appended, so it is the index the list is about to
    // get.
    node.readingList = static_cast<std::uint32_t>(table.readingLists.size());
    std::vector<Reading> listed;
    for (std::uint32_t i = node.first; i < node.first + node.count; ++i) {
      const std::uint32_t* s = table.readings[i].strings;
      listed.push_back({table.texts[s[0]], table.texts[s[1]], table.texts[s[2]], table.texts[s[3]],
                        table.texts[s[4]], table.texts[s[5]]});
    }
    table.readingLists.push_back(std::move(listed));
  };
  for (TreeTable::Node& node : table.words) list(node);
  for (TreeTable::Node& node : table.nodes) list(node);
}

}  // namespace

// The texts come first and the nodes before the links and roots, so that fromBytes can check each
// index as it reads it. Of the grammar only the fingerprint is written, and the reader has to
// supply the grammar itself.
std::string Parse::toBytes() const {
  const Impl& impl = *impl_;
  const TreeTable& table = impl.result.table;
  ByteWriter out;
  out.text(kTag);
  out.number(fingerprint(impl.grammar->text));
  out.list(table.texts, [&](const std::string& text) { out.text(text); });
  const auto node = [&](const TreeTable::Node& record) { out.node(record); };
  out.list(table.readings, node);
  out.list(table.words, node);
  out.list(table.nodes, node);
  out.list(table.links, [&](std::uint32_t link) { out.number(link); });
  out.list(table.roots, [&](std::uint32_t root) { out.number(root); });
  out.number(table.complete);
  out.number(impl.parsed);
  out.list(impl.malformed, [&](const MalformedLine& line) {
    out.number(line.line);
    out.text(line.message);
  });
  // The flag tells the reader whether the abandonment's fields follow or the messages come next.
  out.number(impl.abandonment.has_value());
  if (impl.abandonment) {
    const Abandonment& given = *impl.abandonment;
    out.number(static_cast<std::uint64_t>(given.reason));
    out.number(given.word);
    out.number(given.words);
    out.number(given.maxMemory);
    std::uint64_t seconds;
    // Copies the bits rather than converting the value, so a fraction of a second is kept exactly.
    std::memcpy(&seconds, &given.maxSeconds, sizeof seconds);
    out.number(seconds);
    out.text(given.message);
  }
  out.text(impl.messages);
  const Statistics& c = impl.counters;
  for (std::uint64_t counter :
       {c.tokensCreated, c.appendMatchesInvoked, c.ruleMatchInvoked, c.regexMatchInvoked}) {
    out.number(counter);
  }
  out.list(impl.ruleCounts, [&](std::size_t kept) { out.number(kept); });
  for (std::size_t value : {impl.inputTokens, impl.outputTrees, impl.number, impl.firstLine}) {
    out.number(value);
  }
  out.text(impl.comments);
  return out.done();
}

// Builds a new Impl in the order of toBytes and hands it out only once everything is read. A
// refusal on the way throws std::invalid_argument, and the half-filled Impl is freed with its
// pointer.
Parse Parse::fromBytes(const Grammar& grammar, std::string_view bytes) {
  ByteReader in(bytes);
  if (in.text() != kTag) refuse("no tag");
  const std::shared_ptr<const Grammar::Impl>& compiled = grammar.impl_;
  // The nodes' rules are indices into the grammar's list of rules, so they would name other rules
  // under another grammar.
  if (in.number() != fingerprint(compiled->text)) refuse("another grammar wrote them");
  auto impl = std::make_shared<Impl>();
  impl->grammar = compiled;
  impl->result.parse = impl.get();
  TreeTable& table = impl->result.table;
  // Even an empty text takes the 8 bytes of its length.
  table.texts.resize(in.count(8));
  for (std::string& text : table.texts) text = in.text();
  if (table.texts.empty() || !table.texts[0].empty()) refuse("the first text is not empty");
  const std::size_t rules = compiled->rules.size();
  for (auto* records : {&table.readings, &table.words, &table.nodes}) {
    records->resize(in.count(8 * kNodeWords));
    for (TreeTable::Node& node : *records) node = readNode(in, table, rules);
  }
  // Each link and root is one word, and the nodes are all read by now, so their number can serve
  // as the bound.
  table.links.resize(in.count(8));
  for (std::uint32_t& link : table.links) link = in.index(table.nodes.size());
  table.roots.resize(in.count(8));
  for (std::uint32_t& root : table.roots) root = in.index(table.nodes.size());
  checkNodes(table);
  listReadings(table);
  table.complete = in.flag();
  impl->parsed = in.flag();
  // A malformed line takes at least 16 bytes: its line number and the length of its message.
  impl->malformed.resize(in.count(16));
  for (MalformedLine& line : impl->malformed) {
    line.line = in.number();
    line.message = in.text();
  }
  if (in.flag()) {
    Abandonment given;
    given.reason = static_cast<Abandonment::Reason>(in.below(3));
    given.word = static_cast<unsigned>(in.number());
    given.words = static_cast<unsigned>(in.number());
    given.maxMemory = in.number();
    const std::uint64_t seconds = in.number();
    std::memcpy(&given.maxSeconds, &seconds, sizeof seconds);
    given.message = in.text();
    impl->abandonment = given;
  }
  impl->messages = in.text();
  Statistics& c = impl->counters;
  for (std::uint64_t* counter :
       {&c.tokensCreated, &c.appendMatchesInvoked, &c.ruleMatchInvoked, &c.regexMatchInvoked}) {
    *counter = in.number();
  }
  impl->ruleCounts.resize(in.count(8));
  // One count is kept for each rule, so a list of another length cannot be matched to this
  // grammar.
  if (impl->ruleCounts.size() != rules) refuse("the counts of rules differ");
  for (std::size_t& kept : impl->ruleCounts) kept = in.number();
  for (std::size_t* value :
       {&impl->inputTokens, &impl->outputTrees, &impl->number, &impl->firstLine}) {
    *value = in.number();
  }
  impl->comments = in.text();
  // Bytes left over mean that the layout differs from the one read here, even though each field
  // passed.
  if (!in.atEnd()) refuse("more follows the parse");
  return Parse(std::move(impl));
}

}  // namespace synthor::api
