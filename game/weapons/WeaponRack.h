/*
 * The rack of a shooting range where the local player takes the weapons
 * kit and puts it back with a press of "Equip" within `reachRange`. While the kit is
 * held, the player's WeaponManager is enabled and its weapon mount shown,
 * so "Fire" and "Reload" drive the current weapon; putting it back, or
 * taking a firework item (the firework slot fills), switches both off again
 * and "Fire" belongs to the fireworks. The kit is not handed out while a
 * firework item is in the hand. `display` (the weapons shown lying on the
 * rack) is hidden while the kit is taken. While the kit is held the scene's
 * auto-fire detector (bl_AutoFire) looks through the player's camera; it has
 * none otherwise, so it shows nothing while nothing could be fired.
 *
 *   {"type": "WeaponRack", "reachRange": 2.5, "display": {"object": "Rack/Display"}}
 *
 * Local: it acts on this peer's own player only. Taking and returning write
 * `weapon` lines ("take", "return") to the event trace.
 */
#pragma once

#include <optional>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/ui/UiEvent.h"

namespace fw {

class WeaponManager;
class bl_MobileButton;

class WeaponRack : public Component {
 public:
  float reachRange = 2.5f;
  Ref<SceneObject> display;

  static void describe(TypeBuilder<WeaponRack>& t) {
    t.field("reachRange", &WeaponRack::reachRange).field("display", &WeaponRack::display);
  }

  void onFrame() override;
  void onDisable() override;

  // This peer's own player's manager (null before the player exists).
  static WeaponManager* localManager();
  static bool holding(const WeaponManager& m);
  void Take(WeaponManager& m);
  void Return(WeaponManager& m);

 private:
  void listen();
  // localManager(), kept while its player is there and active.
  WeaponManager* manager();

  // The "Equip" button's click listener: a press-poll would share the
  // button's one press report with the items, and lose every second tap.
  Ref<bl_MobileButton> button_;
  std::optional<ListenerId> listener_;
  bool pressed_ = false;
  Ref<WeaponManager> manager_;
};

}  // namespace fw
