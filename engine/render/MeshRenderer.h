/*
 * Draws a mesh with a material at its scene object's placement, while the
 * component is enabled and its object active.
 *
 *   { "type": "MeshRenderer", "mesh": {"shape": "box", "size": [1, 2, 1]},
 *     "material": "Brick" }            // content/resources/Brick.json
 *   renderer.material()->setFloat("_FillAmount", 0.3f);   // this renderer only
 *
 * Without a material it draws lit in `color`. While enabled on an active
 * object it is listed with the world's renderer (RenderSystem::renderers()).
 */
#pragma once

#include <memory>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/render/Material.h"
#include "engine/render/Mesh.h"

namespace fw {

class MeshRenderer : public Component {
 public:
  std::shared_ptr<const Mesh> mesh;
  Color color = Color::white();  // used when there is no material

  // The shared material (what content set); changing it changes every
  // renderer that shares it.
  const std::shared_ptr<Material>& sharedMaterial() const { return material_; }
  void setSharedMaterial(std::shared_ptr<Material> m);
  // This renderer's own copy of its material, made on first use.
  const std::shared_ptr<Material>& material();

  // What is drawn: the own copy when there is one, else the shared one, else
  // a lit material in `color`.
  const Material& drawnMaterial() const;

  // The bounding sphere of the mesh where it stands in the world; false
  // without a mesh.
  bool worldBounds(Vec3& centre, float& radius) const;

  static void describe(TypeBuilder<MeshRenderer>& t);

  void onEnable() override;
  void onDisable() override;

 private:
  friend class RenderSystem;
  std::shared_ptr<Material> material_;
  bool ownCopy_ = false;
  mutable std::shared_ptr<Material> fallback_;
  // The renderer's bookkeeping: place in its list, and this frame's draw.
  int listSlot_ = -1;
  uint64_t gatherStamp_ = 0;
  uint32_t drawIndex_ = 0;
};

}  // namespace fw
