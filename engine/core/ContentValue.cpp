/*
 * Answers questions about one JSON value by forwarding to the JSON library, so this is where
 * codecs' kind checks and reads meet it. Each call goes through the pointer stored at
 * construction, so the document must outlive the view and the views taken from it. Callers test
 * the kind first, then read.
 */
#include "engine/core/ContentValue.h"

#include "engine/core/Json.h"

namespace fw {

bool ContentValue::isNull() const { return value_->is_null(); }
bool ContentValue::isBool() const { return value_->is_boolean(); }
bool ContentValue::isNumber() const { return value_->is_number(); }
// True for signed and unsigned storage alike, but 1.0 is stored as a float and fails, so an
// integer field rejects it.
bool ContentValue::isInteger() const { return value_->is_number_integer(); }
bool ContentValue::isString() const { return value_->is_string(); }
bool ContentValue::isArray() const { return value_->is_array(); }
bool ContentValue::isObject() const { return value_->is_object(); }

std::string ContentValue::kindName() const {
  switch (value_->type()) {
    case Json::value_t::null: return "null";
    case Json::value_t::boolean: return "a boolean";
    case Json::value_t::number_integer:
    case Json::value_t::number_unsigned:
    case Json::value_t::number_float: return "a number";
    case Json::value_t::string: return "a string";
    case Json::value_t::array: return "an array";
    case Json::value_t::object: return "an object";
    default: return "something else";
  }
}

bool ContentValue::asBool() const { return value_->get<bool>(); }
std::string ContentValue::asString() const { return value_->get<std::string>(); }

// The parser stores 5 as unsigned and -5 as signed. asNumber asks this first, because values above
// the int64_t maximum would not survive asInteger.
bool ContentValue::isUnsignedInteger() const { return value_->is_number_unsigned(); }
uint64_t ContentValue::asUnsignedInteger() const { return value_->get<uint64_t>(); }
int64_t ContentValue::asInteger() const { return value_->get<int64_t>(); }
double ContentValue::asDouble() const { return value_->get<double>(); }

// The library reports size 1 for a string or number, so other kinds are forced to 0 here.
size_t ContentValue::size() const { return value_->is_array() || value_->is_object() ? value_->size() : 0; }

// at() throws on an index past the end or a value that is not an array.
ContentValue ContentValue::operator[](size_t i) const { return ContentValue(value_->at(i)); }

std::optional<ContentValue> ContentValue::find(std::string_view key) const {
  if (!value_->is_object()) return std::nullopt;
  const auto it = value_->find(key);
  if (it == value_->end()) return std::nullopt;
  return ContentValue(*it);
}

std::vector<std::pair<std::string, ContentValue>> ContentValue::members() const {
  std::vector<std::pair<std::string, ContentValue>> out;
  if (!value_->is_object()) return out;
  for (const auto& [key, value] : value_->items()) out.emplace_back(key, ContentValue(value));
  return out;
}

}  // namespace fw
