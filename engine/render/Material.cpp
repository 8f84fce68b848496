/*
 * Stores a material's named properties under integer ids and reads its fields from content. Floats
 * from content arrive by name and are folded into the id map on first use; setters then write to
 * the maps and raise the version.
 */
#include "engine/render/Material.h"

#include "engine/core/Json.h"

#include <mutex>
#include <unordered_map>

#include "engine/core/Reflection.h"

namespace fw {

// Returns the error text, or an empty string on success. Values collect in a local first, so a bad
// entry leaves out unchanged.
std::string FieldCodec<MaterialFloats>::read(const ContentValue& content, MaterialFloats& out, FieldReader&) {
  const Json& v = content.json();
  if (!v.is_object()) return "expected an object of property names and numbers, got " + jsonKindName(v);
  MaterialFloats read;
  for (const auto& [name, value] : v.items()) {
    if (!value.is_number()) return "property \"" + name + "\" must be a number";
    read.values[name] = value.get<float>();
  }
  out = std::move(read);
  return {};
}

std::shared_ptr<Material> Material::make(ShaderKind kind, Color c) {
  auto m = std::make_shared<Material>(kind, c);
  return m;
}

int Material::propertyId(std::string_view name) {
  static std::mutex mutex;
  static std::unordered_map<std::string, int> ids;
  std::lock_guard lock(mutex);
  // The size is taken before the insertion, so the first name gets 1 and the second 2, and 0 is
  // never handed out. A known name keeps its id. Ids depend on the order of first use, so don't
  // save them.
  auto [it, added] = ids.emplace(std::string(name), int(ids.size()) + 1);
  return it->second;
}

// Runs once per material, so content floats changed afterwards have no effect. Const getters call
// it too and may therefore fill the map.
void Material::fold() const {
  if (folded_) return;
  folded_ = true;
  for (const auto& [name, value] : contentFloats_.values) floats_.emplace(propertyId(name), value);
}

void Material::setFloat(int id, float v) {
  fold();
  floats_[id] = v;
  ++version_;
}

float Material::getFloat(int id, float fallback) const {
  fold();
  const auto it = floats_.find(id);
  return it == floats_.end() ? fallback : it->second;
}

void Material::setMatrix(int id, const Mat4& m) {
  matrices_[id] = m;
  ++version_;
}

// An unset matrix reads as the identity.
Mat4 Material::getMatrix(int id) const {
  const auto it = matrices_.find(id);
  return it == matrices_.end() ? Mat4(1) : it->second;
}

bool Material::hasProperty(int id) const {
  fold();
  return floats_.contains(id) || matrices_.contains(id);
}

void Material::describe(TypeBuilder<Material>& t) {
  t.enumField("shader", &Material::shader,
              {{"Lit", ShaderKind::Lit},
               {"Unlit", ShaderKind::Unlit},
               {"Additive", ShaderKind::Additive},
               {"Liquid", ShaderKind::Liquid}})
      .field("color", &Material::color)
      .field("emission", &Material::emission)
      .field("topColor", &Material::topColor)
      .field("smoothness", &Material::smoothness)
      .field("texture", &Material::texture)
      .field("floats", &Material::contentFloats_);
}

FW_REGISTER_TYPE(Material);

}  // namespace fw
