/*
 * What a shop button hands out: on `Beli` (bound to the button's press,
 * beside DelayToko's `MulaiDelay`) a networked copy of the `item` template
 * appears `distance` metres in front of the pressing player's eyes, set down
 * on what lies there (the ground, a table), turned to face the same way. The presser's peer creates it, so
 * that player owns it and can pick it up at once; every other player in the
 * room sees it.
 *
 *   {"type": "ShopItem", "item": "ItemRoketMerah", "distance": 1.2}
 */
#pragma once

#include <string>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "engine/core/Ref.h"
#include "engine/core/Routine.h"

namespace fw {

class ShopItem : public Component {
 public:
  std::string item;
  float distance = 1.2f;

  static void describe(TypeBuilder<ShopItem>& t) {
    t.field("item", &ShopItem::item).field("distance", &ShopItem::distance).handler("Beli", &ShopItem::Beli);
  }

  void Beli();

 private:
  Routine settle(Ref<SceneObject> bought, Vec3 at, Quat rotation);
};

// Where a bought item appears for a player whose eyes are at `eye` looking
// along `forward`: `distance` ahead on the level, 0.4 m below the eyes, and
// the item's heading (a yaw) facing the same way.
struct ShopPlacement {
  Vec3 position;
  Quat rotation;
};
ShopPlacement placeInFront(Vec3 eye, Vec3 forward, float distance);

}  // namespace fw
