#include "packages/ik/TwoBoneIK.h"
#include "engine/core/MathFunctions.h"

#include <algorithm>
#include <cmath>

#include <glm/gtc/constants.hpp>

namespace fw {

namespace {

constexpr float kTiny = 1e-5f;

// The shortest rotation taking direction `from` onto direction `to`.
Quat rotationBetween(Vec3 from, Vec3 to) {
  from = glm::normalize(from);
  to = glm::normalize(to);
  const float d = glm::dot(from, to);
  if (d > 1 - kTiny) return identityRotation();
  // Opposite directions have a zero cross product, so a perpendicular axis is picked for the half
  // turn; the second try serves a direction along x.
  if (d < -1 + kTiny) {
    Vec3 axis = glm::cross(Vec3(1, 0, 0), from);
    if (glm::length(axis) < kTiny) axis = glm::cross(Vec3(0, 1, 0), from);
    return glm::angleAxis(glm::pi<float>(), glm::normalize(axis));
  }
  const Vec3 axis = glm::cross(from, to);
  // Normalising (1 + cos, cross) gives the half-angle quaternion without trigonometry: at 90
  // degrees, 1 and a unit axis become 0.707 each.
  return glm::normalize(Quat(1 + d, axis.x, axis.y, axis.z));
}

}  // namespace

void TwoBoneIK::describe(TypeBuilder<TwoBoneIK>& t) {
  t.field("upper", &TwoBoneIK::upper)
      .field("lower", &TwoBoneIK::lower)
      .field("end", &TwoBoneIK::end)
      .field("target", &TwoBoneIK::target)
      .field("hint", &TwoBoneIK::hint)
      .field("weight", &TwoBoneIK::weight);
}
FW_REGISTER_TYPE(TwoBoneIK);

void TwoBoneIK::onEnable() {
  if (!bonesSet()) return;
  upperRest_ = upper->transform().localRotation();
  lowerRest_ = lower->transform().localRotation();
  haveRest_ = true;
}

void TwoBoneIK::onDisable() {
  if (!haveRest_ || !bonesSet()) return;
  upper->transform().setLocalRotation(upperRest_);
  lower->transform().setLocalRotation(lowerRest_);
}

void TwoBoneIK::onLateFrame() { solve(); }

void TwoBoneIK::solve() {
  if (!bonesSet() || !target) return;
  if (!haveRest_) onEnable();
  Transform& up = upper->transform();
  Transform& low = lower->transform();
  up.setLocalRotation(upperRest_);
  low.setLocalRotation(lowerRest_);
  const float w = std::clamp(weight, 0.0f, 1.0f);
  if (w <= 0) return;

  const Vec3 a = up.position();
  const Vec3 b = low.position();
  const Vec3 c = end->transform().position();
  const Vec3 t = target->transform().position();
  const float l1 = glm::length(b - a);
  const float l2 = glm::length(c - b);
  const Vec3 toTarget = t - a;
  const float reach = glm::length(toTarget);
  if (l1 < kTiny || l2 < kTiny || reach < kTiny) return;

  const Vec3 dir = toTarget / reach;
  // The bend plane: toward the pole hint, else the way the elbow points now.
  Vec3 pole = hint ? hint->transform().position() - a : b - a;
  // Only the part of the pole at right angles to the target direction says which way to bend.
  Vec3 side = pole - dir * glm::dot(pole, dir);
  if (glm::length(side) < kTiny) {
    side = glm::cross(dir, Vec3(0, 1, 0));
    if (glm::length(side) < kTiny) side = glm::cross(dir, Vec3(1, 0, 0));
    side = glm::cross(side, dir);
  }
  side = glm::normalize(side);

  // Keeps the triangle solvable: bones of 0.3 and 0.25 with a target 1 m away use just under 0.55,
  // an almost straight arm.
  const float dist = std::clamp(reach, std::abs(l1 - l2) + kTiny, l1 + l2 - kTiny);
  // The angle at the shoulder: two bones of 1 and a distance of 1 give 0.5, or 60 degrees.
  const float cosA = std::clamp((l1 * l1 + dist * dist - l2 * l2) / (2 * l1 * dist), -1.0f, 1.0f);
  const float sinA = std::sqrt(std::max(0.0f, 1 - cosA * cosA));
  const Vec3 elbow = a + l1 * (dir * cosA + side * sinA);

  const Quat upperTurn = glm::slerp(identityRotation(), rotationBetween(b - a, elbow - a), w);
  up.setRotation(upperTurn * up.rotation());

  // Read again because the upper turn may have moved these bones; at a partial weight the joint is
  // not at the computed elbow.
  const Vec3 b2 = low.position();
  const Vec3 c2 = end->transform().position();
  const Quat lowerTurn = glm::slerp(identityRotation(), rotationBetween(c2 - b2, t - b2), w);
  low.setRotation(lowerTurn * low.rotation());
}

}  // namespace fw
