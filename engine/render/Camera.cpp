#include "engine/render/Camera.h"

#include <algorithm>
#include <glm/gtc/matrix_transform.hpp>

#include "engine/core/MathFunctions.h"
#include "engine/core/World.h"
#include "engine/render/RenderSystem.h"

namespace fw {

Camera* Camera::main() {
  World* w = World::currentOrNull();
  if (!w) return nullptr;
  for (SceneObject* o : w->findAllWithTag("MainCamera")) {
    for (Camera* c : o->getComponents<Camera>()) {
      if (c->enabled()) return c;
    }
  }
  return nullptr;
}

std::vector<Camera*> Camera::allCameras(World& world) {
  std::vector<Camera*> out;
  for (Camera* c : world.findAll<Camera>()) {
    if (c->enabled()) out.push_back(c);
  }
  // A stable sort keeps cameras of equal depth in the order findAll() gave them.
  std::stable_sort(out.begin(), out.end(), [](const Camera* a, const Camera* b) { return a->depth < b->depth; });
  return out;
}

Vec2 Camera::screenSize() const { return world().system<RenderSystem>().screenSize(); }

ScreenRect Camera::pixelRect() const {
  const Vec2 s = screenSize();
  // Each corner is clamped on its own, so a rectangle that hangs off the screen is cut, not
  // shifted: x = -0.25 with width 0.5 on an 800 pixel screen covers pixels 0 to 200.
  const Vec2 lo = glm::clamp(Vec2(viewportRect.x, viewportRect.y), Vec2(0), Vec2(1));
  const Vec2 hi = glm::clamp(Vec2(viewportRect.x + viewportRect.z, viewportRect.y + viewportRect.w), Vec2(0), Vec2(1));
  return {lo * s, hi * s};
}

float Camera::aspect() const {
  if (aspectOverride > 0) return aspectOverride;
  const Vec2 size = pixelRect().size();
  return size.y > 0 ? size.x / size.y : 1;
}

Mat4 Camera::viewMatrix() const {
  const Transform& t = transform();
  // The object's scale is left out, so scaling it does not distort the view.
  const Mat4 placement = glm::translate(Mat4(1), t.position()) * glm::mat4_cast(t.rotation());
  return glm::inverse(placement);
}

Mat4 Camera::projectionMatrix() const { return projectionMatrix(farClipPlane); }

Mat4 Camera::projectionMatrix(float farLimit) const {
  const float nearPlane = std::max(nearClipPlane, 1e-4f);
  const float farPlane = std::max(std::min(farClipPlane, farLimit), nearPlane * 1.001f);
  return glm::perspectiveLH_NO(glm::radians(std::clamp(fieldOfView, 0.01f, 179.0f)), aspect(), nearPlane, farPlane);
}

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const Transform& t = transform();
  const Vec3 local = glm::inverse(t.rotation()) * (world - t.position());
  // Half the view's height at a depth of one metre, about 0.577 for 60 degrees. A point 1 m up and
  // 2 m ahead then lands at viewport y = 1 / (2 × 0.577) × 0.5 + 0.5, about 0.93.
  const float tanHalf = std::tan(glm::radians(fieldOfView) / 2);
  // Points in the camera's plane have no screen position; keep them finite.
  const float z = std::abs(local.z) < 1e-6f ? (local.z < 0 ? -1e-6f : 1e-6f) : local.z;
  // Returns the unadjusted depth, so a negative z tells the caller that the point is behind the
  // camera, where x and y come out mirrored.
  return {local.x / (z * tanHalf * aspect()) * 0.5f + 0.5f, local.y / (z * tanHalf) * 0.5f + 0.5f, local.z};
}

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
  const Transform& t = transform();
  const float tanHalf = std::tan(glm::radians(fieldOfView) / 2);
  // Undoes worldToViewportPoint(). The offsets scale with v.z, so at z = 0 every viewport point
  // maps to the camera's own position.
  const Vec3 local((v.x * 2 - 1) * v.z * tanHalf * aspect(), (v.y * 2 - 1) * v.z * tanHalf, v.z);
  return t.position() + t.rotation() * local;
}

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
  const ScreenRect r = pixelRect();
  // At least one pixel, so an empty rectangle does not divide by zero.
  const Vec2 size = glm::max(r.size(), Vec2(1));
  return {(s.x - r.min.x) / size.x, (s.y - r.min.y) / size.y, s.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
  const ScreenRect r = pixelRect();
  return {r.min.x + v.x * r.size().x, r.min.y + v.y * r.size().y, v.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::screenToWorldPoint(Vec3 screen) const { return viewportToWorldPoint(screenToViewportPoint(screen)); }

Ray Camera::viewportPointToRay(Vec3 v) const {
  // Needs a nearClipPlane above 0: at 0 the origin is the camera's position and no direction
  // remains.
  const Vec3 origin = viewportToWorldPoint({v.x, v.y, nearClipPlane});
  return {origin, glm::normalize(origin - transform().position())};
}

Ray Camera::screenPointToRay(Vec3 s) const { return viewportPointToRay(screenToViewportPoint(s)); }

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("depth", &Camera::depth)
      .field("aspect", &Camera::aspectOverride)
      .field("viewportRect", &Camera::viewportRect)
      .enumField("clear", &Camera::clear,
                 {{"Sky", CameraClear::Sky},
                  {"SolidColor", CameraClear::SolidColor},
                  {"DepthOnly", CameraClear::DepthOnly},
                  {"Nothing", CameraClear::Nothing}})
      .field("backgroundColor", &Camera::backgroundColor)
      .field("cullingMask", &Camera::cullingMask);
}

FW_REGISTER_TYPE(Camera);

}  // namespace fw
