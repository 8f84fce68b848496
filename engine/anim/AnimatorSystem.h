/*
 * The world's animation service: advances every enabled Animator on an
 * active object once a frame, in the simulate phase (after the timed
 * routines, with the particles), by the frame's game time times the
 * animator's own speed.
 */
#pragma once

#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/WorldSystem.h"

namespace fw {

class Animator;
class World;

class AnimatorSystem : public WorldSystem {
 public:
  explicit AnimatorSystem(World&) {}

  int order() const override { return 10; }
  void simulate(World& world, double dt) override;

  void add(Animator& animator);

 private:
  std::vector<Ref<Animator>> animators_;
  std::vector<Animator*> active_;
};

}  // namespace fw
