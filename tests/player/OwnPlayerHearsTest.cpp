// Two players in a room: a burst's sound is delayed by its distance to this
// peer's own player, not to whichever player copy happens to come first.
#include <gtest/gtest.h>

#include "engine/core/EventTrace.h"
#include "engine/particles/ParticleEmitter.h"
#include "game/fireworks/FireworksParticleSoundSystem.h"
#include "tests/fireworks_throw/FireworkPeers.h"

namespace fw {
namespace {

class OwnPlayerHears : public FireworkPeers {};

TEST_F(OwnPlayerHears, TheDelayIsMeasuredToThisPeersOwnPlayer) {
  addTemplate("TestFloor", R"({"objects": [{"name": "Floor", "position": [0, -0.5, 0],
      "components": [{"type": "BoxCollider", "size": [1000, 1, 1000]}]}]})");
  Peer& ann = addPeer("Ann", true);
  Peer& bob = addPeer("Bob", false);
  for (Peer* p : {&ann, &bob}) {
    World::Scope s(*p->world);
    p->world->instantiate("TestFloor");
  }
  // Bob's world gets Ann's copy first, then his own player, 343 m away.
  ASSERT_NE(instantiate(ann, "Player", Vec3(0, 1, 0)), nullptr);
  step(0.5);
  ASSERT_NE(instantiate(bob, "Player", Vec3(343, 1, 0)), nullptr);
  step(0.5);

  World& w = *bob.world;
  World::Scope s(w);
  std::vector<uint64_t> heardAt;
  w.trace().addListener([&](const EventTrace::Fields& line) {
    if (line.value("ev", "") == "sound") heardAt.push_back(line.value("frame", uint64_t(0)));
  });
  SceneObject& burst = w.createObject("Burst");
  burst.transform().setPosition({343, 2, 0});
  auto& emitter = burst.addComponent<ParticleEmitter>();
  emitter.looping = false;
  emitter.playOnCreation = false;
  emitter.rateOverTime = 0;
  emitter.startLifetime = MinMaxFloat(5);
  auto& sound = burst.addComponent<FireworksParticleSoundSystem>();
  std::vector<float> samples(4800, 0.1f);
  sound.BornSounds = {Asset<AudioClip>(std::make_shared<const AudioClip>("born", 48000, 1, samples), "born")};
  step(0.1);
  emitter.emit(1);
  const uint64_t emitted = w.time().frameCount();
  step(0.3);  // far less than the 1 s a sound takes to travel 343 m
  ASSERT_FALSE(heardAt.empty()) << "the sound waited for the other player's distance";
  EXPECT_LE(heardAt[0], emitted + 3);
}

}  // namespace
}  // namespace fw
