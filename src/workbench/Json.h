// A small JSON value, its reader and its writer, for the workbench's requests and answers.
// Reading and writing use explicit stacks, so a deeply nested document cannot exhaust the call
// stack; the reader also stops at a nesting depth the caller chooses.
#pragma once

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace synthor::workbench {

class JsonValue {
 public:
  enum class Kind { kNull, kBool, kNumber, kString, kArray, kObject };
  using Array = std::vector<JsonValue>;
  using Object = std::map<std::string, JsonValue, std::less<>>;

  JsonValue() = default;
  // Deep documents are taken apart with a loop, not by nested destructors.
  ~JsonValue();
  JsonValue(const JsonValue&) = default;
  JsonValue(JsonValue&&) noexcept = default;
  JsonValue& operator=(const JsonValue&) = default;
  JsonValue& operator=(JsonValue&&) noexcept = default;
  static JsonValue boolean(bool value);
  static JsonValue number(double value);
  static JsonValue string(std::string value);
  static JsonValue array();
  static JsonValue object();

  Kind kind() const { return kind_; }
  bool isNull() const { return kind_ == Kind::kNull; }
  bool isString() const { return kind_ == Kind::kString; }
  bool isNumber() const { return kind_ == Kind::kNumber; }
  bool isArray() const { return kind_ == Kind::kArray; }
  bool isObject() const { return kind_ == Kind::kObject; }
  bool asBool() const { return bool_; }
  double asNumber() const { return number_; }
  const std::string& asString() const { return string_; }
  const Array& items() const { return array_; }
  Array& items() { return array_; }
  const Object& members() const { return object_; }
  Object& members() { return object_; }

  // The member called `name` of an object, or null when there is none or this is no object.
  const JsonValue* find(std::string_view name) const;
  // Sets a member of an object, or appends to an array; returns the value put there.
  JsonValue& set(std::string_view name, JsonValue value);
  JsonValue& push(JsonValue value);

 private:
  Kind kind_ = Kind::kNull;
  bool bool_ = false;
  double number_ = 0;
  std::string string_;
  Array array_;
  Object object_;
};

// Reads one JSON document. On failure returns nothing and sets `error` to what was wrong and
// where (a byte offset).
std::optional<JsonValue> parseJson(std::string_view text, std::string& error,
                                   std::size_t maxDepth = 64);

// The document on one line.
std::string toJson(const JsonValue& value);

// A JSON string literal, quotes included; bytes that are not well-formed UTF-8 become U+FFFD.
std::string quoteJson(std::string_view text);

}  // namespace synthor::workbench
