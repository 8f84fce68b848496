/*
 * Shows the body of other players: on every copy of a player not owned by
 * this peer, switches on the skinned-mesh renderer of each listed body part
 * when the copy is made. The owner's own copy keeps them as the template has
 * them (off), so the first-person camera does not look at its own insides.
 *
 *   {"type": "DisableMyPlayerMaterial", "pv": {"object": "Player"},
 *    "gameObjectsToDelete": [{"object": "Player/Body/Torso"}, ...]}
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class NetworkingView;

class DisableMyPlayerMaterial : public Component {
 public:
  Ref<NetworkingView> pv;
  std::vector<Ref<SceneObject>> gameObjectsToDelete;

  static void describe(TypeBuilder<DisableMyPlayerMaterial>& t) {
    t.field("pv", &DisableMyPlayerMaterial::pv)
        .field("gameObjectsToDelete", &DisableMyPlayerMaterial::gameObjectsToDelete);
  }

  void onCreate() override;
};

}  // namespace fw
