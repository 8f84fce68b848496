/*
 * On an animated weapon model: forwards its animator's events to the
 * weapon's owner. "PlayFootstep" plays one of the owner controller's
 * footstep clips, so walking with a weapon in the hand sounds like walking.
 *
 *   {"type": "WeaponAnimationEventHandler"}     // next to the model's Animator
 */
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class Animator;
class Weapon;

class WeaponAnimationEventHandler : public Component {
 public:
  static void describe(TypeBuilder<WeaponAnimationEventHandler>&) {}

  void onCreate() override;
  void onDestroy() override;

  void PlayFootstep();

 private:
  Ref<Weapon> m_Weapon;
  Ref<Animator> m_Animator;
  std::optional<int> m_Listener;
};

}  // namespace fw
