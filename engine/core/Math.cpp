#include "engine/core/Math.h"

#include <algorithm>
#include <cmath>

#include "engine/core/MathFunctions.h"

namespace fw {

Quat angleAxis(float degrees, Vec3 axis) {
  const float len = glm::length(axis);
  if (len < 1e-8f) return identityRotation();
  return glm::angleAxis(degrees * kDeg2Rad, axis / len);
}

Quat eulerToRotation(Vec3 d) {
  return angleAxis(d.y, kVecUp) * angleAxis(d.x, kVecRight) * angleAxis(d.z, kVecForward);
}

static float positiveAngle(float deg) {
  float a = std::fmod(deg, 360.0f);
  if (a < 0) a += 360.0f;
  // Rounding noise just below a full turn reads as 0, not 359.9999.
  if (a >= 360.0f - 1e-4f) a = 0;
  return a;
}

Vec3 rotationToEuler(Quat q) {
  // With M = Ry * Rx * Rz: forward = (cx sy, -sx, cx cy), right.y = sz cx, up.y = cz cx.
  const Vec3 f = q * kVecForward;
  const Vec3 r = q * kVecRight;
  const Vec3 u = q * kVecUp;
  // Rounding can push the sine slightly past 1, where asin returns NaN.
  const float sx = std::clamp(-f.y, -1.0f, 1.0f);
  const float x = std::asin(sx);
  float y, z;
  if (std::abs(sx) < 0.99999f) {
    y = std::atan2(f.x, f.z);
    z = std::atan2(r.y, u.y);
  } else {
    // Looking straight up or down: roll and yaw share an axis; put it all in yaw.
    z = 0;
    // With roll 0 the right axis is (cos y, 0, -sin y), which gives the yaw back.
    y = std::atan2(-r.z, r.x);
  }
  return {positiveAngle(x * kRad2Deg), positiveAngle(y * kRad2Deg), positiveAngle(z * kRad2Deg)};
}

Quat lookRotation(Vec3 forward, Vec3 up) {
  const float len = glm::length(forward);
  if (len < 1e-8f) return identityRotation();
  const Vec3 z = forward / len;
  Vec3 x = glm::cross(up, z);
  if (glm::length(x) < 1e-6f) {
    // Up parallel to forward: pick any perpendicular right axis.
    x = glm::cross(std::abs(z.y) < 0.9f ? kVecUp : kVecRight, z);
  }
  x = glm::normalize(x);
  const Vec3 y = glm::cross(z, x);
  return glm::normalize(glm::quat_cast(Mat3(x, y, z)));
}

float angleBetween(Quat a, Quat b) {
  // q and -q are the same rotation, so the sign of the dot product is dropped; the cap keeps acos
  // in range.
  const float d = std::min(std::abs(glm::dot(a, b)), 1.0f);
  return 2.0f * std::acos(d) * kRad2Deg;
}

float wrapAngle(float deg) {
  // fmod leaves (-360, 360), so one turn either way is enough: 270 becomes -90 and -180 becomes
  // 180.
  float a = std::fmod(deg, 360.0f);
  if (a > 180.0f) a -= 360.0f;
  if (a <= -180.0f) a += 360.0f;
  return a;
}

float clamp01(float v) { return std::clamp(v, 0.0f, 1.0f); }
float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
float inverseLerp(float a, float b, float v) { return a == b ? 0.0f : clamp01((v - a) / (b - a)); }

float moveTowards(float current, float target, float maxDelta) {
  // Returning the target itself makes repeated steps land on it exactly: 0 to 10 by 4 gives 4, 8,
  // 10.
  if (std::abs(target - current) <= maxDelta) return target;
  return current + (target > current ? maxDelta : -maxDelta);
}

float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  t = t * t * (3.0f - 2.0f * t);
  return from + (to - from) * t;
}

Vec3 moveTowards(Vec3 current, Vec3 target, float maxDelta) {
  const Vec3 d = target - current;
  const float len = glm::length(d);
  if (len <= maxDelta || len < 1e-9f) return target;
  return current + d / len * maxDelta;
}

}  // namespace fw
