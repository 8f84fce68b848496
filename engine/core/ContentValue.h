/*
 * A read-only view of one value of a content file, as field codecs see it:
 * the kinds and accessors a codec needs, without the JSON library in every
 * header that describes a field. The view does not own the value; it lives
 * as long as the document it came from.
 *
 *   std::string read(const ContentValue& v, float& out, FieldReader&) {
 *     if (!v.isNumber()) return "expected a number, got " + v.kindName();
 *     out = v.asNumber<float>();
 *     return {};
 *   }
 *
 * Code that parses JSON of its own reaches the value with json() and
 * includes engine/core/Json.h in its .cpp file.
 */
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/core/JsonFwd.h"

namespace fw {

class ContentValue {
 public:
  // Implicit: loaders and tests hand their JSON values to codecs as they are.
  ContentValue(const Json& value) : value_(&value) {}

  bool isNull() const;
  bool isBool() const;
  bool isNumber() const;
  bool isInteger() const;  // a whole number
  bool isString() const;
  bool isArray() const;
  bool isObject() const;
  // "null", "a boolean", "a number", "a string", "an array", "an object".
  std::string kindName() const;

  // The accessors expect the kind their name says (checked with the is...
  // functions first); a value of another kind throws.
  bool asBool() const;
  std::string asString() const;
  // A number as T, converted the way a cast from its stored form converts.
  template <class T>
  T asNumber() const {
    if (isUnsignedInteger()) return static_cast<T>(asUnsignedInteger());
    if (isInteger()) return static_cast<T>(asInteger());
    return static_cast<T>(asDouble());
  }

  // Items of an array, members of an object; 0 for anything else.
  size_t size() const;
  // Item i of an array (i < size()).
  ContentValue operator[](size_t i) const;
  // The member of an object of that name, if there is one.
  std::optional<ContentValue> find(std::string_view key) const;
  // An object's members with their names, in file order.
  std::vector<std::pair<std::string, ContentValue>> members() const;

  const Json& json() const { return *value_; }

 private:
  bool isUnsignedInteger() const;
  uint64_t asUnsignedInteger() const;
  int64_t asInteger() const;
  double asDouble() const;

  const Json* value_;
};

}  // namespace fw
