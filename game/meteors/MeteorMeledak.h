/*
 * The world meteor of the village and the city. It waits switched off in the
 * scene until its shop button's "ActiveMeteorObj" switches it on for every
 * player. On its first frame the peer that owns it (the room's host, for a
 * scene object) sends "meteorrpcmenyala": every peer opens the sky at its
 * fixed place and 9.2 s later bursts its own copy of the meteor, switches
 * `objek` on at `Spawnpoint` and shows the button's second canvas group.
 *
 *   {"type": "MeteorMeledak", "tampilkancall": {"object": "MeteorCanvas/Meteor"},
 *    "Spawnpoint": {"object": "MeteorSpot"}, "meteormeledak": "MeteorBurst",
 *    "objek": {"object": "MeteorCrater"}, "audiometeormeledak": "sounds/meteor_burst.ogg",
 *    "lubangawan": "MeteorSkyOpening"}
 *
 * Needs a NetworkingView (a fixed scene view id) on the same object.
 */
#pragma once

#include "engine/audio/AudioClip.h"
#include "engine/core/Component.h"
#include "engine/core/Reflection.h"
#include "engine/core/Routine.h"

namespace fw {

class DelayToko;
class NetworkingView;

class MeteorMeledak : public Component {
 public:
  Ref<DelayToko> tampilkancall;
  Ref<SceneObject> Spawnpoint;
  TemplateRef meteormeledak;
  Ref<SceneObject> objek;
  Asset<AudioClip> audiometeormeledak;
  TemplateRef lubangawan;
  Ref<NetworkingView> view;

  static void describe(TypeBuilder<MeteorMeledak>& t);

  void onFirstFrame() override;

  // Whether the show has started on this peer.
  bool started() const { return alreadylubangmenyala; }

 private:
  bool alreadylubangmenyala = false;
  void meteorrpcmenyala();
  Routine meteorhancurmain();
};

}  // namespace fw
