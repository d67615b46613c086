// A small JSON reader for the documents the program writes: values in one flat list, read with
// a stack of open containers instead of calls, so that nesting costs no call stack.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace synthor {

struct JsonValue {
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  Kind kind = Kind::kNull;
  bool boolean = false;
  double number = 0;
  std::string text;                // a string's value
  std::string key;                 // a member's key in its object
  std::vector<std::size_t> items;  // an array's elements, an object's members
};

struct JsonDocument {
  std::vector<JsonValue> values;  // values[0] is the document
  std::string error;              // empty when the text was one JSON value

  // The member `key` of object `at`, or nothing.
  std::optional<std::size_t> member(std::size_t at, std::string_view key) const;
  // A string member's value, or "" when there is none.
  std::string stringMember(std::size_t at, std::string_view key) const;
};

JsonDocument readJson(std::string_view text);

}  // namespace synthor
