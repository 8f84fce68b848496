/*
 * Keeps a camera list in the world's state, held as Refs so that cameras() can skip those that are
 * gone; their entries stay in the list.
 */
#include "game/net/CullingCameras.h"

#include "engine/core/World.h"
#include "engine/render/Camera.h"

namespace fw {

CullingCameras& CullingCameras::of(World& world) { return world.state<CullingCameras>(); }

void CullingCameras::AddCamera(Camera& camera) {
  for (const Ref<Camera>& c : cameras_)
    if (c.get() == &camera) return;
  cameras_.emplace_back(&camera);
}

std::vector<Camera*> CullingCameras::cameras() const {
  std::vector<Camera*> out;
  for (const Ref<Camera>& c : cameras_)
    if (Camera* cam = c.get()) out.push_back(cam);
  return out;
}

}  // namespace fw
