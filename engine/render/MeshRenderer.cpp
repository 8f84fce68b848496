/*
 * Ties a mesh and a material to a scene object and lists the renderer with the world's
 * RenderSystem between enabling and disabling. The material stays shared until material() replaces
 * it with a private copy, and drawnMaterial() supplies a substitute when there is none.
 * worldBounds() carries the mesh's bounding sphere into the world.
 */
#include "engine/render/MeshRenderer.h"

#include <algorithm>
#include <cmath>

#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace fw {

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> m) {
  material_ = std::move(m);
  ownCopy_ = false;
}

const std::shared_ptr<Material>& MeshRenderer::material() {
  if (!ownCopy_) {
    // Without a material, `color` is copied in at this moment; later changes to it no longer show.
    material_ = material_ ? std::make_shared<Material>(*material_) : Material::make(ShaderKind::Lit, color);
    ownCopy_ = true;
  }
  return material_;
}

const Material& MeshRenderer::drawnMaterial() const {
  if (material_) return *material_;
  if (!fallback_) fallback_ = Material::make(ShaderKind::Lit);
  // Refreshed on each call so that a changed `color` shows without a new material.
  fallback_->color = color;
  return *fallback_;
}

bool MeshRenderer::worldBounds(Vec3& centre, float& radius) const {
  if (!mesh) return false;
  const Mat4& m = transform().localToWorld();
  centre = Vec3(m * Vec4(mesh->boundsCenter(), 1));
  // The longest axis of the placement bounds every direction.
  const float stretch = std::max({glm::length(Vec3(m[0])), glm::length(Vec3(m[1])), glm::length(Vec3(m[2]))});
  radius = mesh->boundsRadius() * stretch;
  return true;
}

void MeshRenderer::onEnable() { world().system<RenderSystem>().addRenderer(*this); }

void MeshRenderer::onDisable() {
  if (auto* render = world().findSystem<RenderSystem>()) render->removeRenderer(*this);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh).field("color", &MeshRenderer::color).field("material", &MeshRenderer::material_);
}

FW_REGISTER_TYPE(MeshRenderer);

}  // namespace fw
