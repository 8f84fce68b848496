/*
 * Puts a game scene's networked items in place: on its first frame the
 * room's host creates a networked copy of templates[i] at positions[i]
 * (rotations[i] in Euler degrees, unrotated when missing); the other peers
 * receive those copies from the service. Each copy made here comes back to
 * its first-frame place if it falls out of the world (see ItemWiring).
 *
 * Item number `recallItem` is handed to the recall (`recall`, a CallObjek)
 * on every peer, and `recallButton` calls the recall's Panggil when clicked.
 * Only the host knows which copy that is, so it tells the room with the
 * remote call "RecallItemIs" (the item's view id), again whenever a player
 * enters, since calls are not kept for late joiners. The spawner's object
 * needs a networking view for that (a fixed scene view id).
 *
 *   {"name": "Items", "components": [{"type": "NetworkingView", "viewId": 2},
 *    {"type": "SceneItemSpawner", "templates": ["ItemPetasan", "GasLighter"],
 *     "positions": [[2, 0.3, 4], [3, 0.3, 4]], "rotations": [[0, 30, 0]],
 *     "recall": {"object": "Recall"}, "recallItem": 0, "recallButton": {"object": "Canvas/Recall"}}]}
 */
#pragma once

#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Reflection.h"
#include "service/engine/ServiceReceiver.h"

namespace fw {

class Button;
class CallObjek;

class SceneItemSpawner : public Component, public service::ServiceReceiver {
 public:
  std::vector<std::string> templates;
  std::vector<Vec3> positions;
  std::vector<Vec3> rotations;
  Ref<CallObjek> recall;
  int recallItem = -1;
  Ref<Button> recallButton;

  static void describe(TypeBuilder<SceneItemSpawner>& t) {
    t.field("templates", &SceneItemSpawner::templates)
        .field("positions", &SceneItemSpawner::positions)
        .field("rotations", &SceneItemSpawner::rotations)
        .field("recall", &SceneItemSpawner::recall)
        .field("recallItem", &SceneItemSpawner::recallItem)
        .field("recallButton", &SceneItemSpawner::recallButton)
        .remoteCall("RecallItemIs", &SceneItemSpawner::RecallItemIs);
  }

  // The copies this peer created, in list order (null where one failed).
  const std::vector<Ref<SceneObject>>& spawned() const { return spawned_; }

  void onFirstFrame() override;
  void onPlayerEntered(const service::PlayerPtr& player) override;

  // Every peer: the recall now brings back the networked item with this view id.
  void RecallItemIs(int viewId);

 private:
  void shareRecallItem();
  void wireRecallButton();

  std::vector<Ref<SceneObject>> spawned_;
  int recallViewId_ = 0;
};

}  // namespace fw
