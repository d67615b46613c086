/*
 * Turns JSON text into a tree of JsonValue and back. parseJson runs a Reader, which walks the text
 * once with a single position and keeps unfinished containers on a heap stack; toJson walks the
 * finished tree with a stack of its own. Strings are checked for well-formed UTF-8 when written,
 * not when read. Objects live in a map, so members come out sorted by name, not in the order they
 * were read.
 */
#include "workbench/Json.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <utility>

namespace synthor::workbench {

namespace {

// Leaves `value` with empty containers, which is what lets its destructor return at its first
// line.
void moveChildren(JsonValue& value, std::vector<JsonValue>& out) {
  for (JsonValue& item : value.items()) out.push_back(std::move(item));
  value.items().clear();
  for (auto& member : value.members()) out.push_back(std::move(member.second));
  value.members().clear();
}

}  // namespace

// Flattens the tree into one heap list. Each value popped from it hands over its own children
// before it dies, so a destructor called from here finds nothing left to take apart. For [[1],[2]]
// the list starts as [1] and [2]; popping [2] puts 2 in its place.
JsonValue::~JsonValue() {
  if (array_.empty() && object_.empty()) return;
  std::vector<JsonValue> pending;
  moveChildren(*this, pending);
  while (!pending.empty()) {
    JsonValue value = std::move(pending.back());
    pending.pop_back();
    moveChildren(value, pending);
  }
}

JsonValue JsonValue::boolean(bool value) {
  JsonValue v;
  v.kind_ = Kind::kBool;
  v.bool_ = value;
  return v;
}

JsonValue JsonValue::number(double value) {
  JsonValue v;
  v.kind_ = Kind::kNumber;
  v.number_ = value;
  return v;
}

JsonValue JsonValue::string(std::string value) {
  JsonValue v;
  v.kind_ = Kind::kString;
  v.string_ = std::move(value);
  return v;
}

JsonValue JsonValue::array() {
  JsonValue v;
  v.kind_ = Kind::kArray;
  return v;
}

JsonValue JsonValue::object() {
  JsonValue v;
  v.kind_ = Kind::kObject;
  return v;
}

// The map's transparent comparator looks `name` up without building a std::string.
const JsonValue* JsonValue::find(std::string_view name) const {
  if (kind_ != Kind::kObject) return nullptr;
  auto it = object_.find(name);
  return it == object_.end() ? nullptr : &it->second;
}

// A name already present is overwritten, so of duplicate members in a document the last one wins.
// The kind is neither checked nor changed. The returned reference stays valid while further
// members are added, since map nodes do not move.
JsonValue& JsonValue::set(std::string_view name, JsonValue value) {
  return object_[std::string(name)] = std::move(value);
}

// The returned reference holds only until the next push, which may reallocate the array.
JsonValue& JsonValue::push(JsonValue value) {
  array_.push_back(std::move(value));
  return array_.back();
}

namespace {

// Reads the document left to right. Open arrays and objects wait on `open_` with the name of
// the member being read, so nesting costs heap, not stack.
class Reader {
 public:
  Reader(std::string_view text, std::size_t maxDepth) : text_(text), maxDepth_(maxDepth) {}

  std::optional<JsonValue> read(std::string& error) {
    std::optional<JsonValue> result = readDocument();
    // The offset is where reading stopped, so a method that wants to point at the start of a bad
    // token must put `pos_` back before it fails.
    if (!result) error = error_ + " at byte " + std::to_string(pos_);
    return result;
  }

 private:
  struct Open {
    JsonValue value;
    std::string name;  // of the member being read, in an object
  };

  // The outer loop reads the start of one value; the inner loop passes a finished value up to its
  // parent. For [1,[2]], 1 goes into the outer array and the comma leads back to the outer loop; 2
  // goes into the inner array, whose ']' makes that array the finished value, which then joins the
  // outer one.
  std::optional<JsonValue> readDocument() {
    std::vector<Open> open;
    for (;;) {
      skipBlanks();
      JsonValue value;
      char c = peek();
      if (c == '{' || c == '[') {
        // Checked before the push, so `maxDepth_` containers may be open at once and one more
        // fails. A limit of 0 admits scalars only.
        if (open.size() >= maxDepth_) return fail("nested too deeply");
        ++pos_;
        open.push_back({c == '{' ? JsonValue::object() : JsonValue::array(), {}});
        skipBlanks();
        // An empty container is complete at once and falls through as a finished value. The
        // closing bracket is accepted only here and after an item, so [1,] fails with "expected a
        // value".
        if (!consume(c == '{' ? '}' : ']')) {
          if (c == '{' && !readMemberName(open.back())) return std::nullopt;
          continue;  // to the first item
        }
        value = std::move(open.back().value);
        open.pop_back();
      } else if (!readScalar(value)) {
        return std::nullopt;
      }
      // `value` is complete: hand it to the container that waits for it, closing containers
      // until one has a further item.
      for (;;) {
        if (open.empty()) {
          skipBlanks();
          if (pos_ != text_.size()) return fail("text after the document");
          return value;
        }
        // This reference stays good through the pass because `open` grows only in the outer loop.
        Open& parent = open.back();
        bool isArray = parent.value.isArray();
        if (isArray) {
          parent.value.push(std::move(value));
        } else {
          parent.value.set(parent.name, std::move(value));
        }
        skipBlanks();
        if (consume(',')) {
          skipBlanks();
          if (!isArray && !readMemberName(parent)) return std::nullopt;
          break;
        }
        if (!consume(isArray ? ']' : '}'))
          return fail(isArray ? "expected ',' or ']'" : "expected ',' or '}'");
        // The closed container becomes the finished value, and the next pass gives it to the
        // container below it. It must be moved out before pop_back destroys its entry.
        value = std::move(parent.value);
        open.pop_back();
      }
    }
  }

  bool readMemberName(Open& parent) {
    if (peek() != '"') return failed("expected a member name");
    if (!readString(parent.name)) return false;
    skipBlanks();
    if (!consume(':')) return failed("expected ':'");
    return true;
  }

  bool readScalar(JsonValue& value) {
    if (peek() == '"') {
      std::string s;
      if (!readString(s)) return false;
      value = JsonValue::string(std::move(s));
      return true;
    }
    if (literal("true")) {
      value = JsonValue::boolean(true);
    } else if (literal("false")) {
      // A match consumes the word and leaves `value` as it came, a default null.
      value = JsonValue::boolean(false);
    } else if (!literal("null")) {
      return readNumber(value);
    }
    return true;
  }

  // Collects every character a number could hold, then requires strtod to use them all: 1-2 is
  // collected whole, but strtod stops at the second sign, so it is refused. A value too large for
  // a double, such as 1e999, comes back infinite and is refused too.
  bool readNumber(JsonValue& value) {
    std::size_t start = pos_;
    if (peek() == '-') ++pos_;
    if (!isDigit(peek())) return failed("expected a value");
    while (isDigit(peek()) || peek() == '.' || peek() == 'e' || peek() == 'E' || peek() == '+' ||
           peek() == '-') {
      ++pos_;
    }
    // strtod needs a terminating null, which a string_view does not promise.
    std::string digits(text_.substr(start, pos_ - start));
    char* end = nullptr;
    double number = std::strtod(digits.c_str(), &end);
    if (end != digits.c_str() + digits.size() || !std::isfinite(number)) {
      // Back to the start, so that the reported offset is that of the number and not of its end.
      pos_ = start;
      return failed("malformed number");
    }
    value = JsonValue::number(number);
    return true;
  }

  // The caller has already seen the opening quote. Bytes from 0x80 up are copied unchecked.
  bool readString(std::string& out) {
    out.clear();
    ++pos_;  // the opening quote
    while (pos_ < text_.size()) {
      char c = text_[pos_++];
      if (c == '"') return true;
      // Without the cast, a platform with signed char would take UTF-8 bytes for control
      // characters.
      if (static_cast<unsigned char>(c) < 0x20) return failed("control character in a string");
      if (c != '\\') {
        out += c;
        continue;
      }
      if (!readEscape(out)) return false;
    }
    return failed("unterminated string");
  }

  bool readEscape(std::string& out) {
    if (pos_ >= text_.size()) return failed("unterminated string");
    char c = text_[pos_++];
    switch (c) {
      case '"':
        out += '"';
        return true;
      case '\\':
        out += '\\';
        return true;
      case '/':
        out += '/';
        return true;
      case 'b':
        out += '\b';
        return true;
      case 'f':
        out += '\f';
        return true;
      case 'n':
        out += '\n';
        return true;
      case 'r':
        out += '\r';
        return true;
      case 't':
        out += '\t';
        return true;
      case 'u':
        return readUnicodeEscape(out);
      default:
        return failed("unknown escape");
    }
  }

  bool readHex4(unsigned& code) {
    // Checking all four bytes here lets the loop index without further tests.
    if (pos_ + 4 > text_.size()) return failed("short \\u escape");
    code = 0;
    for (int i = 0; i < 4; ++i) {
      char c = text_[pos_++];
      code <<= 4;
      if (c >= '0' && c <= '9')
        code |= c - '0';
      else if (c >= 'a' && c <= 'f')
        code |= c - 'a' + 10;
      else if (c >= 'A' && c <= 'F')
        code |= c - 'A' + 10;
      else
        return failed("bad \\u escape");
    }
    return true;
  }

  bool readUnicodeEscape(std::string& out) {
    unsigned code = 0;
    if (!readHex4(code)) return false;
    if (code >= 0xD800 && code < 0xDC00 && text_.substr(pos_, 2) == "\\u") {
      std::size_t back = pos_;
      pos_ += 2;
      unsigned low = 0;
      if (!readHex4(low)) return false;
      if (low >= 0xDC00 && low < 0xE000) {
        code = 0x10000 + ((code - 0xD800) << 10) + (low - 0xDC00);
      } else {
        // The second escape is no low half, so it is left for readString to read again as a
        // character of its own; the first then counts as lone.
        pos_ = back;
      }
    }
    if (code >= 0xD800 && code < 0xE000) code = 0xFFFD;  // a lone surrogate
    appendUtf8(code, out);
    return true;
  }

  // Expects a code point without surrogates, at most 0x10FFFF, as the caller ensures. For 0xE9 the
  // two-byte branch gives 0xC0 | 3 = 0xC3 and 0x80 | 0x29 = 0xA9.
  static void appendUtf8(unsigned code, std::string& out) {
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

  static bool isDigit(char c) { return c >= '0' && c <= '9'; }
  // The null character stands for the end of the text; it equals no character the reader looks
  // for, so callers need no bounds check.
  char peek() const { return pos_ < text_.size() ? text_[pos_] : '\0'; }
  bool consume(char c) {
    if (peek() != c) return false;
    ++pos_;
    return true;
  }
  bool literal(std::string_view word) {
    if (text_.substr(pos_, word.size()) != word) return false;
    pos_ += word.size();
    return true;
  }
  void skipBlanks() {
    while (pos_ < text_.size() && (text_[pos_] == ' ' || text_[pos_] == '\t' ||
                                   text_[pos_] == '\n' || text_[pos_] == '\r'))
      ++pos_;
  }
  // Keeps the first message and returns false, so that a caller can fail in one statement.
  bool failed(std::string message) {
    if (error_.empty()) error_ = std::move(message);
    return false;
  }
  std::optional<JsonValue> fail(std::string message) {
    failed(std::move(message));
    return std::nullopt;
  }

  std::string_view text_;
  std::size_t maxDepth_;
  std::size_t pos_ = 0;
  std::string error_;
};

// The length of the well-formed UTF-8 sequence at `text[i]`, or 0.
std::size_t utf8Length(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<unsigned char>(text[k]); };
  unsigned char c = byte(i);
  // 0x80 to 0xBF are continuation bytes and cannot lead; 0xC0 and 0xC1 could only begin overlong
  // forms, and 0xF5 upward lies past U+10FFFF.
  std::size_t length = c < 0x80                ? 1
                       : c >= 0xC2 && c < 0xE0 ? 2
                       : c >= 0xE0 && c < 0xF0 ? 3
                       : c >= 0xF0 && c < 0xF5 ? 4
                                               : 0;
  if (length == 0 || i + length > text.size()) return 0;
  for (std::size_t k = 1; k < length; ++k) {
    if ((byte(i + k) & 0xC0) != 0x80) return 0;
  }
  // Overlong forms, surrogates and code points past U+10FFFF.
  if (c == 0xE0 && byte(i + 1) < 0xA0) return 0;
  if (c == 0xED && byte(i + 1) >= 0xA0) return 0;
  if (c == 0xF0 && byte(i + 1) < 0x90) return 0;
  if (c == 0xF4 && byte(i + 1) >= 0x90) return 0;
  return length;
}

void writeNumber(double number, std::string& out) {
  char buffer[32];
  // Whole numbers below 1e15 are written without an exponent or fraction, so a count of 3 is 3.
  // Others get 17 significant digits, enough to read back the same double, though 0.1 then shows
  // as 0.10000000000000001.
  if (number == std::floor(number) && std::fabs(number) < 1e15) {
    std::snprintf(buffer, sizeof buffer, "%.0f", number);
  } else {
    std::snprintf(buffer, sizeof buffer, "%.17g", number);
  }
  out += buffer;
}

void writeScalar(const JsonValue& value, std::string& out) {
  switch (value.kind()) {
    case JsonValue::Kind::kNull:
      out += "null";
      break;
    case JsonValue::Kind::kBool:
      out += value.asBool() ? "true" : "false";
      break;
    case JsonValue::Kind::kNumber:
      writeNumber(value.asNumber(), out);
      break;
    case JsonValue::Kind::kString:
      out += quoteJson(value.asString());
      break;
    // Arrays and objects do not come here: toJson opens them itself.
    default:
      break;
  }
}

}  // namespace

std::optional<JsonValue> parseJson(std::string_view text, std::string& error,
                                   std::size_t maxDepth) {
  return Reader(text, maxDepth).read(error);
}

std::string quoteJson(std::string_view text) {
  std::string out = "\"";
  for (std::size_t i = 0; i < text.size();) {
    unsigned char c = static_cast<unsigned char>(text[i]);
    std::size_t length = utf8Length(text, i);
    if (length == 0) {
      out += "\xEF\xBF\xBD";
      // Skips one byte only, so that a valid character after a broken sequence survives. The bytes
      // E2 82 followed by 'a' give two replacement characters and then the 'a'.
      ++i;
      continue;
    }
    if (c == '"' || c == '\\') {
      out += '\\';
      out += static_cast<char>(c);
    } else if (c == '\n') {
      out += "\\n";
    } else if (c == '\t') {
      out += "\\t";
    } else if (c == '\r') {
      out += "\\r";
    } else if (c < 0x20 || c == 0x7F) {
      char buffer[8];
      // Six characters and the terminating null fit in the eight bytes.
      std::snprintf(buffer, sizeof buffer, "\\u%04x", c);
      out += buffer;
    } else {
      out.append(text.substr(i, length));
    }
    i += length;
  }
  out += '"';
  return out;
}

std::string toJson(const JsonValue& root) {
  // Each open container with the position of its next item; objects walk their map.
  struct Frame {
    const JsonValue* value;
    std::size_t index = 0;
    JsonValue::Object::const_iterator member;
  };
  std::string out;
  std::vector<Frame> stack;
  // Writes a scalar at once; a container only gets its opening bracket and a frame, and the loop
  // below writes the rest.
  auto enter = [&](const JsonValue& value) {
    if (value.isArray()) {
      out += '[';
      stack.push_back({&value, 0, {}});
    } else if (value.isObject()) {
      out += '{';
      stack.push_back({&value, 0, value.members().begin()});
    } else {
      writeScalar(value, out);
    }
  };
  enter(root);
  while (!stack.empty()) {
    Frame& frame = stack.back();
    const JsonValue* next = nullptr;
    if (frame.value->isArray()) {
      if (frame.index < frame.value->items().size()) {
        if (frame.index > 0) out += ',';
        next = &frame.value->items()[frame.index++];
      }
    } else if (frame.member != frame.value->members().end()) {
      // For an object the index serves only to tell whether a comma is due; `member` marks the
      // place.
      if (frame.index++ > 0) out += ',';
      out += quoteJson(frame.member->first);
      out += ':';
      next = &frame.member->second;
      ++frame.member;
    }
    if (next) {
      // May grow `stack` and leave `frame` dangling, which is why the frame is advanced before
      // this call and not used after it.
      enter(*next);
    } else {
      out += frame.value->isArray() ? ']' : '}';
      stack.pop_back();
    }
  }
  return out;
}

}  // namespace synthor::workbench
