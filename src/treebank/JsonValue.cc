/*
 * Parses JSON text into a flat list of values and looks members up in that list. The reader
 * finishes a scalar at once, but puts an opened container on a stack; a loop then reads one
 * element or member of the innermost container per step until the stack is empty. Values refer to
 * each other by index, so the list may grow and move while containers are open. A failed read sets
 * the error and keeps the values read so far.
 */
#include "treebank/JsonValue.h"

#include <cstdlib>

namespace synthor {

// Members are compared in the order they were read, so the first of several equal keys wins. An
// index past the end, or one of a value that is not an object, gives nothing.
std::optional<std::size_t> JsonDocument::member(std::size_t at, std::string_view key) const {
  if (at >= values.size() || values[at].kind != JsonValue::Kind::kObject) return std::nullopt;
  for (std::size_t item : values[at].items) {
    if (values[item].key == key) return item;
  }
  return std::nullopt;
}

std::string JsonDocument::stringMember(std::size_t at, std::string_view key) const {
  const std::optional<std::size_t> found = member(at, key);
  // A missing member, a member of another kind and an empty string all give "", so a caller that
  // must tell them apart has to use member().
  if (!found || values[*found].kind != JsonValue::Kind::kString) return "";
  return values[*found].text;
}

namespace {

class JsonReader {
 public:
  explicit JsonReader(std::string_view text) : text_(text) {}

  // Good for one call per reader, because the document is moved out at the end.
  JsonDocument read() {
    skipBlanks();
    if (!value()) return fail();
    while (!open_.empty() && doc_.error.empty()) {
      if (!continueContainer()) return fail();
    }
    skipBlanks();
    if (doc_.error.empty() && at_ != text_.size()) doc_.error = "text after the JSON value";
    return std::move(doc_);
  }

 private:
  JsonDocument fail() {
    if (doc_.error.empty()) doc_.error = "not JSON";
    return std::move(doc_);
  }

  void skipBlanks() {
    while (at_ < text_.size() &&
           (text_[at_] == ' ' || text_[at_] == '\t' || text_[at_] == '\n' || text_[at_] == '\r')) {
      ++at_;
    }
  }

  std::size_t add(JsonValue value) {
    // The key is taken here, when a container opens, and not when it closes: by then the members
    // inside would have overwritten key_. Array elements keep an empty key.
    if (!open_.empty() && doc_.values[open_.back()].kind == JsonValue::Kind::kObject) {
      value.key = std::move(key_);
    }
    doc_.values.push_back(std::move(value));
    const std::size_t index = doc_.values.size() - 1;
    if (!open_.empty()) doc_.values[open_.back()].items.push_back(index);
    return index;
  }

  // Reads one value; a container is opened and read on by continueContainer.
  bool value() {
    skipBlanks();
    if (at_ == text_.size()) return false;
    const char c = text_[at_];
    JsonValue read;
    if (c == '{' || c == '[') {
      ++at_;
      read.kind = c == '{' ? JsonValue::Kind::kObject : JsonValue::Kind::kArray;
      // The container is added before it is pushed on open_, so it becomes an item of its parent
      // and not of itself.
      const std::size_t index = add(std::move(read));
      open_.push_back(index);
      first_.push_back(true);
      return true;
    }
    if (c == '"') {
      read.kind = JsonValue::Kind::kString;
      if (!string(read.text)) return false;
    } else if (literal("true")) {
      read.kind = JsonValue::Kind::kBool;
      read.boolean = true;
    } else if (literal("false")) {
      read.kind = JsonValue::Kind::kBool;
    } else if (literal("null")) {
      read.kind = JsonValue::Kind::kNull;
    } else if (c == '-' || (c >= '0' && c <= '9')) {
      const std::size_t start = at_;
      while (at_ < text_.size() &&
             std::string_view("+-.eE0123456789").find(text_[at_]) != std::string_view::npos) {
        ++at_;
      }
      read.kind = JsonValue::Kind::kNumber;
      // strtod reads up to a terminating NUL, which a view need not have, so the digits are copied
      // into a string first.
      read.number = std::strtod(std::string(text_.substr(start, at_ - start)).c_str(), nullptr);
    } else {
      return false;
    }
    add(std::move(read));
    return true;
  }

  // One step of the innermost container: either its closing bracket or one more item. For "[1,2]"
  // the steps read "1", then ",2", then "]". After a comma an item must follow, so "[1,]" fails.
  bool continueContainer() {
    skipBlanks();
    if (at_ == text_.size()) return false;
    const std::size_t container = open_.back();
    const bool object = doc_.values[container].kind == JsonValue::Kind::kObject;
    const char close = object ? '}' : ']';
    if (text_[at_] == close) {
      ++at_;
      open_.pop_back();
      first_.pop_back();
      return true;
    }
    if (!first_.back()) {
      if (text_[at_] != ',') return false;
      ++at_;
      skipBlanks();
    }
    // Cleared before value() runs, because value() may push a nested container's flag, and back()
    // would then be the wrong one.
    first_.back() = false;
    if (object) {
      if (at_ == text_.size() || text_[at_] != '"' || !string(key_)) return false;
      skipBlanks();
      if (at_ == text_.size() || text_[at_] != ':') return false;
      ++at_;
    }
    return value();
  }

  bool literal(std::string_view word) {
    // compare stops at the end of the text, so a word that is cut short does not match.
    if (text_.compare(at_, word.size(), word) != 0) return false;
    at_ += word.size();
    return true;
  }

  // The lead byte tells the length and each later byte carries six bits. For 0xE9 the top part is
  // 3 and the low six bits are 0x29, which gives 0xC3 0xA9.
  static void appendUtf8(std::string& out, unsigned code) {
    if (code < 0x80) {
      out += static_cast<char>(code);
    } else if (code < 0x800) {
      out += static_cast<char>(0xC0 | (code >> 6));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else if (code < 0x10000) {
      out += static_cast<char>(0xE0 | (code >> 12));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    } else {
      out += static_cast<char>(0xF0 | (code >> 18));
      out += static_cast<char>(0x80 | ((code >> 12) & 0x3F));
      out += static_cast<char>(0x80 | ((code >> 6) & 0x3F));
      out += static_cast<char>(0x80 | (code & 0x3F));
    }
  }

  std::optional<unsigned> hex4() {
    // Checked once for all four digits, so the loop can index without a test of its own.
    if (at_ + 4 > text_.size()) return std::nullopt;
    unsigned value = 0;
    for (int i = 0; i < 4; ++i) {
      const char c = text_[at_++];
      value *= 16;
      if (c >= '0' && c <= '9') {
        value += static_cast<unsigned>(c - '0');
      } else if (c >= 'a' && c <= 'f') {
        value += static_cast<unsigned>(c - 'a' + 10);
      } else if (c >= 'A' && c <= 'F') {
        value += static_cast<unsigned>(c - 'A' + 10);
      } else {
        return std::nullopt;
      }
    }
    return value;
  }

  bool string(std::string& out) {
    // key_ is reused for each member and may have been moved from, so it has to be emptied first.
    out.clear();
    ++at_;  // the opening quote
    while (at_ < text_.size() && text_[at_] != '"') {
      const char c = text_[at_++];
      if (c != '\\') {
        out += c;
        continue;
      }
      if (at_ == text_.size()) return false;
      const char kind = text_[at_++];
      switch (kind) {
        case 'n':
          out += '\n';
          break;
        case 't':
          out += '\t';
          break;
        case 'r':
          out += '\r';
          break;
        case 'b':
          out += '\b';
          break;
        case 'f':
          out += '\f';
          break;
        case 'u': {
          std::optional<unsigned> code = hex4();
          if (!code) return false;
          if (*code >= 0xD800 && *code < 0xDC00 && literal("\\u")) {
            const std::optional<unsigned> low = hex4();
            if (!low) return false;
            *code = 0x10000 + ((*code - 0xD800) << 10) + (*low - 0xDC00);
          }
          appendUtf8(out, *code);
          break;
        }
        default:
          // Covers the quote, the backslash and the slash, which stand for themselves after a
          // backslash.
          out += kind;
      }
    }
    if (at_ == text_.size()) return false;
    ++at_;  // the closing quote
    return true;
  }

  std::string_view text_;
  std::size_t at_ = 0;
  JsonDocument doc_;
  // Indexes, not pointers, since push_back on the values may move them; first_ has one flag for
  // each entry here and is pushed and popped with it.
  std::vector<std::size_t> open_;
  std::vector<bool> first_;
  std::string key_;  // of the member being read
};

}  // namespace

JsonDocument readJson(std::string_view text) { return JsonReader(text).read(); }

}  // namespace synthor
