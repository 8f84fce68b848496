/*
 * The renderer's hook for a visibility culler (the culling package fills
 * it): the renderer tells the culler about every enabled mesh renderer and
 * point light as they come and go, and each frame asks it, for each camera
 * it covers, which of them that camera sees. Cameras it does not cover are
 * drawn as before: every renderer on their layers, tested against their
 * view volume one by one.
 *
 *   render.setCuller(&culler);    // tells it about the renderers already there
 *   render.setCuller(nullptr);    // before the culler goes
 *
 * Everything runs on the main thread, during the world's drawing phase for
 * `collect`, and inside enable/disable hooks for the rest.
 */
#pragma once

#include <vector>

namespace fw {

class Camera;
class MeshRenderer;
class PointLight;
struct CameraView;

struct VisibleSet {
  std::vector<MeshRenderer*> renderers;
  std::vector<PointLight*> lights;
  void clear() {
    renderers.clear();
    lights.clear();
  }
};

class VisibilityCuller {
 public:
  virtual void rendererAdded(MeshRenderer& r) = 0;
  virtual void rendererRemoved(MeshRenderer& r) = 0;
  virtual void lightAdded(PointLight& l) = 0;
  virtual void lightRemoved(PointLight& l) = 0;

  virtual bool coversCamera(const Camera& camera) const = 0;
  // Appends what `camera` sees this frame (each at most once); `view`
  // holds its placement and matrices as the renderer will draw it.
  virtual void collect(const Camera& camera, const CameraView& view, VisibleSet& out) = 0;

 protected:
  ~VisibilityCuller() = default;
};

}  // namespace fw
