/*
 * The visibility culling of a game scene (one per scene): for the cameras
 * it is given, it keeps mesh renderers and point lights out of the frame
 * when they are outside the camera's view or farther than their distance
 * (CullDistance, else `maxDistance`). Renderers are bounding spheres in a
 * grid of `cellSize` metres, so a frame looks at the cells the view touches
 * and their spheres only; a renderer that moves is moved in the grid in the
 * next frame. Point lights are tested by their range sphere.
 *
 *   {"name": "VisibilityCulling", "components": [{"type": "VisibilityCulling", "maxDistance": 250}]}
 *   VisibilityCulling::Instance()->AddCamera(*camera);
 *
 * Cameras it has not been given are drawn as before. `fireworks --culling
 * off` (or `frustum`) switches it off for a measurement.
 */
#pragma once

#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Transform.h"
#include "engine/render/VisibilityCuller.h"
#include "packages/culling/CullingGrid.h"

namespace fw {

class Camera;

class VisibilityCulling : public Component, public VisibilityCuller, public TransformWatcher {
 public:
  float maxDistance = 0;  // metres; 0: the camera's far plane only
  float cellSize = 16;    // metres; read when the component is switched on

  static void describe(TypeBuilder<VisibilityCulling>& t) {
    t.field("maxDistance", &VisibilityCulling::maxDistance).field("cellSize", &VisibilityCulling::cellSize);
  }

  // The scene's instance: the first in the loaded scenes, searched again
  // once it is gone; null when there is none.
  static VisibilityCulling* Instance();
  // The instance, made on a new scene object when the scene has none.
  static VisibilityCulling& InstanceOrNew(World& world);

  // Adding the same camera twice keeps one entry.
  void AddCamera(Camera& camera);
  void RemoveCamera(Camera& camera);
  // The cameras still alive, in the order they were added.
  std::vector<Camera*> cameras() const;

  void onEnable() override;
  void onDisable() override;

  // VisibilityCuller
  void rendererAdded(MeshRenderer& r) override;
  void rendererRemoved(MeshRenderer& r) override;
  void lightAdded(PointLight& l) override;
  void lightRemoved(PointLight& l) override;
  bool coversCamera(const Camera& camera) const override;
  void collect(const Camera& camera, const CameraView& view, VisibleSet& out) override;

  // TransformWatcher
  void placementChanged(Transform& t) override;

  // Renderers in the grid, and those waiting for a mesh.
  size_t trackedRenderers() const { return grid_.size(); }

 private:
  struct Tracked {
    MeshRenderer* renderer = nullptr;
    CullingGrid::Id id = 0;
    bool inGrid = false;
    bool moved = false;  // queued for an update
    const void* mesh = nullptr;
  };
  struct Light {
    PointLight* light = nullptr;
    float maxDistance = 0;
  };

  float distanceFor(const Component& c) const;
  void watch(Transform& t);
  void unwatch(Transform& t);
  void update(uint32_t index);
  void refresh();
  void forgetAll();

  std::vector<Ref<Camera>> cameras_;
  CullingGrid grid_;
  std::vector<Tracked> tracked_;
  std::vector<uint32_t> freeTracked_;
  std::unordered_map<const MeshRenderer*, uint32_t> byRenderer_;
  std::unordered_multimap<const Transform*, uint32_t> byTransform_;
  std::unordered_map<const Transform*, int> watched_;  // renderers and lights per transform
  std::vector<uint32_t> moved_;
  std::vector<uint32_t> meshless_;  // tracked, not yet in the grid
  std::vector<Light> lights_;
  std::vector<uint32_t> seen_;
  size_t sweep_ = 0;
  bool registered_ = false;
};

}  // namespace fw
