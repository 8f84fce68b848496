#include "engine/core/FieldCodec.h"

#include "engine/core/Content.h"
#include "engine/core/SceneObject.h"

namespace fw {

const std::string& TemplateRef::name() const {
  static const std::string none;
  return template_ ? template_->name : none;
}

std::string jsonKindName(const Json& v) {
  switch (v.type()) {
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

std::string readFloats(const Json& v, float* out, size_t count) {
  if (!v.is_array() || v.size() != count) return "expected an array of " + std::to_string(count) + " numbers";
  for (size_t i = 0; i < count; ++i) {
    if (!v[i].is_number()) return "expected an array of " + std::to_string(count) + " numbers";
    out[i] = v[i].get<float>();
  }
  return {};
}

std::string FieldCodec<Color>::read(const Json& v, Color& out, FieldReader&) {
  if (v.is_string()) {
    auto c = Color::fromHex(v.get<std::string>());
    if (!c) return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
    out = *c;
    return {};
  }
  if (v.is_array() && (v.size() == 3 || v.size() == 4)) {
    float p[4] = {1, 1, 1, 1};
    if (auto err = readFloats(v, p, v.size()); !err.empty()) return err;
    out = {p[0], p[1], p[2], p[3]};
    return {};
  }
  return "expected a colour as [r, g, b], [r, g, b, a] or \"#rrggbb\"";
}

std::string FieldCodec<AnimationCurve>::read(const Json& v, AnimationCurve& out, FieldReader&) {
  if (!v.is_object() || !v.contains("keys") || !v["keys"].is_array() || v.size() != 1) {
    return "expected a curve {\"keys\": [[time, value], ...]}";
  }
  std::vector<Keyframe> keys;
  std::vector<bool> smooth;
  for (const auto& k : v["keys"]) {
    float p[4] = {0, 0, 0, 0};
    if (!k.is_array() || (k.size() != 2 && k.size() != 4))
      return "a curve key is [time, value] or [time, value, in, out]";
    if (auto err = readFloats(k, p, k.size()); !err.empty()) return err;
    keys.push_back({p[0], p[1], p[2], p[3]});
    smooth.push_back(k.size() == 2);
  }
  for (size_t i = 1; i < keys.size(); ++i) {
    if (keys[i].time < keys[i - 1].time) return "curve keys must be in time order";
  }
  AnimationCurve curve(keys);
  for (size_t i = 0; i < smooth.size(); ++i) {
    if (smooth[i]) curve.smoothTangents(int(i));
  }
  out = std::move(curve);
  return {};
}

std::string readObjectPath(const Json& v, std::string& path) {
  if (v.is_null()) return path.clear(), std::string();
  if (v.is_object() && v.size() == 1 && v.contains("object") && v["object"].is_string()) {
    path = v["object"].get<std::string>();
    if (path.empty()) return "empty object path";
    return {};
  }
  return "expected a reference {\"object\": \"path\"} or null";
}

Component* findComponentWhere(SceneObject& object, bool (*matches)(Component*)) {
  for (const auto& c : object.components()) {
    if (matches(c.get())) return c.get();
  }
  return nullptr;
}

}  // namespace fw
