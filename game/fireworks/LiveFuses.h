/*
 * The fuses a flame can still light: every fused firework enlists its fuse
 * while it is enabled on an active object (FusedFirework does it for all of
 * them, through its FireworkFuse), and the lighter in the hand asks which of
 * them the player looks at, to reach its flame there (LighterReach).
 *
 *   for (FireworkFuse* fuse : LiveFuses::inView(world, cam.transform(), 2.2f, 20))
 *     if (clearLine(*fuse)) return reachFor(*fuse);
 */
#pragma once

#include <cstddef>
#include <vector>

namespace fw {

class FireworkFuse;
class Transform;
class World;

class LiveFuses {
 public:
  static void enlist(FireworkFuse& fuse);
  static void delist(FireworkFuse& fuse);

  // The unlit fuses whose point lies within `reach` metres of `eye` and at
  // most `halfAngle` degrees off its forward axis, nearest the middle of
  // the view first.
  static std::vector<FireworkFuse*> inView(World& world, const Transform& eye, float reach, float halfAngle);
  // Every fuse enlisted in `world`, lit or not (for tests and tools).
  static size_t count(World& world);
};

}  // namespace fw
