/*
 * The cameras the visibility culling works for. The renderer culls by each
 * camera's own frustum already; this keeps the list the game hands over so
 * that whatever culls more finely later reads the same cameras.
 *
 *   CullingCameras::of(world).AddCamera(camera);
 *   for (Camera* c : CullingCameras::of(world).cameras()) ...
 */
#pragma once

#include <vector>

#include "engine/core/Ref.h"

namespace fw {

class Camera;
class World;

class CullingCameras {
 public:
  static CullingCameras& of(World& world);

  // Adding the same camera twice keeps one entry.
  void AddCamera(Camera& camera);
  // The cameras still alive, in the order they were added.
  std::vector<Camera*> cameras() const;

 private:
  std::vector<Ref<Camera>> cameras_;
};

}  // namespace fw
