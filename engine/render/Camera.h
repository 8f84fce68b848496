/*
 * A camera: draws the scene as seen from its scene object, looking along the
 * object's forward axis (z), into a part of the screen. Several cameras draw
 * each frame, lowest depth first; a camera that clears only depth draws over
 * the ones before it (the weapon view).
 *
 *   Camera* cam = Camera::main();               // enabled, tagged "MainCamera"
 *   Ray ray = cam->viewportPointToRay({0.5f, 0.5f, 0});
 *   Vec3 screen = cam->worldToScreenPoint(target);   // pixels, z = depth in metres
 *
 * Screen points are pixels with (0, 0) at the bottom-left of the screen;
 * viewport points run 0..1 over the camera's own rectangle. A z of a screen
 * or viewport point is the distance in metres along the camera's forward
 * axis.
 */
#pragma once

#include <cstdint>

#include "engine/core/Color.h"
#include "engine/core/Component.h"
#include "engine/core/Geometry.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

enum class CameraClear { Sky, SolidColor, DepthOnly, Nothing };

class Camera : public Component {
 public:
  float fieldOfView = 60;  // vertical, degrees
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  float depth = 0;                // drawing order: lower first
  float aspectOverride = 0;       // width ÷ height; 0 follows the camera's pixel rectangle
  Vec4 viewportRect{0, 0, 1, 1};  // x, y, width, height as fractions of the screen
  CameraClear clear = CameraClear::Sky;
  Color backgroundColor{0.02f, 0.03f, 0.08f, 1};
  int cullingMask = -1;  // layers drawn: bit n for layer n

  // The enabled camera on an active object tagged "MainCamera" (first in
  // creation order) in the current world; null when there is none.
  static Camera* main();
  // Every enabled camera of the world, in drawing order.
  static std::vector<Camera*> allCameras(World& world);

  float aspect() const;
  // The camera's rectangle on the screen, pixels.
  ScreenRect pixelRect() const;
  Mat4 viewMatrix() const;
  Mat4 projectionMatrix() const;
  // The same, seeing no further than `farLimit` metres (when nearer than the far plane).
  Mat4 projectionMatrix(float farLimit) const;

  Vec3 worldToScreenPoint(Vec3 world) const;
  Vec3 screenToWorldPoint(Vec3 screen) const;
  Vec3 worldToViewportPoint(Vec3 world) const;
  Vec3 viewportToWorldPoint(Vec3 viewport) const;
  Vec3 screenToViewportPoint(Vec3 screen) const;
  Vec3 viewportToScreenPoint(Vec3 viewport) const;
  // From the near plane through the point; z of the point is ignored.
  Ray viewportPointToRay(Vec3 viewport) const;
  Ray screenPointToRay(Vec3 screen) const;

  // Whether an object on this layer is drawn by this camera.
  bool seesLayer(int layer) const { return layer >= 0 && layer < 32 && (uint32_t(cullingMask) >> layer) & 1u; }

  static void describe(TypeBuilder<Camera>& t);

 private:
  Vec2 screenSize() const;
};

}  // namespace fw
