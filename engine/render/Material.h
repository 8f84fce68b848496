/*
 * How a surface looks: a shading model, a colour, an optional texture and
 * named properties that shaders read ("_FillAmount", "_LiquidRotation"...).
 * Materials are resources (content/resources/NAME.json) shared by every
 * renderer that names them; MeshRenderer::material() gives a renderer its
 * own copy to change.
 *
 *   { "type": "Material", "shader": "Lit", "color": "#c03020", "smoothness": 0.4 }
 *   { "type": "Material", "shader": "Liquid", "color": [0.2, 0.8, 1, 0.8],
 *     "topColor": [0.6, 1, 1], "floats": {"_FillAmount": 0} }
 *
 * Shaders:
 *   Lit       ambient from sky and ground, the directional light, the point
 *             lights, emission, distance fog
 *   Unlit     colour × texture, fog
 *   Additive  colour × texture added to what lies behind (glows, flames)
 *   Liquid    liquid filling its container up to a surface plane. The plane
 *             passes through the object's origin raised by "_FillAmount"
 *             metres and is tilted by the rotation matrix "_LiquidRotation"
 *             (world-aligned, so the liquid stays level when the container
 *             turns); below it is liquid, the inside of the far wall shows
 *             the surface in topColor.
 */
#pragma once

#include <map>
#include <memory>
#include <string>
#include <string_view>

#include "engine/core/Color.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"
#include "engine/core/ResourceObject.h"
#include "engine/render/Texture.h"

namespace fw {

enum class ShaderKind { Lit, Unlit, Additive, Liquid };

// Named float properties as content writes them: {"_FillAmount": 0.5}.
struct MaterialFloats {
  std::map<std::string, float> values;
};

template <>
struct FieldCodec<MaterialFloats> {
  static constexpr bool kHasReferences = false;
  static std::string read(const ContentValue& v, MaterialFloats& out, FieldReader&);
};

class Material : public ResourceObject {
 public:
  ShaderKind shader = ShaderKind::Lit;
  Color color = Color::white();
  Color emission = Color::black();  // added light, not affected by lights or fog
  Color topColor{0.8f, 0.95f, 1, 1};
  float smoothness = 0.3f;  // 0 matte ... 1 glossy highlight
  Asset<Texture> texture;

  Material() = default;
  explicit Material(ShaderKind kind, Color c = Color::white()) : shader(kind), color(c) {}
  static std::shared_ptr<Material> make(ShaderKind kind, Color c = Color::white());

  // A number for a property name, the same for the whole program; cheaper
  // than names in per-frame code.
  static int propertyId(std::string_view name);

  void setFloat(int id, float v);
  void setFloat(std::string_view name, float v) { setFloat(propertyId(name), v); }
  float getFloat(int id, float fallback = 0) const;
  float getFloat(std::string_view name, float fallback = 0) const { return getFloat(propertyId(name), fallback); }
  void setMatrix(int id, const Mat4& m);
  void setMatrix(std::string_view name, const Mat4& m) { setMatrix(propertyId(name), m); }
  Mat4 getMatrix(int id) const;  // identity when unset
  Mat4 getMatrix(std::string_view name) const { return getMatrix(propertyId(name)); }
  bool hasProperty(int id) const;

  // Changes of any kind bump this; caches compare it.
  uint64_t version() const { return version_; }

  static void describe(TypeBuilder<Material>& t);

 private:
  MaterialFloats contentFloats_;  // as read; folded into floats_ on first use
  mutable bool folded_ = false;
  mutable std::map<int, float> floats_;
  std::map<int, Mat4> matrices_;
  uint64_t version_ = 0;
  void fold() const;
};

}  // namespace fw
