/*
 * Makes the drawn mesh of its object solid: on creation it adds a static
 * triangle-mesh collider built from the MeshRenderer's mesh, so a procedural
 * terrain collides exactly where it is drawn.
 *
 *   {"name": "Terrain", "tag": "Terrain", "components": [
 *     {"type": "MeshRenderer", "mesh": {"shape": "terrain", "size": [160, 160], ...}},
 *     {"type": "MeshGround"}]}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class MeshGround : public Component {
 public:
  static void describe(TypeBuilder<MeshGround>&) {}
  void onCreate() override;
};

}  // namespace fw
