/*
 * On copies of a player owned by other peers, switches off the listed
 * objects: the panels and other parts meant only for the player who owns
 * that copy. The owner's copy keeps them. Decided once, on creation.
 *
 *   {"type": "DeleteDoubleCanvas", "pv": {"object": "Player"},
 *    "gameObjectsToDelete": [{"object": "Player/Panels"}]}
 */
#pragma once

#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Reflection.h"

namespace fw {

class NetworkingView;

class DeleteDoubleCanvas : public Component {
 public:
  Ref<NetworkingView> pv;
  std::vector<Ref<SceneObject>> gameObjectsToDelete;

  static void describe(TypeBuilder<DeleteDoubleCanvas>& t) {
    t.field("pv", &DeleteDoubleCanvas::pv).field("gameObjectsToDelete", &DeleteDoubleCanvas::gameObjectsToDelete);
  }

  void onCreate() override;
};

}  // namespace fw
