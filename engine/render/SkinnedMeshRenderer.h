/*
 * The renderer of a character's body. It draws like a MeshRenderer (the
 * game's bodies are rigid procedural parts); the game switches it off for
 * the local player's own body in first person.
 */
#pragma once

#include "engine/render/MeshRenderer.h"

namespace fw {

class SkinnedMeshRenderer : public MeshRenderer {
 public:
  static void describe(TypeBuilder<SkinnedMeshRenderer>& t) { t.inherit<MeshRenderer>(); }
};

}  // namespace fw
