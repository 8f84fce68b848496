/*
 * The menu meteor: the same show as the world meteor, played once on this
 * peer each time the main menu starts. After the burst it disconnects from
 * the room service and switches offline mode off, so what a game left behind
 * (a connection, offline mode) is gone. A connection the player made in the
 * menu meanwhile (going online before the burst) is kept: dropping it would
 * leave the lobby panels on a dead connection.
 *
 *   {"type": "MeteorMainMenu", "Spawnpoint": {"object": "MeteorSpot"},
 *    "meteormeledak": "MeteorBurst", "objek": {"object": "MeteorCrater"},
 *    "audiometeormeledak": "sounds/meteor_burst.ogg", "lubangawan": "MeteorSkyOpening"}
 */
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"
#include "service/engine/ServiceReceiver.h"

namespace fw {

class MeteorMainMenu : public Component, public service::ServiceReceiver {
 public:
  Ref<SceneObject> Spawnpoint;
  TemplateRef meteormeledak;
  Ref<SceneObject> objek;
  Asset<AudioClip> audiometeormeledak;
  TemplateRef lubangawan;

  static void describe(TypeBuilder<MeteorMainMenu>& t);

  void onFirstFrame() override;
  void onConnectedToMaster() override { connectedMeanwhile_ = true; }

  bool started() const { return alreadylubangmenyala; }

 private:
  bool alreadylubangmenyala = false;
  bool connectingAtStart_ = false;
  bool connectedMeanwhile_ = false;
  Routine meteorhancur();
  // A connection this menu visit made, or is making, since the show began.
  bool playerWentOnline() const;
};

}  // namespace fw
