/*
 * Turns content values into field values for the codecs too long for the header, and holds helpers
 * its templates share. A reader returns an empty string on success and otherwise the reason. The
 * colour and curve readers assign their output only once the whole value has passed.
 */
#include "engine/core/FieldCodec.h"

#include "engine/core/Content.h"
#include "engine/core/SceneObject.h"

namespace fw {

const std::string& TemplateRef::name() const {
  // Static, so the returned reference stays valid when no template is set.
  static const std::string none;
  return template_ ? template_->name : none;
}

std::string jsonKindName(const ContentValue& v) { return v.kindName(); }

// Items before a bad one are already written to out on failure, so the callers in this file pass a
// local array.
std::string readFloats(const ContentValue& v, float* out, size_t count) {
  if (!v.isArray() || v.size() != count) return "expected an array of " + std::to_string(count) + " numbers";
  for (size_t i = 0; i < count; ++i) {
    if (!v[i].isNumber()) return "expected an array of " + std::to_string(count) + " numbers";
    out[i] = v[i].asNumber<float>();
  }
  return {};
}

std::string FieldCodec<Color>::read(const ContentValue& v, Color& out, FieldReader&) {
  if (v.isString()) {
    auto c = Color::fromHex(v.asString());
    if (!c) return "expected a colour \"#rrggbb\" or \"#rrggbbaa\"";
    out = *c;
    return {};
  }
  if (v.isArray() && (v.size() == 3 || v.size() == 4)) {
    // Alpha starts at 1, so [1, 0, 0] gives an opaque red.
    float p[4] = {1, 1, 1, 1};
    if (auto err = readFloats(v, p, v.size()); !err.empty()) return err;
    out = {p[0], p[1], p[2], p[3]};
    return {};
  }
  return "expected a colour as [r, g, b], [r, g, b, a] or \"#rrggbb\"";
}

std::string FieldCodec<AnimationCurve>::read(const ContentValue& v, AnimationCurve& out, FieldReader&) {
  const std::optional<ContentValue> keyList = v.find("keys");
  // The size test rejects any member besides "keys".
  if (!keyList || !keyList->isArray() || v.size() != 1) {
    return "expected a curve {\"keys\": [[time, value], ...]}";
  }
  std::vector<Keyframe> keys;
  std::vector<bool> smooth;
  for (size_t i = 0; i < keyList->size(); ++i) {
    const ContentValue k = (*keyList)[i];
    float p[4] = {0, 0, 0, 0};
    if (!k.isArray() || (k.size() != 2 && k.size() != 4))
      return "a curve key is [time, value] or [time, value, in, out]";
    if (auto err = readFloats(k, p, k.size()); !err.empty()) return err;
    keys.push_back({p[0], p[1], p[2], p[3]});
    // A two-number key has no tangents of its own, so it is marked for smoothing once the curve
    // holds all its keys.
    smooth.push_back(k.size() == 2);
  }
  for (size_t i = 1; i < keys.size(); ++i) {
    // Equal times pass; only a step backwards is refused.
    if (keys[i].time < keys[i - 1].time) return "curve keys must be in time order";
  }
  AnimationCurve curve(keys);
  for (size_t i = 0; i < smooth.size(); ++i) {
    if (smooth[i]) curve.smoothTangents(int(i));
  }
  out = std::move(curve);
  return {};
}

std::string readObjectPath(const ContentValue& v, std::string& path) {
  // An empty path tells the Ref codec to clear the reference, which is why an empty string in the
  // file is an error below.
  if (v.isNull()) return path.clear(), std::string();
  const std::optional<ContentValue> object = v.find("object");
  if (v.size() == 1 && object && object->isString()) {
    path = object->asString();
    if (path.empty()) return "empty object path";
    return {};
  }
  return "expected a reference {\"object\": \"path\"} or null";
}

// Taking a plain function pointer lets the Ref template search by type without the header needing
// SceneObject's definition.
Component* findComponentWhere(SceneObject& object, bool (*matches)(Component*)) {
  for (const auto& c : object.components()) {
    if (matches(c.get())) return c.get();
  }
  return nullptr;
}

}  // namespace fw
