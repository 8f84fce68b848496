/*
 * Steps animators from a snapshot: each frame drops dead references, copies the enabled ones into
 * active_, then advances those. An animator added by an event handler goes into animators_ only,
 * so it first moves next frame.
 */
#include "engine/anim/AnimatorSystem.h"

#include "engine/anim/Animator.h"
#include "engine/core/World.h"

namespace fw {

void AnimatorSystem::add(Animator& animator) { animators_.emplace_back(&animator); }

void AnimatorSystem::simulate(World& world, double dt) {
  std::erase_if(animators_, [](const Ref<Animator>& a) { return !a; });
  active_.clear();
  for (const auto& ref : animators_) {
    if (Animator* a = ref.get(); a && a->isActiveAndEnabled()) active_.push_back(a);
  }
  // Event handlers may switch animators off or destroy them: check again.
  for (Animator* a : active_) {
    if (a->alive() && a->isActiveAndEnabled())
      world.guarded(*a, "animation", [&] { a->advance(float(dt) * a->speed); });
  }
}

}  // namespace fw
