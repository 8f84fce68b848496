/*
 * Turns the "PlayFootstep" event of the animator on its own object into a footstep sound, reached
 * through the parent weapon, its owner and that owner's controller. The listener lives from
 * onCreate to onDestroy, and a missing link in the chain just means silence.
 */
#include "game/weapons/WeaponAnimationEventHandler.h"

#include "engine/anim/Animator.h"
#include "game/player/Controller.h"
#include "game/player/RandomPlayer.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponManager.h"

namespace fw {

FW_REGISTER_TYPE(WeaponAnimationEventHandler);

void WeaponAnimationEventHandler::onCreate() {
  m_Weapon = object().getComponentInParent<Weapon>();
  m_Animator = getComponent<Animator>();
  if (m_Animator) {
    m_Listener = m_Animator->addEventListener([this](const std::string& name) {
      if (name == "PlayFootstep") PlayFootstep();
    });
  }
}

void WeaponAnimationEventHandler::onDestroy() {
  // The listener captures this, so it has to go before the component does.
  if (m_Animator && m_Listener) m_Animator->removeEventListener(*m_Listener);
}

void WeaponAnimationEventHandler::PlayFootstep() {
  if (!m_Weapon || !m_Weapon->Owner() || !m_Weapon->Owner()->controller) return;
  RandomPlayer* steps = m_Weapon->Owner()->controller->FootstepPlayer.get();
  if (steps && !steps->Clips.empty()) steps->PlayRandom();
}

}  // namespace fw
