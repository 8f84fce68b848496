/*
 * Creates this peer's player when a game scene starts: a networked copy of
 * `PlayerTemplate` (by its name) at a random x in [minx, maxx], height 1, a
 * random z in [minz, maxz], unrotated; then hands the first active camera of
 * the scene (the new player's) to the scene's visibility culling (made with
 * its defaults when the scene has none). Offline, the networking service's
 * local room answers the same way.
 *
 *   {"name": "Spawner", "components": [{"type": "SpawnPlayers", "PlayerTemplate": "Player",
 *     "minx": -3, "maxx": 3, "minz": -3, "maxz": 3}]}
 */
#pragma once

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class SpawnPlayers : public Component {
 public:
  TemplateRef PlayerTemplate;
  float minx = 0;
  float maxx = 0;
  float minz = 0;
  float maxz = 0;

  static void describe(TypeBuilder<SpawnPlayers>& t) {
    t.field("PlayerTemplate", &SpawnPlayers::PlayerTemplate)
        .field("minx", &SpawnPlayers::minx)
        .field("maxx", &SpawnPlayers::maxx)
        .field("minz", &SpawnPlayers::minz)
        .field("maxz", &SpawnPlayers::maxz);
  }

  void onFirstFrame() override;
};

}  // namespace fw
