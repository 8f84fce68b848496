/*
 * Two-bone inverse kinematics: turns an upper bone (shoulder) and a lower
 * bone (elbow) so that the end bone (hand) reaches `target`, bending in the
 * plane that holds `hint` (the elbow's pole) when one is set, else in the
 * plane the arm bends in already. It solves after every frame's animation
 * and movement (late frame), always from the rest pose it took when enabled,
 * and puts the rest pose back when switched off, so an arm that stops
 * reaching hangs as it was built.
 *
 *   {"type": "TwoBoneIK", "upper": {"object": "Player/Arm"},
 *    "lower": {"object": "Player/Arm/Forearm"},
 *    "end": {"object": "Player/Arm/Forearm/Hand"},
 *    "target": {"object": "Player/Camera/HandSlot"}, "weight": 1}
 *
 * A target out of reach stretches the arm straight toward it; `weight`
 * blends between the rest pose (0) and the full reach (1).
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"

namespace fw {

class TwoBoneIK : public Component {
 public:
  Ref<SceneObject> upper;
  Ref<SceneObject> lower;
  Ref<SceneObject> end;
  Ref<SceneObject> target;
  Ref<SceneObject> hint;  // optional
  float weight = 1;

  static void describe(TypeBuilder<TwoBoneIK>& t);

  void onEnable() override;
  void onDisable() override;
  void onLateFrame() override;

  // Poses the bones for the current target now (also used by onLateFrame).
  void solve();

 private:
  bool bonesSet() const { return upper && lower && end; }

  Quat upperRest_ = identityRotation();
  Quat lowerRest_ = identityRotation();
  bool haveRest_ = false;
};

}  // namespace fw
