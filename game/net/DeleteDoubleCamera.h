/*
 * On copies of a player owned by other peers, switches off the cameras,
 * audio listeners and camera-shake receivers of the listed objects (the
 * objects stay active), so each peer renders, hears and shakes only through
 * its own player. The owner's copy
 * keeps them as the template has them. Decided once, on creation.
 *
 *   {"type": "DeleteDoubleCamera", "pv": {"object": "Player"},
 *    "gameObjectsToDelete": [{"object": "Player/Head/Main Camera"}]}
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class NetworkingView;

class DeleteDoubleCamera : public Component {
 public:
  Ref<NetworkingView> pv;
  std::vector<Ref<SceneObject>> gameObjectsToDelete;

  static void describe(TypeBuilder<DeleteDoubleCamera>& t) {
    t.field("pv", &DeleteDoubleCamera::pv).field("gameObjectsToDelete", &DeleteDoubleCamera::gameObjectsToDelete);
  }

  void onCreate() override;
};

}  // namespace fw
