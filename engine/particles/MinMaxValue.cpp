#include "engine/particles/MinMaxValue.h"

#include "engine/core/Json.h"

namespace fw {

std::string FieldCodec<MinMaxFloat>::read(const ContentValue& content, MinMaxFloat& out, FieldReader&) {
  const Json& v = content.json();
  // The comma assigns the result first and then returns the empty string that means no error.
  if (v.is_number()) return out = MinMaxFloat(v.get<float>()), std::string();
  if (v.is_array() && v.size() == 2 && v[0].is_number() && v[1].is_number()) {
    const float a = v[0].get<float>(), b = v[1].get<float>();
    // Equal ends pass and behave as a constant.
    if (b < a) return "a range is [min, max] with min <= max";
    return out = MinMaxFloat(a, b), std::string();
  }
  return "expected a number or a range [min, max], got " + jsonKindName(v);
}

std::string FieldCodec<MinMaxColor>::read(const ContentValue& content, MinMaxColor& out, FieldReader& reader) {
  const Json& v = content.json();
  if (v.is_object() && v.contains("oneOf")) {
    const Json& list = v["oneOf"];
    if (v.size() != 1 || !list.is_array() || list.empty()) {
      return "a colour choice is {\"oneOf\": [colour, ...]} with at least one colour";
    }
    std::vector<Color> choices(list.size());
    for (size_t i = 0; i < list.size(); ++i) {
      if (auto err = FieldCodec<Color>::read(list[i], choices[i], reader); !err.empty())
        return "oneOf " + std::to_string(i) + ": " + err;
    }
    return out = MinMaxColor(std::move(choices)), std::string();
  }
  if (v.is_object()) {
    if (v.size() != 2 || !v.contains("min") || !v.contains("max")) {
      return "a colour range is {\"min\": colour, \"max\": colour} or {\"oneOf\": [colour, ...]}";
    }
    Color lo, hi;
    if (auto err = FieldCodec<Color>::read(v["min"], lo, reader); !err.empty()) return "min: " + err;
    if (auto err = FieldCodec<Color>::read(v["max"], hi, reader); !err.empty()) return "max: " + err;
    return out = MinMaxColor(lo, hi), std::string();
  }
  Color c;
  if (auto err = FieldCodec<Color>::read(v, c, reader); !err.empty()) return err + ", or {\"min\": ..., \"max\": ...}";
  out = MinMaxColor(c);
  return {};
}

}  // namespace fw
