/*
 * Carries a meteor down from where it waits to `target` while its show runs:
 * from the frame the meteor's show starts (MeteorMeledak or MeteorMainMenu
 * on the same object), falling faster and faster, it reaches the target
 * after `duration` seconds (the show's 9.2 s, so it bursts there) and turns
 * its forward axis along the fall. A trail emitter below it in world space
 * draws the streak behind it.
 *
 *   {"type": "MeteorFall", "target": {"object": "MeteorSpot"}, "duration": 9.2}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class MeteorFall : public Component {
 public:
  Ref<SceneObject> target;
  float duration = 9.2f;

  static void describe(TypeBuilder<MeteorFall>& t) {
    t.field("target", &MeteorFall::target).field("duration", &MeteorFall::duration);
  }

  void onFrame() override;

 private:
  bool showStarted() const;
  bool falling_ = false;
  double startedAt_ = 0;
  Vec3 from_{0};
};

}  // namespace fw
